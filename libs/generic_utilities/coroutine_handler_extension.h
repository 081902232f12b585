#pragma once
// CoroutineHandlerExtension: starts a routine, or one of the ready-made
// timing routines below, on a host component the caller names, wrapped in
// a CoroutineState (coroutine_state.h: pausing, stopping, the completion
// callback, what happens when the host dies). Every routine's first step
// runs inside the call; a routine that ends in it has finished before
// OnComplete can be attached, so that callback never runs.
//
//   CoroutineHandlerExtension::WaitForSeconds(*this, 2).OnComplete([] { ... });  // about 2 s later
//
// The ready-made routines (frame and phase timing from routine_scheduler.h):
// - WaitForFixedUpdate, WaitForSeconds (game time), WaitForEndOfFrame: wait
//   once, then end.
// - Per-frame loop (UpdateWhile): the callback gets (this frame's deltaTime,
//   elapsed); elapsed is 0 on the first call, made inside the start call,
//   and grows by each later frame's deltaTime. The loop goes on while the
//   callback returns true, one call per frame.
// - Per-physics-step loop (FixedUpdateWhile): the first step only waits for
//   a physics step; each later one adds fixedDeltaTime to elapsed and calls
//   the callback with (fixedDeltaTime, elapsed), so the first call already
//   has elapsed = one step. It goes on while the callback returns true.
// - WaitUntil(callback): the per-frame loop returning callback() unchanged.
//   It therefore goes on WHILE callback() is true and ends (firing the
//   completion callback) on the first frame on which it is false, not when
//   it becomes true; false at once ends it inside the start call.
// - UpdateForSeconds / FixedUpdateForSeconds(sec, callback): the per-frame
//   or per-physics-step loop with c = clamp(elapsed, 0, sec), calling
//   callback(deltaTime - (elapsed - c), c) and going on while elapsed < sec,
//   where an elapsed within kReachedTolerance below sec counts as sec (so
//   five steps of 0.02 s make 0.1 s, which their float sum misses by 6 ns).
//   The last call reports elapsed exactly sec with its delta trimmed by the
//   overshoot. In the physics form the deltas add up to sec; in the frame
//   form those of every call after the first do (the first reports the
//   starting frame's delta with elapsed 0). A negative or NaN `sec` counts
//   as 0: the frame form then calls once, inside the start call, with
//   (deltaTime, 0); the physics form once after one step with (0, 0).
// At a steady 0.3 s per frame, UpdateForSeconds(1) calls with (0.3, 0),
// (0.3, 0.3), (0.3, 0.6), (0.3, 0.9), (0.1, 1) and ends.
//
// Callbacks must be set. Main thread only.

#include <functional>

#include "libs/generic_utilities/coroutine_state.h"
#include "platform/core/component.h"
#include "platform/routine/routine.h"
#include "platform/routine/wait_instruction.h"

namespace Quorvel::Utility::GenericUtilities {

// (deltaTime, elapsedTime) in seconds -> true to go on.
using UpdateWhileDelegate = std::function<bool(float deltaTime, float elapsedTime)>;
using WaitUntilDelegate = std::function<bool()>;
// (deltaTime, elapsedTime) in seconds.
using DurationDelegate = std::function<void(float deltaTime, float elapsedTime)>;

class CoroutineHandlerExtension {
 public:
  CoroutineHandlerExtension() = delete;

  // Seconds: how close elapsed must come to a timed loop's span to end it
  // (the engine's waits use the same 10 us).
  static constexpr float kReachedTolerance = 1e-5f;

  static CoroutineState HandleCoroutine(engine::Component& behaviour, engine::Routine coroutine);
  static CoroutineState WaitForFixedUpdate(engine::Component& behaviour);
  // `time`: seconds of game time (scaled); 0 or less waits for the next frame.
  static CoroutineState WaitForSeconds(engine::Component& behaviour, float time);
  static CoroutineState WaitForEndOfFrame(engine::Component& behaviour);
  static CoroutineState WaitUntil(engine::Component& behaviour, WaitUntilDelegate callback);
  static CoroutineState UpdateForSeconds(engine::Component& behaviour, float sec, DurationDelegate callback);
  static CoroutineState FixedUpdateForSeconds(engine::Component& behaviour, float sec, DurationDelegate callback);

 private:
  static engine::Routine UpdateWhile(UpdateWhileDelegate callback);
  static engine::Routine FixedUpdateWhile(UpdateWhileDelegate callback);
  static engine::Routine WaitingCoroutines(engine::WaitInstruction wait);
  static UpdateWhileDelegate ForSeconds(float sec, DurationDelegate callback);
};

}  // namespace Quorvel::Utility::GenericUtilities
