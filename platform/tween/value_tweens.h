#pragma once
// Value tweens: the generic core that every non-transform tween is built on.
// A value tween interpolates a float, Vector2, Vector3, Vector4 or Color
// component-wise and hands each new value to a setter; its start value is
// read from a getter at the first update (To) or given (FromTo).
//
// Give the tween a target object whenever the getter or setter reaches into
// one: the tween checks the target before every call and is dropped once it
// is destroyed, so the accessors may capture a raw pointer or reference to
// it. tween::Kill(target) stops such tweens. Targetless tweens must only
// capture what outlives them.
//
// Extending (UI colour, alpha and fill tweens): write a factory that calls
// To with the UI element as target and accessors of the property, e.g.
//
//   Tween FadeAlpha(Image& image, float alpha, float duration) {
//     return tween::To(image, [&image] { return image.color().a; },
//                      [&image](float a) { Color c = image.color(); c.a = a; image.SetColor(c); },
//                      alpha, duration);
//   }
//
// It then pools, eases, loops, nests in sequences and dies with its target
// like every other tween. Accessors capturing up to 48 bytes (six pointers)
// are stored inline: creating such a tween allocates nothing after warm-up.
// A float tween whose setter is trivially copyable and at most 8 bytes (one
// pointer or reference, as above) is stepped with a direct call of that
// setter; others through the tween's own copy.

#include <cstring>
#include <type_traits>
#include <utility>

#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/tween/detail/small_function.h"
#include "platform/tween/detail/tween_record.h"
#include "platform/tween/tween.h"
#include "platform/tween/tween_manager.h"

namespace engine {
namespace tween {

// How a value type is carried inside a tween (four floats).
template <class T>
struct ValueTraits;
template <>
struct ValueTraits<float> {
  static Vector4 Pack(float v) { return {v, 0, 0, 0}; }
  static float Unpack(const Vector4& v) { return v.x; }
};
template <>
struct ValueTraits<Vector2> {
  static Vector4 Pack(Vector2 v) { return {v.x, v.y, 0, 0}; }
  static Vector2 Unpack(const Vector4& v) { return {v.x, v.y}; }
};
template <>
struct ValueTraits<Vector3> {
  static Vector4 Pack(Vector3 v) { return {v, 0}; }
  static Vector3 Unpack(const Vector4& v) { return Vector3(v); }
};
template <>
struct ValueTraits<Vector4> {
  static Vector4 Pack(Vector4 v) { return v; }
  static Vector4 Unpack(const Vector4& v) { return v; }
};
template <>
struct ValueTraits<Color> {
  static Vector4 Pack(Color c) { return {c.r, c.g, c.b, c.a}; }
  static Color Unpack(const Vector4& v) { return {v.x, v.y, v.z, v.w}; }
};

namespace detail {
template <class T>
constexpr void CheckValueType() {
  static_assert(requires(T v) { ValueTraits<T>::Pack(v); },
                "value tweens carry float, Vector2, Vector3, Vector4 or Color (write 1.0f, not 1)");
}
template <class T, class Getter>
engine::detail::SmallFunction<Vector4()> WrapGetter(Getter&& getter) {
  return [g = std::forward<Getter>(getter)]() { return ValueTraits<T>::Pack(static_cast<T>(g())); };
}
template <class T, class Setter>
engine::detail::TweenSetter WrapSetter(Setter&& setter) {
  return [s = std::forward<Setter>(setter)](const Vector4& v) { s(ValueTraits<T>::Unpack(v)); };
}
// The float lane's direct call of `setter`, when it can keep a copy (an
// empty sink otherwise: the lane then calls the tween's own setter).
template <class T, class Setter>
engine::detail::FloatSink MakeFloatSink(const Setter& setter) {
  engine::detail::FloatSink sink;
  if constexpr (std::is_same_v<T, float> && std::is_trivially_copyable_v<Setter> &&
                sizeof(Setter) <= sizeof(sink.data) && alignof(Setter) <= alignof(engine::detail::FloatSink) &&
                std::is_invocable_v<const Setter&, float>) {
    sink.call = [](const void* data, float value) { (*static_cast<const Setter*>(data))(value); };
    std::memcpy(sink.data, &setter, sizeof(Setter));
  }
  return sink;
}
Tween MakeValue(ObjectId target, engine::detail::SmallFunction<Vector4()> getter, engine::detail::TweenSetter setter,
                Vector4 from, Vector4 to, float duration, bool floatValue, const engine::detail::FloatSink& sink);
}  // namespace detail

// From the getter's value at the first update to `to` over `duration` s.
template <class T, class Getter, class Setter>
Tween To(Getter getter, Setter setter, T to, float duration) {
  detail::CheckValueType<T>();
  const auto sink = detail::MakeFloatSink<T>(setter);
  return detail::MakeValue(ObjectId{}, detail::WrapGetter<T>(std::move(getter)), detail::WrapSetter<T>(std::move(setter)),
                           Vector4(0), ValueTraits<T>::Pack(to), duration, std::is_same_v<T, float>, sink);
}
template <class T, class Getter, class Setter>
Tween To(const Object& target, Getter getter, Setter setter, T to, float duration) {
  detail::CheckValueType<T>();
  const auto sink = detail::MakeFloatSink<T>(setter);
  return detail::MakeValue(target.GetInstanceId(), detail::WrapGetter<T>(std::move(getter)),
                           detail::WrapSetter<T>(std::move(setter)), Vector4(0), ValueTraits<T>::Pack(to), duration,
                           std::is_same_v<T, float>, sink);
}

// From `from` to `to` over `duration` s; no getter.
template <class T, class Setter>
Tween FromTo(T from, T to, Setter setter, float duration) {
  detail::CheckValueType<T>();
  const auto sink = detail::MakeFloatSink<T>(setter);
  return detail::MakeValue(ObjectId{}, nullptr, detail::WrapSetter<T>(std::move(setter)), ValueTraits<T>::Pack(from),
                           ValueTraits<T>::Pack(to), duration, std::is_same_v<T, float>, sink);
}
template <class T, class Setter>
Tween FromTo(const Object& target, T from, T to, Setter setter, float duration) {
  detail::CheckValueType<T>();
  const auto sink = detail::MakeFloatSink<T>(setter);
  return detail::MakeValue(target.GetInstanceId(), nullptr, detail::WrapSetter<T>(std::move(setter)),
                           ValueTraits<T>::Pack(from), ValueTraits<T>::Pack(to), duration, std::is_same_v<T, float>,
                           sink);
}

}  // namespace tween
}  // namespace engine
