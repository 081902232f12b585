/*
 * Both DelayedCall forms go through Make, which creates a callback tween in the current world's
 * pool and returns its handle with the time mode set.
 */
#include "platform/tween/delayed_call.h"

#include "platform/core/world.h"
#include "platform/tween/detail/tween_pool.h"
#include "platform/tween/tween_manager.h"

namespace engine::tween {

namespace {
Tween Make(ObjectId owner, float delay, TweenCallback callback, TimeMode mode) {
  detail::TweenPool& m = World::Current().GetService<TweenManager>().pool();
  return m.TweenHandleOf(m.CreateCallback(delay, std::move(callback), owner)).SetTimeMode(mode);
}
}  // namespace

Tween DelayedCall(float delay, TweenCallback callback, TimeMode mode) {
  // The default ObjectId stands for no owner, so no object's destruction cancels this call.
  return Make(ObjectId{}, delay, std::move(callback), mode);
}

Tween DelayedCall(const Object& owner, float delay, TweenCallback callback, TimeMode mode) {
  return Make(owner.GetInstanceId(), delay, std::move(callback), mode);
}

}  // namespace engine::tween
