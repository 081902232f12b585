/*
 * Builds the timing routines from two loops and one single wait, all started through
 * HandleCoroutine. The loops know nothing of durations: they measure elapsed time and go on while
 * their callback returns true. ForSeconds turns a duration and a plain callback into such a
 * callback, so the frame and physics forms share the same clamping and end test.
 */
#include "libs/generic_utilities/coroutine_handler_extension.h"

#include <algorithm>
#include <utility>

#include "platform/core/time.h"

namespace Quorvel::Utility::GenericUtilities {

CoroutineState CoroutineHandlerExtension::HandleCoroutine(engine::Component& behaviour, engine::Routine coroutine) {
  return CoroutineState(behaviour, std::move(coroutine));
}

CoroutineState CoroutineHandlerExtension::WaitForFixedUpdate(engine::Component& behaviour) {
  // Inside this class the bare name would mean this method, so the wait instruction needs its
  // engine:: prefix.
  return HandleCoroutine(behaviour, WaitingCoroutines(engine::WaitForFixedUpdate{}));
}

CoroutineState CoroutineHandlerExtension::WaitForSeconds(engine::Component& behaviour, float time) {
  return HandleCoroutine(behaviour, WaitingCoroutines(engine::WaitForSeconds{time}));
}

CoroutineState CoroutineHandlerExtension::WaitForEndOfFrame(engine::Component& behaviour) {
  return HandleCoroutine(behaviour, WaitingCoroutines(engine::WaitForEndOfFrame{}));
}

CoroutineState CoroutineHandlerExtension::WaitUntil(engine::Component& behaviour, WaitUntilDelegate callback) {
  // Adapts a callback without arguments to the loop's signature, ignoring both times; its result
  // decides directly whether the loop goes on.
  return HandleCoroutine(behaviour, UpdateWhile([callback = std::move(callback)](float, float) { return callback(); }));
}

CoroutineState CoroutineHandlerExtension::UpdateForSeconds(engine::Component& behaviour, float sec,
                                                           DurationDelegate callback) {
  return HandleCoroutine(behaviour, UpdateWhile(ForSeconds(sec, std::move(callback))));
}

CoroutineState CoroutineHandlerExtension::FixedUpdateForSeconds(engine::Component& behaviour, float sec,
                                                                DurationDelegate callback) {
  return HandleCoroutine(behaviour, FixedUpdateWhile(ForSeconds(sec, std::move(callback))));
}

engine::Routine CoroutineHandlerExtension::UpdateWhile(UpdateWhileDelegate callback) {
  float elapsed = 0;
  for (bool first = true;; first = false) {
    const float deltaTime = engine::Time::deltaTime();
    // The starting frame's delta passed before the routine began, so it is reported but not
    // counted. At 0.02 s per frame the calls get (0.02, 0), (0.02, 0.02), (0.02, 0.04).
    if (!first) elapsed += deltaTime;
    if (!callback(deltaTime, elapsed)) co_return;
    co_await engine::NextFrame{};
  }
}

engine::Routine CoroutineHandlerExtension::FixedUpdateWhile(UpdateWhileDelegate callback) {
  float elapsed = 0;
  // Waiting before the first call means a physics step has been reached by then, so time can be
  // added ahead of the callback, unlike in the frame loop.
  co_await engine::WaitForFixedUpdate{};
  for (;;) {
    const float step = engine::Time::fixedDeltaTime();
    elapsed += step;
    if (!callback(step, elapsed)) co_return;
    co_await engine::WaitForFixedUpdate{};
  }
}

// Suspends once and ends on resuming. The instruction is taken by value so that it lives in the
// coroutine frame for the whole wait.
engine::Routine CoroutineHandlerExtension::WaitingCoroutines(engine::WaitInstruction wait) { co_await std::move(wait); }

UpdateWhileDelegate CoroutineHandlerExtension::ForSeconds(float sec, DurationDelegate callback) {
  if (!(sec > 0)) sec = 0;  // also NaN: a negative span would report negative times
  return [sec, callback = std::move(callback)](float deltaTime, float elapsed) {
    // Summed float steps fall short of round spans (5 x 0.02f < 0.1f): within
    // the tolerance the span counts as reached, instead of one more call with
    // a delta of nearly 0.
    const bool reached = !(elapsed < sec - kReachedTolerance);
    // Once reached, the exact span is reported, whether the sum overshot it or stopped just short
    // within the tolerance.
    const float clamped = reached ? sec : std::max(elapsed, 0.0f);
    // Corrects the delta by the same amount as the time. With sec = 0.1 and physics steps of 0.03,
    // the fourth step has elapsed 0.12, so the callback gets 0.03 - 0.02 = 0.01 and the deltas sum
    // to 0.1. If the sum stopped slightly short, the difference is negative and the delta grows by
    // the shortfall.
    callback(deltaTime - (elapsed - clamped), clamped);
    // The callback has already run for the final time when this returns false, so the end of the
    // span is reported before the loop stops.
    return !reached;
  };
}

}  // namespace Quorvel::Utility::GenericUtilities
