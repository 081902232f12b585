#pragma once
// Variant: one value read from or written to a reflected field, passed to a
// method called by name, or held as a designer binding's fixed argument.
// Integers are held as 64-bit, reals as double; the field or parameter they
// go into decides the C++ type. An object value is a weak handle: it reads
// as empty once the object is destroyed.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"

namespace engine {

class Variant {
 public:
  enum class Kind { None, Bool, Integer, Real, String, Vector2, Vector3, Vector4, Quaternion, Color, Object, List };

  Variant() = default;
  Variant(bool v) : _value(v) {}
  Variant(int v) : _value(static_cast<std::int64_t>(v)) {}
  Variant(std::int64_t v) : _value(v) {}
  Variant(float v) : _value(static_cast<double>(v)) {}
  Variant(double v) : _value(v) {}
  Variant(std::string v) : _value(std::move(v)) {}
  Variant(std::string_view v) : _value(std::string(v)) {}
  Variant(const char* v) : _value(std::string(v)) {}
  Variant(Vector2 v) : _value(v) {}
  Variant(Vector3 v) : _value(v) {}
  Variant(Vector4 v) : _value(v) {}
  Variant(Quaternion v) : _value(v) {}
  Variant(Color v) : _value(v) {}
  Variant(Object* v) : _value(Ref<Object>(v)) {}
  Variant(Ref<Object> v) : _value(v) {}
  template <class T, class = std::enable_if_t<std::is_base_of_v<Object, T>>>
  Variant(const Ref<T>& v) : _value(Ref<Object>(v.Get())) {}
  Variant(std::vector<Variant> v) : _value(std::move(v)) {}

  Kind kind() const { return static_cast<Kind>(_value.index()); }
  bool IsNone() const { return kind() == Kind::None; }

  // Typed reads: empty when the value is of another kind. An integer also
  // reads as a real; nothing else converts.
  std::optional<bool> AsBool() const;
  std::optional<std::int64_t> AsInteger() const;
  std::optional<double> AsReal() const;
  const std::string* AsString() const;
  std::optional<Vector2> AsVector2() const;
  std::optional<Vector3> AsVector3() const;
  std::optional<Vector4> AsVector4() const;
  std::optional<Quaternion> AsQuaternion() const;
  std::optional<Color> AsColor() const;
  // The object, or nullptr when the value is not an object or it has died.
  Object* AsObject() const;
  const std::vector<Variant>* AsList() const;

  // Text for log lines: 3, 1.5, "text", (1, 2, 3), [a, b], null.
  std::string ToString() const;
  static const char* KindName(Kind kind);

  friend bool operator==(const Variant& a, const Variant& b);

 private:
  std::variant<std::monostate, bool, std::int64_t, double, std::string, Vector2, Vector3, Vector4, Quaternion,
               Color, Ref<Object>, std::vector<Variant>>
      _value;
};

}  // namespace engine
