#pragma once
// Delayed calls: a callback run once after `delay` seconds of game time
// (TimeMode::Scaled, the default) or real time (TimeMode::Unscaled, which
// keeps counting while the time scale is 0). A call runs at the first tween
// phase at which its delay has been played; a delay of 0 runs at the next
// tween phase after the scheduling call returned, never inside it (details
// in tween.h). The returned handle kills the call (Kill) or runs it at once
// (Complete). A delayed call is a tween whose OnComplete is the callback.
//
// With an owner the call is dropped, never run, once the owner is
// destroyed, and tween::Kill(owner) cancels it: give one whenever the
// callback uses an object that may die first.

#include "platform/core/object.h"
#include "platform/tween/tween.h"

namespace engine::tween {

Tween DelayedCall(float delay, TweenCallback callback, TimeMode mode = TimeMode::Scaled);
Tween DelayedCall(const Object& owner, float delay, TweenCallback callback, TimeMode mode = TimeMode::Scaled);

}  // namespace engine::tween
