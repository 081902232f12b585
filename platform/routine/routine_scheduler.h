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
// called, its current step first runs on to its next wait (stopped from
// its own WaitUntil or WaitWhile predicate, it ends without resuming). A
// routine whose host died or was deactivated is found the next time its
// wait list is walked (the next routine phase or end of frame; the next physics step for
// WaitForFixedUpdate) and destroyed then without running, its predicate
// unchecked. The host is checked before every resume, so an object
// deactivated and reactivated between two resumes keeps its routines. (The
// check looks hosts up only when Object::LifetimeEpoch() has moved since
// they were last seen active, so a frame in which nothing died or was
// deactivated resumes its routines without any lookup.)
//
// Storage: routines waiting for the next frame (or for time, or for a
// predicate) stay in one persistent array of small entries, resumed and
// kept in place; the current wait, and the entry's position, live in the
// coroutine's promise (a predicate stays in its awaiter inside the frame).
// Resuming allocates nothing. When the world ends, remaining routines are
// destroyed without running. Main thread only.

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
    Routine::promise_type* wait = nullptr;  // the promise holding a timed or predicate wait
    double wakeTime = 0;
  };
  // One routine in the per-frame wait list: all a resume for the next frame
  // reads besides the coroutine frame itself. The root's promise knows its
  // position (listPos), so stopping it from outside blanks the entry.
  struct FrameEntry {
    Routine::Handle root;  // empty once stopped: dropped by the next walk
    std::uint32_t task;  // the task's index, with kConditional when it waits for time or a predicate

    static constexpr std::uint32_t kConditional = 0x80000000u;
    std::uint32_t index() const { return task & ~kConditional; }
    bool conditional() const { return (task & kConditional) != 0; }
  };
  // One routine waiting for a physics step or the end of the frame.
  struct Entry {
    Routine::Handle root;
    std::uint64_t hostEpoch;  // Object::LifetimeEpoch() when the host was last seen active
    std::uint32_t index;
    std::uint32_t generation;
  };

  void RunFrameWaits();
  // Whether the time or predicate wait of task `index` holds now; calls the predicate.
  bool Ready(std::uint32_t index);
  void MergeFiled(std::size_t walked);
  // The walk's general case for entry `i`: host check, time or predicate,
  // nested routines; resumes it only when `resumable`. Returns the new count
  // of kept entries.
  std::size_t WalkEntry(std::size_t i, std::size_t kept, bool resumable, std::uint64_t startEpoch,
                        std::uint64_t hostsEpoch);
  // Files the next wait of a routine the walk resumed: kept as entry `kept`
  // for the next frame, or filed elsewhere. Returns the new count of kept
  // entries.
  std::size_t Refile(std::size_t kept, std::uint32_t index, Routine::Handle root,
                     Routine::promise_type& wait, std::uint64_t hostEpoch);
  void RunList(std::vector<Entry>& list, std::vector<Entry>& scratch);
  // Steps the routine of task `index` (its host seen active at `hostEpoch`)
  // and files its next wait; false when it ended or was stopped.
  bool Resume(std::uint32_t index, Routine::Handle root, std::uint64_t hostEpoch);
  // Steps `root` up to its next wait; that wait, or nullptr once it ended or
  // was stopped from inside the step.
  static Routine::promise_type* Step(Routine::Handle root);
  // The rest of a step whose root body has just suspended or ended: runs a
  // nested routine it now waits for; the wait, or nullptr as Step.
  static Routine::promise_type* Continue(Routine::Handle root);
  void File(std::uint32_t index, Routine::Handle root, Routine::promise_type& wait, std::uint64_t hostEpoch);
  void Finish(std::uint32_t index);
  bool HostActive(ObjectId host) const;
  bool HostStillActive(Entry& e) const;
  RoutineHandle HandleOf(std::uint32_t index) const;
  bool Live(const RoutineHandle& handle) const;

  World& _world;
  std::uint32_t _serial;
  int _hooks[3] = {-1, -1, -1};
  std::vector<Task> _tasks;
  std::vector<std::uint32_t> _generations;  // per task: the handles' and lists' validity check
  std::vector<std::uint32_t> _free;
  std::vector<FrameEntry> _frameWaits;  // walked and kept in place each routine phase
  // Object::LifetimeEpoch() at which every host in _frameWaits was known
  // active: while it still reads so, the walk looks no host up.
  std::uint64_t _frameHostsEpoch = 0;
  // Waits filed in frame _tailFrame outside the walk begin at _tailStart
  // (-1: none this frame); the walk of that frame does not resume them.
  int _tailFrame = -1;
  std::size_t _tailStart = 0;
  bool _walkingFrameWaits = false;
  std::size_t _kept = 0;              // entries kept so far by the walk of _frameWaits
  std::vector<std::size_t> _filedAt;  // per entry filed during the walk: _kept at that moment
  std::vector<FrameEntry> _merge;
  std::vector<Entry> _fixedWaits, _fixedScratch;
  std::vector<Entry> _endWaits, _endScratch;
  int _running = 0;
};

// Starts `routine` on `host` (see above). Returns its handle.
RoutineHandle StartRoutine(Component& host, Routine routine);
void StopRoutine(const RoutineHandle& handle);
int StopAllRoutines(const Component& host);

}  // namespace engine
