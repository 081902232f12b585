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
#include <utility>

#include "platform/routine/wait_instruction.h"

namespace engine {

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct promise_type {
    WaitKind waitKind = WaitKind::None;
    float waitSeconds = 0;
    std::function<bool()> predicate;
    Handle nested;  // owned while this routine waits for it

    ~promise_type();
    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept;

    struct Suspend {
      bool ready = false;
      bool await_ready() const noexcept { return ready; }
      void await_suspend(std::coroutine_handle<>) const noexcept {}
      void await_resume() const noexcept {}
    };
    Suspend await_transform(NextFrame) { return Wait(WaitKind::NextFrame); }
    Suspend await_transform(WaitForFixedUpdate) { return Wait(WaitKind::FixedUpdate); }
    Suspend await_transform(WaitForEndOfFrame) { return Wait(WaitKind::EndOfFrame); }
    Suspend await_transform(WaitForSeconds w) { return Wait(WaitKind::Seconds, w.seconds); }
    Suspend await_transform(WaitForSecondsRealtime w) { return Wait(WaitKind::RealtimeSeconds, w.seconds); }
    Suspend await_transform(WaitUntil w) { return WaitFor(WaitKind::Until, std::move(w.predicate)); }
    Suspend await_transform(WaitWhile w) { return WaitFor(WaitKind::While, std::move(w.predicate)); }
    Suspend await_transform(WaitInstruction w);
    Suspend await_transform(Routine&& nestedRoutine);
    Suspend await_transform(Routine& nestedRoutine) { return await_transform(std::move(nestedRoutine)); }

    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size);

   private:
    Suspend Wait(WaitKind kind, float seconds = 0) {
      waitKind = kind;
      waitSeconds = seconds >= 0 ? seconds : 0;  // also NaN
      return {};
    }
    Suspend WaitFor(WaitKind kind, std::function<bool()> p) {
      if (!p) return {true};  // nothing to check: no wait
      predicate = std::move(p);
      waitKind = kind;
      return {};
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
  // ended. Used by the scheduler.
  static promise_type* Step(Handle root) {
    // Inline for the common case: not waiting for a nested routine.
    if (!root) return nullptr;
    promise_type& p = root.promise();
    if (p.nested || root.done()) return StepNested(root);
    p.waitKind = WaitKind::None;
    if (p.predicate) p.predicate = nullptr;
    root.resume();
    if (root.done()) return nullptr;
    return p.waitKind == WaitKind::Nested ? StepNested(root) : &p;
  }

  Handle Release() { return std::exchange(_handle, {}); }

 private:
  static promise_type* StepNested(Handle root);
  explicit Routine(Handle handle) : _handle(handle) {}
  Handle _handle;
  promise_type* _current = nullptr;
};

}  // namespace engine
