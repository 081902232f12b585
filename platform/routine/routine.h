#pragma once
// Routine: a multi-frame routine written as a C++20 coroutine. Any function
// returning Routine may `co_await` the waits of wait_instruction.h and other
// Routines (which run nested: the caller resumes right after the nested one
// ends, in the same moment). Start it on a host component with StartRoutine
// (routine_scheduler.h); the scheduler then resumes it frame by frame.
//
//   Routine Blink(Image& image) {
//     for (int i = 0; i < 3; ++i) {
//       image.SetEnabled(false);
//       co_await WaitForSeconds{0.2f};
//       image.SetEnabled(true);
//       co_await NextFrame{};
//     }
//   }
//   StartRoutine(*this, Blink(image));
//
// A Routine does nothing until it is started or driven: the body begins at
// the first resume. References and pointers a routine keeps across a wait
// must stay valid while it waits: hold objects other than its host through
// Ref<T>, or rely on the host (a routine ends when its host dies).
//
// A routine that throws logs the exception (LogException) and ends; a
// routine waiting for it as a nested routine goes on.
// Coroutine frames come from a pool of size classes, so starting routines
// allocates nothing once the pool has warmed up. Main thread only.

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>

#include "platform/routine/wait_instruction.h"

namespace engine {

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct promise_type {
    // The wait this routine stopped at (None while it runs or once it ended).
    WaitKind waitKind = WaitKind::None;
    // Kept by the scheduler on the root routine it runs (routine_scheduler.h):
    // inside its step, asked to stop inside its step, and where its wait is
    // filed in the per-frame wait list.
    bool stepping = false;
    bool stopRequested = false;
    std::uint32_t listPos = kNotListed;
    union {
      float waitSeconds;                           // Seconds, RealtimeSeconds
      std::function<bool()>* predicate;            // Until, While: held by the awaiter in this frame
    };
    Handle nested;  // owned while this routine waits for it

    static constexpr std::uint32_t kNotListed = 0xffffffffu;

    promise_type() : predicate(nullptr) {}
    ~promise_type();
    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept;

    // Always suspends: the plain waits.
    struct Suspend0 {
      bool await_ready() const noexcept { return false; }
      void await_suspend(std::coroutine_handle<>) const noexcept {}
      void await_resume() const noexcept {}
    };
    struct Suspend {
      bool ready = false;
      bool await_ready() const noexcept { return ready; }
      void await_suspend(std::coroutine_handle<>) const noexcept {}
      void await_resume() const noexcept {}
    };
    // Waits on a predicate, which stays in this awaiter (inside the
    // coroutine frame) for as long as the routine waits.
    struct PredicateSuspend {
      std::function<bool()> check;
      promise_type* promise = nullptr;
      bool ready = false;
      bool await_ready() const noexcept { return ready; }
      void await_suspend(std::coroutine_handle<>) noexcept {
        if (check) promise->predicate = &check;
      }
      void await_resume() const noexcept {}
    };
    Suspend0 await_transform(NextFrame) { return Wait(WaitKind::NextFrame); }
    Suspend0 await_transform(WaitForFixedUpdate) { return Wait(WaitKind::FixedUpdate); }
    Suspend0 await_transform(WaitForEndOfFrame) { return Wait(WaitKind::EndOfFrame); }
    Suspend0 await_transform(WaitForSeconds w) { return Wait(WaitKind::Seconds, w.seconds); }
    Suspend0 await_transform(WaitForSecondsRealtime w) { return Wait(WaitKind::RealtimeSeconds, w.seconds); }
    PredicateSuspend await_transform(WaitUntil w) { return WaitFor(WaitKind::Until, std::move(w.predicate)); }
    PredicateSuspend await_transform(WaitWhile w) { return WaitFor(WaitKind::While, std::move(w.predicate)); }
    PredicateSuspend await_transform(WaitInstruction w);
    Suspend await_transform(Routine&& nestedRoutine);
    Suspend await_transform(Routine& nestedRoutine) { return await_transform(std::move(nestedRoutine)); }

    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size);

   private:
    Suspend0 Wait(WaitKind kind) {
      waitKind = kind;
      return {};
    }
    Suspend0 Wait(WaitKind kind, float seconds) {
      waitKind = kind;
      waitSeconds = seconds >= 0 ? seconds : 0;  // also NaN
      return {};
    }
    PredicateSuspend WaitFor(WaitKind kind, std::function<bool()> p) {
      if (!p) return {{}, this, true};  // nothing to check: no wait
      waitKind = kind;
      return {std::move(p), this, false};
    }
  };

  Routine() = default;
  Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
  Routine& operator=(Routine&& other) noexcept;
  ~Routine();

  explicit operator bool() const { return static_cast<bool>(_handle); }
  bool Done() const { return !_handle || _handle.done(); }

  // Driving by hand, for code that wraps a routine in its own (pausing,
  // stepping). Resumes the routine, nested routines first, up to its next
  // wait; false once it has ended. A routine given to StartRoutine is driven
  // by the scheduler and must not be driven by hand.
  bool MoveNext();
  // The wait the routine stopped at after MoveNext returned true: always a
  // plain wait (nested routines are stepped through), moved out of the
  // routine so the caller can `co_await` it.
  WaitInstruction TakeCurrent();

  // Resumes `root` (its innermost nested routine first) up to its next
  // wait. Returns the promise holding that wait, or nullptr once `root` has
  // ended. `root` must not have ended yet. Used by the scheduler.
  static promise_type* Step(Handle root) {
    // Inline for the common case: not waiting for a nested routine.
    promise_type& p = root.promise();
    if (p.nested) return StepNested(root);
    p.waitKind = WaitKind::None;
    root.resume();
    if (root.done()) return nullptr;
    return p.waitKind == WaitKind::Nested ? StepNested(root) : &p;
  }

  // Step for a root that waits for a nested routine, or whose body has just
  // suspended at one.
  static promise_type* StepNested(Handle root);

  Handle Release() { return std::exchange(_handle, {}); }

 private:
  explicit Routine(Handle handle) : _handle(handle) {}
  Handle _handle;
  promise_type* _current = nullptr;
};

}  // namespace engine
