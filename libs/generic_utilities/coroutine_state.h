#pragma once
// CoroutineState: a handle on a routine started on a host component through
// a wrapper that can pause, resume and stop it and calls one completion
// callback when it ends. Copies share the same routine.
//
// Timing (routine_scheduler.h has when each wait resumes):
// - The constructor starts the wrapper on the host; its first step runs at
//   once, inside the constructor: the wrapped routine runs up to its first
//   wait before the constructor returns.
// - On each resumption, while Running(): when Paused() the wrapper waits
//   for the next frame without advancing the wrapped routine; otherwise it
//   advances the wrapped routine by one step and waits for whatever that
//   step waits for. When the wrapped routine has ended (or there is none)
//   Running() turns false. After that the completion callback runs (once),
//   and the wrapper ends.
// - Stop() sets Stopped() and clears Running() at once, but takes effect at
//   the wrapper's next resumption, after the wait in progress; the
//   completion callback still runs then. A state never restarts: Resume()
//   after Stop() changes nothing but Paused().
// - Pause() during a wait lets that wait run out; the wrapped routine then
//   stays where it is until Resume().
//
// A routine that ends inside the start call (an empty routine, a wait-until
// loop whose callback is false at once, a timed loop of 0 seconds) has
// finished before the caller can attach OnComplete, so a callback attached
// afterwards never runs. Callers who need the callback in every case
// check Running() after attaching it.
//
// When the host stops running the wrapper (the host is destroyed or its
// object deactivated), neither the wrapped routine nor the completion
// callback runs again; Running() reads false from the moment the engine
// drops the wrapper (the next routine phase or end of frame after the
// host's death). Starting on a host that is inactive or destroyed is
// refused by the engine with an error line; the state then reads as not
// running and never calls back. Main thread only.

#include <functional>
#include <memory>

#include "platform/core/component.h"
#include "platform/routine/routine.h"

namespace Quorvel::Utility::GenericUtilities {

class CoroutineState {
 public:
  // An empty handle: not running; its operations do nothing.
  CoroutineState() = default;
  // Stores `coroutine` and starts its wrapper on `coroutineObject` (see above).
  CoroutineState(engine::Component& coroutineObject, engine::Routine coroutine);

  // True from the start until the wrapped routine ends or Stop().
  bool Running() const { return _shared && _shared->running; }
  // The wrapped routine is not advanced while set.
  bool Paused() const { return _shared && _shared->paused; }
  // Stop() was called; never cleared.
  bool Stopped() const { return _shared && _shared->stopped; }

  void Pause();
  void Resume();
  void Stop();
  // Replaces the completion callback (one at a time; empty: none). It runs
  // once, after the wrapped routine has ended or after Stop(). Chainable.
  CoroutineState& OnComplete(std::function<void()> onFinishedCallback);

 private:
  struct Shared {
    engine::Routine coroutine;
    bool running = false;
    bool paused = false;
    bool stopped = false;
    std::function<void()> onFinished;
  };
  static engine::Routine Wrapper(std::shared_ptr<Shared> state);

  std::shared_ptr<Shared> _shared;
};

}  // namespace Quorvel::Utility::GenericUtilities
