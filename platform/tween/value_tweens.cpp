/*
 * Hands a type-erased value tween to the pool of the current world's TweenManager and returns a
 * handle to its slot, so the header's templates need no definition of TweenPool.
 */
#include "platform/tween/value_tweens.h"

#include "platform/tween/detail/tween_pool.h"

namespace engine::tween::detail {

Tween MakeValue(ObjectId target, engine::detail::SmallFunction<Vector4()> getter, engine::detail::TweenSetter setter,
                Vector4 from, Vector4 to, float duration, bool floatValue, const engine::detail::FloatSink& sink) {
  engine::detail::TweenPool& m = World::Current().GetService<TweenManager>().pool();
  return m.TweenHandleOf(
      m.CreateValue(target, std::move(getter), std::move(setter), from, to, duration, floatValue, sink));
}

}  // namespace engine::tween::detail
