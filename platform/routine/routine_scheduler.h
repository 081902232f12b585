#pragma once
// Running routines on a host component, and the RoutineScheduler service
// that resumes them inside the frame loop (see platform/core/world.h).
//
// Starting: StartRoutine(host, routine) runs the routine's first step at
// once, inside the call, up to its first wait; a routine that ends without
// waiting has ended when the call returns (its handle reads as not
// running). The host must be active in the hierarchy: starting on an
// inactive or destroyed host is refused with an error line.
//
// When each wait resumes (frame N is the frame in which the wait began):
//   NextFrame               FramePhase::Routines of frame N + 1 (after Update,
//                           before the tweens), whenever in frame N it began
//   WaitForSeconds{s}       the first routine phase after frame N at which the
//                           game clock has advanced s seconds since the wait
//                           began (stands still at time scale 0)
//   WaitForSecondsRealtime  the same on the real (unscaled) clock
//   WaitUntil / WaitWhile   the predicate is checked in each routine phase from
//                           frame N + 1 on; the routine resumes in the first one
//                           in which it holds (Until) or fails (While)
//   WaitForFixedUpdate      FramePhase::FixedRoutines of the next physics step
//                           whose routine phase begins after the wait began:
//                           begun in a FixedUpdate, that same step; frames
//                           without a physics step keep it waiting
//   WaitForEndOfFrame       FramePhase::EndOfFrame of frame N (after rendering);
//                           begun at the end of a frame or between frames, the
//                           next frame's end
// A routine never resumes twice in one phase. Time within 10 us of the
// target counts as reached.
//
// Stopping: a routine stops when StopRoutine or StopAllRoutines names it,
// when its host is destroyed, or when the host's object is deactivated
// (disabling the host component alone does not stop it). A stopped routine
// never runs again. Stopped by name, its coroutine frame (with its locals)
// is destroyed at once; when it stops itself, or is stopped by code it
// called, its current step first runs on to its next wait. A routine whose
// host died or was deactivated is found the next time its wait list is
// walked (the next routine phase or end of frame; the next physics step for
// WaitForFixedUpdate) and destroyed then without running, its predicate
// unchecked. The host is checked before every resume, so an object
// deactivated and reactivated between two resumes keeps its routines. (The
// check looks the host up only when Object::LifetimeEpoch() has moved since
// the host was last seen active, so a frame in which nothing died or was
// deactivated resumes its routines without any lookup.)
//
// Storage: routines waiting for the next frame (or for time, or for a
// predicate) stay in one persistent array, resumed and kept in place; the
// current wait lives in the coroutine's promise. Resuming allocates nothing.
// When the world ends, remaining routines are destroyed without running.
// Main thread only.

#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/world.h"
#include "platform/routine/routine.h"

namespace engine {

// A generational handle on a started routine; stale once it has ended.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  bool IsRunning() const;
  void Stop() const;

  std::uint32_t index() const { return _index; }
  friend bool operator==(const RoutineHandle&, const RoutineHandle&) = default;

 private:
  friend class RoutineScheduler;
  RoutineHandle(std::uint32_t index, std::uint32_t generation, std::uint32_t serial)
      : _index(index), _generation(generation), _serial(serial) {}
  std::uint32_t _index = 0;
  std::uint32_t _generation = 0;  // 0: empty
  std::uint32_t _serial = 0;
};

class RoutineScheduler : public WorldService {
 public:
  explicit RoutineScheduler(World& world);
  ~RoutineScheduler() override;

  // The scheduler of the running world, or nullptr when there is none yet.
  static RoutineScheduler* Instance();

  RoutineHandle Start(Component& host, Routine routine);
  bool IsRunning(const RoutineHandle& handle) const;
  void Stop(const RoutineHandle& handle);
  // Stops every routine hosted by `host`; returns how many.
  int StopAll(const Component& host);
  int RunningCount() const { return _running; }

 private:
  enum class State : std::uint8_t { Free, Live, Stopping };
  // What is kept per started routine, touched when it starts, stops, ends or
  // waits for something other than the next frame.
  struct Task {
    State state = State::Free;
    ObjectId host;
    Routine::Handle root;
    Routine::promise_type* wait = nullptr;  // the promise holding the current wait
    double wakeTime = 0;
  };
  // One waiting routine in a wait list: everything a resume for the next
  // frame reads besides the coroutine frame itself.
  struct Entry {
    Routine::Handle root;
    std::uint64_t hostEpoch;  // Object::LifetimeEpoch() when the host was last seen active
    std::uint32_t index;
    std::uint32_t generation;
    int issuedFrame;
    WaitKind kind;
  };
  // The routines being stepped, innermost first (a step may start routines).
  struct Running {
    std::uint32_t index;
    const Running* outer;
  };

  void RunFrameWaits();
  void RunList(std::vector<Entry>& list, std::vector<Entry>& scratch);
  // Steps the routine of `e` (its host known active at `e.hostEpoch`) and
  // files its next wait; false when it ended or was stopped.
  bool Resume(Entry& e);
  // Steps the routine of `e`; its next wait, or nullptr once it ended or was
  // stopped from inside the step.
  Routine::promise_type* Step(const Entry& e);
  void File(const Entry& e, Routine::promise_type& wait);
  void Finish(std::uint32_t index);
  bool HostActive(ObjectId host) const;
  bool HostStillActive(Entry& e) const;
  bool IsStepping(std::uint32_t index) const;
  RoutineHandle HandleOf(std::uint32_t index) const;
  bool Live(const RoutineHandle& handle) const;

  World& _world;
  std::uint32_t _serial;
  int _hooks[3] = {-1, -1, -1};
  std::vector<Task> _tasks;
  std::vector<std::uint32_t> _generations;  // per task, dense: the wait lists' validity check
  std::vector<std::uint32_t> _free;
  std::vector<Entry> _frameWaits;  // walked in place each routine phase
  std::vector<Entry> _fixedWaits, _fixedScratch;
  std::vector<Entry> _endWaits, _endScratch;
  const Running* _stepping = nullptr;
  std::uint64_t _stopRequests = 0;  // routines asked to stop inside their own step, ever
  bool _walkingFrameWaits = false;
  std::size_t _kept = 0;               // entries kept so far by the walk of _frameWaits
  std::vector<std::size_t> _filedAt;   // per entry filed during the walk: _kept at that moment
  std::vector<Entry> _merge;
  int _running = 0;
};

// Starts `routine` on `host` (see above). Returns its handle.
RoutineHandle StartRoutine(Component& host, Routine routine);
void StopRoutine(const RoutineHandle& handle);
int StopAllRoutines(const Component& host);

}  // namespace engine
