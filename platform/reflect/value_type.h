#pragma once
// ValueType: what the type registry knows of the C++ type of a field, a
// property or a method parameter, and how to read and write a value of it
// through a Variant without knowing the type at compile time.
//
// Supported field types: bool, int, std::int64_t, float, double,
// std::string, enums (registered with QUORVEL_ENUM), Vector2, Vector3,
// Vector4, Quaternion, Color, Ref<T> to a GameObject, a component or an
// asset, std::vector of any of these, DesignerEvent, and registered record
// types (plain structs whose fields are registered in turn).

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"
#include "platform/reflect/variant.h"

namespace engine {

class TypeInfo;
class DesignerEvent;
class GameObject;

enum class ValueKind : std::uint8_t {
  Bool, Int, Long, Float, Double, String, Enum,
  Vector2, Vector3, Vector4, Quaternion, Color,
  ObjectRef,  // Ref<T>
  List,       // std::vector<T>
  Record,     // a registered struct, held by value
  Event,      // DesignerEvent
};

// What a Ref field points at: decides how a data file may name its target.
enum class RefTarget : std::uint8_t { GameObject, Component, Asset, Other };

struct ValueType {
  ValueKind kind = ValueKind::Bool;
  // The C++ type: for Enum and Record the registered type, for ObjectRef the
  // referenced type, for List the list itself.
  std::type_index cppType = typeid(void);
  const char* cppName = "";

  // List: element type and access. `at` is nullptr for std::vector<bool>;
  // elements are then reached through readElement/writeElement only.
  const ValueType* element = nullptr;
  std::size_t (*size)(const void* list) = nullptr;
  void (*resize)(void* list, std::size_t count) = nullptr;
  // Removes the element at `index`; the later ones move down by one.
  void (*erase)(void* list, std::size_t index) = nullptr;
  void* (*at)(void* list, std::size_t index) = nullptr;
  bool (*readElement)(const void* list, std::size_t index, Variant& out) = nullptr;
  bool (*writeElement)(void* list, std::size_t index, const Variant& value) = nullptr;

  // ObjectRef: what it may point at and how to set it.
  RefTarget refTarget = RefTarget::Other;
  Object* (*getRef)(const void* ref) = nullptr;
  // Points the ref at `object`; false (ref left as it was) when `object`
  // is not of the referenced type. nullptr clears the ref.
  bool (*setRef)(void* ref, Object* object) = nullptr;
  bool (*accepts)(const Object* object) = nullptr;

  // Enum: the value as its underlying integer, and the range of that
  // integer's type (integers outside it do not fit).
  std::int64_t (*getEnum)(const void* value) = nullptr;
  void (*setEnum)(void* value, std::int64_t v) = nullptr;
  std::int64_t enumMin = 0, enumMax = 0;

  // Registered type behind Enum, Record and ObjectRef (looked up on use, so
  // registration order does not matter); nullptr when it is not registered.
  const TypeInfo* Type() const;
  // "float", "list of Question", "Transform reference", "enum Level.LevelType".
  std::string Name() const;
  bool IsScalar() const { return kind != ValueKind::List && kind != ValueKind::Record && kind != ValueKind::Event; }

  // Reads the value at `address` (None for records and events).
  Variant Read(const void* address) const;
  // Writes `value` to `address` when it fits the type (integers into
  // floats, a name or an integer into an enum, None into a ref, a list
  // into a list whose every element fits); false, with `address`
  // untouched, otherwise. Numbers fit only within the range of the type:
  // int, float (a finite real beyond it does not fit; infinities and NaN
  // do) and an enum's underlying integer.
  bool Write(void* address, const Variant& value) const;
  bool Fits(const Variant& value) const;

  template <class T>
  static const ValueType& Of();
};

namespace detail {

template <class T> struct IsRef : std::false_type {};
template <class U> struct IsRef<Ref<U>> : std::true_type { using Target = U; };
template <class T> struct IsVector : std::false_type {};
template <class E, class A> struct IsVector<std::vector<E, A>> : std::true_type { using Element = E; };

std::string DemangledName(const char* name);

template <class T>
constexpr bool kIsValueClass = std::is_same_v<T, Vector2> || std::is_same_v<T, Vector3> ||
                               std::is_same_v<T, Vector4> || std::is_same_v<T, Quaternion> ||
                               std::is_same_v<T, Color>;

// True for the types a Variant can carry as a single value (method
// parameters and results).
template <class T>
constexpr bool kIsScalarValue = std::is_same_v<T, bool> || std::is_same_v<T, int> ||
                                std::is_same_v<T, std::int64_t> || std::is_same_v<T, float> ||
                                std::is_same_v<T, double> || std::is_same_v<T, std::string> ||
                                std::is_enum_v<T> || kIsValueClass<T> || IsRef<T>::value;

template <class T>
ValueType MakeValueType() {
  ValueType t;
  t.cppType = typeid(T);
  t.cppName = typeid(T).name();
  if constexpr (std::is_same_v<T, bool>) {
    t.kind = ValueKind::Bool;
  } else if constexpr (std::is_same_v<T, int>) {
    t.kind = ValueKind::Int;
  } else if constexpr (std::is_same_v<T, std::int64_t>) {
    t.kind = ValueKind::Long;
  } else if constexpr (std::is_same_v<T, float>) {
    t.kind = ValueKind::Float;
  } else if constexpr (std::is_same_v<T, double>) {
    t.kind = ValueKind::Double;
  } else if constexpr (std::is_same_v<T, std::string>) {
    t.kind = ValueKind::String;
  } else if constexpr (std::is_enum_v<T>) {
    t.kind = ValueKind::Enum;
    t.getEnum = [](const void* p) { return static_cast<std::int64_t>(*static_cast<const T*>(p)); };
    t.setEnum = [](void* p, std::int64_t v) { *static_cast<T*>(p) = static_cast<T>(v); };
    using U = std::underlying_type_t<T>;
    t.enumMin = static_cast<std::int64_t>(std::numeric_limits<U>::min());
    if constexpr (std::is_unsigned_v<U> && sizeof(U) >= sizeof(std::int64_t))
      t.enumMax = std::numeric_limits<std::int64_t>::max();
    else
      t.enumMax = static_cast<std::int64_t>(std::numeric_limits<U>::max());
  } else if constexpr (std::is_same_v<T, Vector2>) {
    t.kind = ValueKind::Vector2;
  } else if constexpr (std::is_same_v<T, Vector3>) {
    t.kind = ValueKind::Vector3;
  } else if constexpr (std::is_same_v<T, Vector4>) {
    t.kind = ValueKind::Vector4;
  } else if constexpr (std::is_same_v<T, Quaternion>) {
    t.kind = ValueKind::Quaternion;
  } else if constexpr (std::is_same_v<T, Color>) {
    t.kind = ValueKind::Color;
  } else if constexpr (IsRef<T>::value) {
    using U = typename IsRef<T>::Target;
    t.kind = ValueKind::ObjectRef;
    t.cppType = typeid(U);
    t.cppName = typeid(U).name();
    if constexpr (std::is_same_v<U, GameObject>) t.refTarget = RefTarget::GameObject;
    else if constexpr (std::is_base_of_v<Component, U>) t.refTarget = RefTarget::Component;
    else t.refTarget = RefTarget::Other;  // assets are told apart through the registry
    t.getRef = [](const void* p) -> Object* { return static_cast<const Ref<U>*>(p)->Get(); };
    t.setRef = [](void* p, Object* o) {
      if (!o) {
        static_cast<Ref<U>*>(p)->Reset();
        return true;
      }
      U* u = dynamic_cast<U*>(o);
      if (!u) return false;
      *static_cast<Ref<U>*>(p) = Ref<U>(u);
      return true;
    };
    t.accepts = [](const Object* o) { return o && dynamic_cast<const U*>(o) != nullptr; };
  } else if constexpr (IsVector<T>::value) {
    using E = typename IsVector<T>::Element;
    t.kind = ValueKind::List;
    t.element = &ValueType::Of<E>();
    t.size = [](const void* p) { return static_cast<const T*>(p)->size(); };
    t.resize = [](void* p, std::size_t n) { static_cast<T*>(p)->resize(n); };
    t.erase = [](void* p, std::size_t i) {
      auto& list = *static_cast<T*>(p);
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    };
    if constexpr (std::is_same_v<E, bool>) {
      t.readElement = [](const void* p, std::size_t i, Variant& out) {
        out = Variant(static_cast<bool>((*static_cast<const T*>(p))[i]));
        return true;
      };
      t.writeElement = [](void* p, std::size_t i, const Variant& v) {
        auto b = v.AsBool();
        if (!b) return false;
        (*static_cast<T*>(p))[i] = *b;
        return true;
      };
    } else {
      t.at = [](void* p, std::size_t i) -> void* { return &(*static_cast<T*>(p))[i]; };
      t.readElement = [](const void* p, std::size_t i, Variant& out) {
        out = ValueType::Of<E>().Read(&(*static_cast<const T*>(p))[i]);
        return true;
      };
      t.writeElement = [](void* p, std::size_t i, const Variant& v) {
        return ValueType::Of<E>().Write(&(*static_cast<T*>(p))[i], v);
      };
    }
  } else if constexpr (std::is_same_v<T, DesignerEvent>) {
    t.kind = ValueKind::Event;
  } else {
    static_assert(std::is_class_v<T> && !std::is_pointer_v<T>,
                  "type not supported by the type registry: use bool, int, int64_t, float, double, std::string, "
                  "an enum, Vector2/3/4, Quaternion, Color, Ref<T>, std::vector of these, DesignerEvent or a "
                  "registered record type");
    static_assert(!std::is_base_of_v<Object, T>,
                  "engine objects are referred to by Ref<T>, never held by value in a field");
    t.kind = ValueKind::Record;
  }
  return t;
}

}  // namespace detail

template <class T>
const ValueType& ValueType::Of() {
  static const ValueType type = detail::MakeValueType<T>();
  return type;
}

}  // namespace engine
