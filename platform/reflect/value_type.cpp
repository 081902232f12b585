/*
 * Moves values between raw memory and Variants according to a ValueType's kind, and names such
 * types for messages. Plain kinds are accessed by a direct cast of the pointer, while enums,
 * references and lists go through the ValueType's own hooks. Write relies on Fits to approve a
 * value before anything is stored, and both resolve enums through EnumFrom. Lists recurse through
 * `element`; records and events cannot be read or written as a single Variant.
 */
#include "platform/reflect/value_type.h"

#include <cxxabi.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>

#include "platform/reflect/type_info.h"
#include "platform/reflect/type_registry.h"

namespace engine {

namespace detail {

std::string DemangledName(const char* name) {
  int status = 0;
  // `__cxa_demangle` returns a malloc'ed buffer, so it is released with std::free. If demangling
  // fails, the raw name is used.
  std::unique_ptr<char, void (*)(void*)> out(abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
  std::string text = status == 0 && out ? out.get() : name;
  // Drops the 8 characters of a leading "engine::", so "engine::Sprite" reads "Sprite"; the prefix
  // is left alone further inside, as in template arguments.
  if (text.rfind("engine::", 0) == 0) text.erase(0, 8);
  return text;
}

}  // namespace detail

// Gives nullptr for a list even when its elements have a registered type; ask `element` for that
// one.
const TypeInfo* ValueType::Type() const {
  switch (kind) {
    case ValueKind::Enum:
    case ValueKind::Record:
    case ValueKind::ObjectRef: return TypeRegistry::Find(cppType);
    default: return nullptr;
  }
}

std::string ValueType::Name() const {
  auto typeName = [this] {
    const TypeInfo* t = Type();
    // A type that was never registered still gets a readable name, taken from its C++ name.
    return t ? t->fullName() : detail::DemangledName(cppName);
  };
  switch (kind) {
    case ValueKind::Bool: return "bool";
    case ValueKind::Int: return "int";
    case ValueKind::Long: return "long";
    case ValueKind::Float: return "float";
    case ValueKind::Double: return "double";
    case ValueKind::String: return "string";
    case ValueKind::Enum: return "enum " + typeName();
    case ValueKind::Vector2: return "Vector2";
    case ValueKind::Vector3: return "Vector3";
    case ValueKind::Vector4: return "Vector4";
    case ValueKind::Quaternion: return "Quaternion";
    case ValueKind::Color: return "Color";
    case ValueKind::ObjectRef: return typeName() + " reference";
    case ValueKind::List: return "list of " + element->Name();
    case ValueKind::Record: return typeName();
    case ValueKind::Event: return "designer event";
  }
  return "?";
}

Variant ValueType::Read(const void* p) const {
  switch (kind) {
    case ValueKind::Bool: return *static_cast<const bool*>(p);
    case ValueKind::Int: return *static_cast<const int*>(p);
    case ValueKind::Long: return *static_cast<const std::int64_t*>(p);
    case ValueKind::Float: return *static_cast<const float*>(p);
    case ValueKind::Double: return *static_cast<const double*>(p);
    case ValueKind::String: return *static_cast<const std::string*>(p);
    case ValueKind::Enum: return getEnum(p);
    case ValueKind::Vector2: return *static_cast<const Vector2*>(p);
    case ValueKind::Vector3: return *static_cast<const Vector3*>(p);
    case ValueKind::Vector4: return *static_cast<const Vector4*>(p);
    case ValueKind::Quaternion: return *static_cast<const Quaternion*>(p);
    case ValueKind::Color: return *static_cast<const Color*>(p);
    case ValueKind::ObjectRef: {
      Object* o = getRef(p);
      // A null reference reads as None, which Fits accepts back for the same kind.
      return o ? Variant(o) : Variant();
    }
    case ValueKind::List: {
      // Sized once up front; each element is then read into its own slot, so a list of lists gives
      // nested Variant lists.
      std::vector<Variant> out(size(p));
      for (std::size_t i = 0; i < out.size(); ++i) readElement(p, i, out[i]);
      return out;
    }
    case ValueKind::Record:
    case ValueKind::Event: return {};
  }
  return {};
}

namespace {

std::optional<std::int64_t> EnumFrom(const ValueType& t, const Variant& v) {
  if (auto i = v.AsInteger()) {
    // Integers are checked against the range only, not against the registered names. The range
    // test also keeps setEnum from being given a number outside `enumMin` to `enumMax`.
    if (*i < t.enumMin || *i > t.enumMax) return std::nullopt;
    return i;
  }
  if (const std::string* name = v.AsString()) {
    // Names need the enum to be registered; without a TypeInfo only integers can be used.
    if (const TypeInfo* type = t.Type()) return type->EnumValueOf(*name);
  }
  return std::nullopt;
}

}  // namespace

bool ValueType::Fits(const Variant& v) const {
  switch (kind) {
    case ValueKind::Bool: return v.AsBool().has_value();
    case ValueKind::Int: {
      auto i = v.AsInteger();
      // Variant integers are 64-bit: 2147483648 is one past the largest 32-bit int and is refused
      // here rather than cut down by the cast in Write.
      return i && *i >= std::numeric_limits<int>::min() && *i <= std::numeric_limits<int>::max();
    }
    case ValueKind::Long: return v.AsInteger().has_value();
    case ValueKind::Float: {
      auto d = v.AsReal();
      // Refuses finite numbers beyond float's range, such as 1e39, whose conversion would be
      // undefined. Infinity and NaN pass, since a float can hold them.
      return d && !(std::isfinite(*d) && std::fabs(*d) > std::numeric_limits<float>::max());
    }
    case ValueKind::Double: return v.AsReal().has_value();
    case ValueKind::String: return v.AsString() != nullptr;
    case ValueKind::Enum: return EnumFrom(*this, v).has_value();
    case ValueKind::Vector2: return v.AsVector2().has_value();
    case ValueKind::Vector3: return v.AsVector3().has_value();
    case ValueKind::Vector4: return v.AsVector4().has_value();
    case ValueKind::Quaternion: return v.AsQuaternion().has_value();
    case ValueKind::Color: return v.AsColor().has_value();
    case ValueKind::ObjectRef: {
      if (v.IsNone()) return true;
      if (v.kind() != Variant::Kind::Object) return false;
      Object* o = v.AsObject();
      // A null object passes without asking `accepts`, which is called only with a real object.
      return !o || accepts(o);
    }
    case ValueKind::List: {
      const auto* list = v.AsList();
      if (!list) return false;
      // One unfit element refuses the whole list. An empty list fits whatever the element type,
      // even records, because no element is tested.
      for (const Variant& e : *list)
        if (!element->Fits(e)) return false;
      return true;
    }
    case ValueKind::Record:
    case ValueKind::Event: return false;
  }
  return false;
}

bool ValueType::Write(void* p, const Variant& v) const {
  // Everything below dereferences optionals and pointers without checking them, which is valid
  // only because Fits has passed for this same kind.
  if (!Fits(v)) return false;
  switch (kind) {
    case ValueKind::Bool: *static_cast<bool*>(p) = *v.AsBool(); break;
    case ValueKind::Int: *static_cast<int*>(p) = static_cast<int>(*v.AsInteger()); break;
    case ValueKind::Long: *static_cast<std::int64_t*>(p) = *v.AsInteger(); break;
    case ValueKind::Float: *static_cast<float*>(p) = static_cast<float>(*v.AsReal()); break;
    case ValueKind::Double: *static_cast<double*>(p) = *v.AsReal(); break;
    case ValueKind::String: *static_cast<std::string*>(p) = *v.AsString(); break;
    case ValueKind::Enum: setEnum(p, *EnumFrom(*this, v)); break;
    case ValueKind::Vector2: *static_cast<Vector2*>(p) = *v.AsVector2(); break;
    case ValueKind::Vector3: *static_cast<Vector3*>(p) = *v.AsVector3(); break;
    case ValueKind::Vector4: *static_cast<Vector4*>(p) = *v.AsVector4(); break;
    case ValueKind::Quaternion: *static_cast<Quaternion*>(p) = *v.AsQuaternion(); break;
    case ValueKind::Color: *static_cast<Color*>(p) = *v.AsColor(); break;
    // The hook has the last word here, so a reference can still be refused after Fits has agreed.
    case ValueKind::ObjectRef: return setRef(p, v.AsObject());
    case ValueKind::List: {
      const auto& list = *v.AsList();
      // Fits has already examined every element, so a list with a bad third entry is turned down
      // before this resize and the old contents stay. Elements beyond the new length are dropped.
      resize(p, list.size());
      for (std::size_t i = 0; i < list.size(); ++i) writeElement(p, i, list[i]);
      break;
    }
    case ValueKind::Record:
    case ValueKind::Event: return false;
  }
  return true;
}

}  // namespace engine
