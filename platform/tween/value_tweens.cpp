#include "platform/tween/value_tweens.h"

#include "platform/tween/detail/tween_pool.h"

namespace engine::tween::detail {

Tween MakeValue(ObjectId target, std::function<Vector4()> getter, std::function<void(const Vector4&)> setter,
                Vector4 from, Vector4 to, float duration) {
  engine::detail::TweenPool& m = World::Current().GetService<TweenManager>().pool();
  return m.TweenHandleOf(m.CreateValue(target, std::move(getter), std::move(setter), from, to, duration));
}

}  // namespace engine::tween::detail
