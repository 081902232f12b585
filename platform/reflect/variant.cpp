/*
 * Reads, prints and compares the value held in a Variant's std::variant. The typed reads probe the
 * active alternative with std::get_if, so a value of another kind gives an empty optional or
 * nullptr instead of an exception. ToString switches on kind(), which is the active index cast to
 * Kind, so Kind and the alternatives of _value must keep the same order or its std::get calls
 * would throw.
 */
#include "platform/reflect/variant.h"

#include <cstdio>

namespace engine {

std::optional<bool> Variant::AsBool() const {
  if (auto* v = std::get_if<bool>(&_value)) return *v;
  return std::nullopt;
}

std::optional<std::int64_t> Variant::AsInteger() const {
  if (auto* v = std::get_if<std::int64_t>(&_value)) return *v;
  return std::nullopt;
}

// An integer is widened when no double is held, so 3 reads as 3.0; beyond 2^53 the result may be
// rounded. There is no way back: AsInteger on 2.0 is empty.
std::optional<double> Variant::AsReal() const {
  if (auto* v = std::get_if<double>(&_value)) return *v;
  if (auto* v = std::get_if<std::int64_t>(&_value)) return static_cast<double>(*v);
  return std::nullopt;
}

// The pointer leads into this Variant, so it must not outlive the Variant or a change of its
// value.
const std::string* Variant::AsString() const { return std::get_if<std::string>(&_value); }

std::optional<Vector2> Variant::AsVector2() const {
  if (auto* v = std::get_if<Vector2>(&_value)) return *v;
  return std::nullopt;
}

std::optional<Vector3> Variant::AsVector3() const {
  if (auto* v = std::get_if<Vector3>(&_value)) return *v;
  return std::nullopt;
}

std::optional<Vector4> Variant::AsVector4() const {
  if (auto* v = std::get_if<Vector4>(&_value)) return *v;
  return std::nullopt;
}

std::optional<Quaternion> Variant::AsQuaternion() const {
  if (auto* v = std::get_if<Quaternion>(&_value)) return *v;
  return std::nullopt;
}

std::optional<Color> Variant::AsColor() const {
  if (auto* v = std::get_if<Color>(&_value)) return *v;
  return std::nullopt;
}

Object* Variant::AsObject() const {
  if (auto* v = std::get_if<Ref<Object>>(&_value)) return v->Get();
  return nullptr;
}

const std::vector<Variant>* Variant::AsList() const { return std::get_if<std::vector<Variant>>(&_value); }

const char* Variant::KindName(Kind kind) {
  switch (kind) {
    case Kind::None: return "null";
    case Kind::Bool: return "bool";
    case Kind::Integer: return "integer";
    case Kind::Real: return "real";
    case Kind::String: return "string";
    case Kind::Vector2: return "Vector2";
    case Kind::Vector3: return "Vector3";
    case Kind::Vector4: return "Vector4";
    case Kind::Quaternion: return "Quaternion";
    case Kind::Color: return "Color";
    case Kind::Object: return "object";
    case Kind::List: return "list";
  }
  return "?";
}

namespace {

// %g keeps six significant digits, so 1234567.0 becomes "1.23457e+06": fit for reading, not for
// storing and parsing back.
std::string Number(double v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", v);
  return buffer;
}

std::string Floats(const float* v, int n) {
  std::string out = "(";
  for (int i = 0; i < n; ++i) {
    if (i) out += ", ";
    out += Number(v[i]);
  }
  return out + ")";
}

}  // namespace

std::string Variant::ToString() const {
  switch (kind()) {
    case Kind::None: return "null";
    case Kind::Bool: return std::get<bool>(_value) ? "true" : "false";
    case Kind::Integer: return std::to_string(std::get<std::int64_t>(_value));
    case Kind::Real: return Number(std::get<double>(_value));
    case Kind::String: return "\"" + std::get<std::string>(_value) + "\"";
    // Floats walks on from x, which relies on the components lying next to each other in memory.
    case Kind::Vector2: return Floats(&std::get<Vector2>(_value).x, 2);
    case Kind::Vector3: return Floats(&std::get<Vector3>(_value).x, 3);
    case Kind::Vector4: return Floats(&std::get<Vector4>(_value).x, 4);
    case Kind::Quaternion: {
      const Quaternion& q = std::get<Quaternion>(_value);
      // Copied by name, so the text reads x, y, z, w whatever order the type stores them in.
      const float v[4] = {q.x, q.y, q.z, q.w};
      return Floats(v, 4);
    }
    case Kind::Color: {
      const Color& c = std::get<Color>(_value);
      const float v[4] = {c.r, c.g, c.b, c.a};
      return Floats(v, 4);
    }
    case Kind::Object: return AsObject() ? "object #" + std::to_string(AsObject()->GetInstanceId().index) : "null object";
    case Kind::List: {
      std::string out = "[";
      const auto& list = std::get<std::vector<Variant>>(_value);
      for (std::size_t i = 0; i < list.size(); ++i) {
        if (i) out += ", ";
        out += list[i].ToString();
      }
      return out + "]";
    }
  }
  return "?";
}

// Kinds must match first, so integer 1 and real 1.0 are unequal although AsReal gives the same
// number for both.
bool operator==(const Variant& a, const Variant& b) {
  if (a.kind() != b.kind()) return false;
  // Compares what the handles resolve to now: two handles whose objects have both died are equal,
  // and equal to a null one.
  if (a.kind() == Variant::Kind::Object) return a.AsObject() == b.AsObject();
  return a._value == b._value;
}

}  // namespace engine
