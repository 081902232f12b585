#pragma once
// Registration of a type. Where it is written:
//   - a platform module registers all its types in one file,
//     platform/<module>/<module>_registration.cpp, so its type files stay
//     free of reflection; core's types (core does not see reflect) and
//     reflect's own are registered in platform/reflect/core_types.cpp;
//   - libs and game register each type next to it, in its .cpp.
// Always in the type's namespace:
//
//   QUORVEL_TYPE(Quorvel::MarketingSDK::Dummy::Ads::DummyAdPlatform,
//                "Quorvel.MarketingSDK.Dummy.Ads.DummyAdPlatform") {
//     type.Base<AdPlatformBase>().Constructor<MarketingSDK&, Settings&>();
//   }
//
//   QUORVEL_TYPE(Level, "Level") {
//     QUORVEL_FIELDS(type, levelType, camera, conversation);
//     type.Method("FinishLevel", &Level::FinishLevel);
//   }
//
//   QUORVEL_ENUM(Level::LevelType, "Level.LevelType", Audience, LegChallenge, CanRoll);
//
// The block receives `type`, a TypeBuilder<T>. Private members can be
// registered when the class declares QUORVEL_REFLECTED(T) (reflected.h).
// Component and asset types whose base is not given get Component or Asset
// as base; give the real base with Base<B>() so that subclass tests and
// inherited fields see it. Registration runs before main; the block must not
// depend on other types being registered already (references between types
// are resolved when looked up).

#include <cassert>
#include <cstdint>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"
#include "platform/reflect/asset.h"
#include "platform/reflect/reflected.h"
#include "platform/reflect/type_info.h"
#include "platform/reflect/type_registry.h"
#include "platform/reflect/value_type.h"
#include "platform/reflect/variant.h"

namespace engine {

namespace detail {

// How a method parameter of type P is filled from a Variant.
template <class P>
struct ParamTraits {
  using D = std::remove_cvref_t<P>;
  static constexpr bool kIsObjectPointer =
      std::is_pointer_v<D> && std::is_base_of_v<Object, std::remove_cv_t<std::remove_pointer_t<D>>>;
  static constexpr bool kIsObjectReference = std::is_reference_v<P> && std::is_base_of_v<Object, D>;
  static constexpr bool kSupported = kIsObjectPointer || kIsObjectReference ||
                                     std::is_same_v<D, std::string_view> ||
                                     (kIsScalarValue<D> && !std::is_base_of_v<Object, D>);

  static const ValueType* Type() {
    if constexpr (kIsObjectPointer) return &ValueType::Of<Ref<std::remove_cv_t<std::remove_pointer_t<D>>>>();
    else if constexpr (kIsObjectReference) return &ValueType::Of<Ref<D>>();
    else if constexpr (std::is_same_v<D, std::string_view>) return &ValueType::Of<std::string>();
    else return &ValueType::Of<D>();
  }
};

// One argument converted from a Variant, alive during the call.
template <class P>
struct ArgHolder {
  using Traits = ParamTraits<P>;
  using D = typename Traits::D;
  using Pointee = std::remove_cv_t<std::conditional_t<Traits::kIsObjectPointer, std::remove_pointer_t<D>, D>>;
  using Storage = std::conditional_t<Traits::kIsObjectPointer || Traits::kIsObjectReference, Pointee*,
                                     std::conditional_t<std::is_same_v<D, std::string_view>, std::string, D>>;
  Storage value{};

  bool Fill(const Variant& v) {
    if constexpr (Traits::kIsObjectPointer || Traits::kIsObjectReference) {
      if (v.IsNone()) return Traits::kIsObjectPointer;  // a null pointer; a reference needs an object
      if (v.kind() != Variant::Kind::Object) return false;
      Object* o = v.AsObject();
      if (!o) return Traits::kIsObjectPointer;  // the object has died: passed as null
      value = dynamic_cast<Pointee*>(o);
      return value != nullptr;
    } else {
      return ValueType::Of<Storage>().Write(&value, v);
    }
  }
  decltype(auto) Get() {
    if constexpr (Traits::kIsObjectReference) return static_cast<P>(*value);
    else if constexpr (Traits::kIsObjectPointer) return static_cast<D>(value);
    else if constexpr (std::is_same_v<D, std::string_view>) return std::string_view(value);
    else if constexpr (std::is_rvalue_reference_v<P>) return std::move(value);
    else return static_cast<Storage&>(value);
  }
};

template <class R>
const ValueType* ResultType() {
  using D = std::remove_cvref_t<R>;
  if constexpr (std::is_void_v<R>) return nullptr;
  else if constexpr (kIsScalarValue<D>) return &ValueType::Of<D>();
  else return nullptr;
}

template <class R>
void StoreResult(R&& r, Variant* out) {
  using D = std::remove_cvref_t<R>;
  if constexpr (kIsScalarValue<D>) {
    if (out) *out = ValueType::Of<D>().Read(&r);
  }
}

// Calls `f` with `argument` converted to the one parameter P (or with no
// argument); false when the argument does not fit.
template <class R, class... P, class F>
bool CallWith(F&& f, const Variant& argument, Variant* result) {
  if constexpr (sizeof...(P) == 0) {
    if (!argument.IsNone()) return false;
    if constexpr (std::is_void_v<R>) f();
    else StoreResult<R>(f(), result);
    return true;
  } else {
    ArgHolder<P...> holder;
    if (!holder.Fill(argument)) return false;
    if constexpr (std::is_void_v<R>) f(holder.Get());
    else StoreResult<R>(f(holder.Get()), result);
    return true;
  }
}

// Constructor parameter of type P taken from an erased argument.
template <class P>
struct CtorParam {
  using D = std::remove_cvref_t<P>;
  static constexpr bool kPointer = std::is_pointer_v<D>;
  using Pointee = std::remove_cv_t<std::conditional_t<kPointer, std::remove_pointer_t<D>, D>>;

  static Pointee* Resolve(const ConstructorArg& a) {
    if (a.type == typeid(Pointee)) return static_cast<Pointee*>(a.pointer);
    if constexpr (std::is_base_of_v<Object, Pointee>) {
      if (a.object) return dynamic_cast<Pointee*>(a.object);
    }
    return nullptr;
  }
  static bool Accepts(const ConstructorArg& a) { return Resolve(a) != nullptr; }
  static decltype(auto) Get(const ConstructorArg& a) {
    if constexpr (kPointer) return static_cast<D>(Resolve(a));
    else return static_cast<std::add_lvalue_reference_t<std::remove_reference_t<P>>>(*Resolve(a));
  }
};

template <class T, class... P, std::size_t... I>
void* ConstructWith(const ConstructorArg* args, std::index_sequence<I...>) {
  return new T(CtorParam<P>::Get(args[I])...);
}

// The base an engine object type gets when its registration names none.
template <class T>
using DefaultBase =
    std::conditional_t<std::is_same_v<T, Component> || std::is_same_v<T, Asset> || std::is_same_v<T, GameObject>,
                       Object,
                       std::conditional_t<std::is_same_v<T, Transform>, Component,
                                          std::conditional_t<std::is_base_of_v<Transform, T>, Transform,
                                                             std::conditional_t<std::is_base_of_v<Component, T>,
                                                                                Component,
                                                                                std::conditional_t<std::is_base_of_v<Asset, T>, Asset, Object>>>>>;

}  // namespace detail

template <class T>
class TypeBuilder {
 public:
  using Self = T;

  explicit TypeBuilder(TypeInfo& info) : _info(info) {}
  TypeInfo& info() { return _info; }

  // The base type; B must be a base class of T (registered anywhere).
  template <class B>
  TypeBuilder& Base() {
    static_assert(std::is_base_of_v<B, T> && !std::is_same_v<B, T>, "Base<B>: B must be a base class of T");
    _info._baseType = typeid(B);
    _info._base = nullptr;
    _info._upcast = [](void* p) -> void* { return static_cast<B*>(static_cast<T*>(p)); };
    return *this;
  }

  // A marker attribute (a registered type, usually an empty struct).
  template <class A>
  TypeBuilder& Attribute() {
    _info._attributeTypes.emplace_back(typeid(A));
    return *this;
  }

  // Marks the type as a static class: only static members, never constructed.
  TypeBuilder& StaticClass() {
    _info._isStaticClass = true;
    _info._constructors.clear();
    return *this;
  }

  // A constructor callable by name with arguments of these types (passed by
  // reference or pointer, never null; engine objects also match through a
  // subclass).
  template <class... P>
  TypeBuilder& Constructor() {
    static_assert(std::is_constructible_v<T, P...>, "Constructor<P...>: T has no such constructor");
    static_assert(!std::is_abstract_v<T>, "Constructor: an abstract type cannot be constructed");
    ConstructorInfo c;
    (c._parameters.emplace_back([](const ConstructorArg& a) { return detail::CtorParam<P>::Accepts(a); }), ...);
    c._construct = [](const ConstructorArg* args) -> void* {
      return detail::ConstructWith<T, P...>(args, std::index_sequence_for<P...>{});
    };
    _info._constructors.push_back(std::move(c));
    return *this;
  }

  // A public member variable.
  template <class C, class F>
  TypeBuilder& Field(std::string name, F C::*member) {
    static_assert(std::is_base_of_v<C, T>, "Field: the member must belong to T or a base of T");
    FieldInfo& f = NewField(std::move(name), ValueType::Of<std::remove_cv_t<F>>());
    f._writable = !std::is_const_v<F>;
    f._address = [member](void* self) -> void* {
      return const_cast<std::remove_cv_t<F>*>(&(static_cast<T*>(self)->*member));
    };
    return *this;
  }

  // A property read through `getter` and, when one is given, written
  // through `setter`. A setter may return std::string to refuse a value:
  // empty when it took the value, otherwise why not ("unknown shader
  // 'Quorvel/Lt'"); FieldInfo::SetValue then fails with that reason.
  template <class G, class S = std::nullptr_t>
  TypeBuilder& Property(std::string name, G getter, S setter = nullptr) {
    using R = std::remove_cvref_t<std::invoke_result_t<G, const T&>>;
    FieldInfo& f = NewField(std::move(name), ValueType::Of<R>());
    f._get = [getter](const void* self) {
      R value = std::invoke(getter, *static_cast<const T*>(self));
      return ValueType::Of<R>().Read(&value);
    };
    if constexpr (std::is_null_pointer_v<S>) {
      f._writable = false;
    } else {
      f._set = [setter](void* self, const Variant& v, std::string* refusal) {
        R value{};
        if (!ValueType::Of<R>().Write(&value, v)) return false;
        using Result = std::invoke_result_t<S, T&, R>;
        if constexpr (std::is_same_v<Result, std::string>) {
          std::string why = std::invoke(setter, *static_cast<T*>(self), std::move(value));
          if (why.empty()) return true;
          if (refusal) *refusal = std::move(why);
          return false;
        } else {
          std::invoke(setter, *static_cast<T*>(self), std::move(value));
          return true;
        }
      };
    }
    return *this;
  }

  // A public static variable of T.
  template <class F>
  TypeBuilder& StaticField(std::string name, F* variable) {
    FieldInfo& f = NewStatic(std::move(name), ValueType::Of<std::remove_cv_t<F>>());
    f._writable = !std::is_const_v<F>;
    f._staticAddress = const_cast<std::remove_cv_t<F>*>(variable);
    return *this;
  }

  // A public method with no parameter or one parameter (bool, int, float,
  // a string, an enum or an engine object by pointer, reference or Ref).
  template <class R, class C, class... P>
  TypeBuilder& Method(std::string name, R (C::*method)(P...)) {
    return AddMethod<R, C, P...>(std::move(name), method);
  }
  template <class R, class C, class... P>
  TypeBuilder& Method(std::string name, R (C::*method)(P...) const) {
    return AddMethod<R, C, P...>(std::move(name), method);
  }
  template <class R, class... P>
  TypeBuilder& StaticMethod(std::string name, R (*function)(P...)) {
    CheckParameters<P...>();
    MethodInfo& m = NewMethod<R, P...>(std::move(name), true);
    m._call = [function](void*, const Variant& arg, Variant* result) {
      return detail::CallWith<R, P...>([function](auto&&... a) -> R { return function(std::forward<decltype(a)>(a)...); },
                                       arg, result);
    };
    return *this;
  }

  // Marks the field registered last as a secret (FieldInfo::isSecret):
  //   type.Field("SdkKey", &Settings::SdkKey).Secret();
  TypeBuilder& Secret() {
    assert(_lastField && "Secret: register the field first");
    _lastField->_secret = true;
    return *this;
  }

  // Marks the field registered last as required: a data file that builds
  // the type (a component, a settings asset or a record inside one) and
  // leaves it out, or writes null, is refused with the field named:
  //   type.Field("gameManager", &UIManager::gameManager).Required();
  //   levels/x.json: object 'Level/UI', field 'UIManager.gameManager': missing (a required field)
  // Objects made in code are not checked.
  TypeBuilder& Required() {
    assert(_lastField && "Required: register the field first");
    _lastField->_required = true;
    return *this;
  }

  // The unit of the field registered last, for the type catalogue:
  //   type.Field("loopDuration", &HandController::loopDuration).Unit("s");
  TypeBuilder& Unit(std::string unit) {
    assert(_lastField && "Unit: register the field first");
    _lastField->_unit = std::move(unit);
    return *this;
  }

  // The same for the field `name` registered earlier on T (after a
  // QUORVEL_FIELDS list): type.UnitOf("moveTime", "s").
  TypeBuilder& UnitOf(std::string_view name, std::string unit) {
    for (FieldInfo& f : _info._fields)
      if (f._name == name) {
        f._unit = std::move(unit);
        return *this;
      }
    assert(false && "UnitOf: no such field");
    return *this;
  }

  // Marks the list field registered last: an element naming an asset that
  // cannot be loaded (missing or bad) is left out of the list, with one
  // error line, instead of refusing the whole file. Paths inside the file
  // stay errors.
  //   type.Field("levels", &GameplayController::levels).OmitUnloadable();
  TypeBuilder& OmitUnloadable() {
    assert(_lastField && "OmitUnloadable: register the field first");
    assert(_lastField->_type->kind == ValueKind::List && _lastField->_type->element->kind == ValueKind::ObjectRef &&
           "OmitUnloadable: the field must be a list of references");
    _lastField->_omitUnloadable = true;
    return *this;
  }

  // Enums: one named value.
  TypeBuilder& Value(std::string name, T value) {
    static_assert(std::is_enum_v<T>, "Value: T must be an enum");
    _info._enumValues.push_back({std::move(name), static_cast<std::int64_t>(value)});
    return *this;
  }

 private:
  template <class... P>
  static constexpr void CheckParameters() {
    static_assert(sizeof...(P) <= 1, "methods called by name take no parameter or one");
    static_assert((detail::ParamTraits<P>::kSupported && ...),
                  "parameter must be bool, int, float, a string, an enum or an engine object");
  }

  template <class R, class C, class... P, class M>
  TypeBuilder& AddMethod(std::string name, M method) {
    static_assert(std::is_base_of_v<C, T>, "Method: the method must belong to T or a base of T");
    CheckParameters<P...>();
    MethodInfo& m = NewMethod<R, P...>(std::move(name), false);
    m._call = [method](void* self, const Variant& arg, Variant* result) {
      T* target = static_cast<T*>(self);
      return detail::CallWith<R, P...>(
          [target, method](auto&&... a) -> R { return (target->*method)(std::forward<decltype(a)>(a)...); }, arg,
          result);
    };
    return *this;
  }

  FieldInfo& NewField(std::string name, const ValueType& type) {
    FieldInfo& f = _info._fields.emplace_back();
    f._name = std::move(name);
    f._type = &type;
    f._declaringType = &_info;
    _lastField = &f;
    return f;
  }
  FieldInfo& NewStatic(std::string name, const ValueType& type) {
    FieldInfo& f = _info._staticFields.emplace_back();
    f._name = std::move(name);
    f._type = &type;
    f._declaringType = &_info;
    f._isStatic = true;
    _lastField = &f;
    return f;
  }
  template <class R, class... P>
  MethodInfo& NewMethod(std::string name, bool isStatic) {
    MethodInfo& m = _info._methods.emplace_back();
    m._name = std::move(name);
    m._declaringType = &_info;
    m._isStatic = isStatic;
    if constexpr (sizeof...(P) == 1) m._parameter = (detail::ParamTraits<P>::Type(), ...);
    m._result = detail::ResultType<R>();
    return m;
  }

  TypeInfo& _info;
  FieldInfo* _lastField = nullptr;
};

// Registers T under `fullName` and runs its registration block. Used
// through QUORVEL_TYPE.
template <class T>
struct Registrar {
  Registrar(const char* fullName, void (*build)(TypeBuilder<T>&)) {
    TypeInfo& info = TypeRegistry::Add(fullName, typeid(T));
    TypeBuilder<T> builder(info);
    info._isAbstract = std::is_abstract_v<T>;
    info._isEnum = std::is_enum_v<T>;
    if constexpr (std::is_class_v<T>) {
      info._hasVirtualDestructor = std::has_virtual_destructor_v<T>;
      info._destroy = [](void* p) { delete static_cast<T*>(p); };
    }
    if constexpr (std::is_base_of_v<Object, T>) {
      info._isObject = true;
      info._isComponent = std::is_base_of_v<Component, T>;
      info._isAsset = std::is_base_of_v<Asset, T>;
      info._isInstance = [](const Object& o) {
        if constexpr (std::is_same_v<T, Object>) return true;
        else return dynamic_cast<const T*>(&o) != nullptr;
      };
      info._fromObject = [](Object* o) -> void* { return o ? dynamic_cast<T*>(o) : nullptr; };
      info._toObject = [](void* p) -> Object* { return static_cast<T*>(p); };
      if constexpr (!std::is_same_v<T, Object>) builder.template Base<detail::DefaultBase<T>>();
      if constexpr (std::is_base_of_v<Component, T> && !std::is_same_v<Component, T> && !std::is_abstract_v<T> &&
                    std::is_default_constructible_v<T>)
        info._addTo = [](GameObject& go) -> Component* { return &go.AddComponent<T>(); };
    }
    if constexpr (std::is_class_v<T> && !std::is_abstract_v<T> && std::is_default_constructible_v<T> &&
                  !std::is_base_of_v<Component, T> && !std::is_same_v<T, GameObject> &&
                  !std::is_same_v<T, Object>)
      builder.template Constructor<>();
    build(builder);
  }
};

}  // namespace engine

#define QUORVEL_CONCAT_INNER(a, b) a##b
#define QUORVEL_CONCAT(a, b) QUORVEL_CONCAT_INNER(a, b)

// Registers type T under the full dotted name `fullName`; the block that
// follows receives `type`, a TypeBuilder<T>&. Write it in T's namespace.
#define QUORVEL_TYPE(T, fullName)                                                                   \
  void ReflectType(::engine::TypeBuilder<T>& type);                                                 \
  static const ::engine::Registrar<T> QUORVEL_CONCAT(quorvelRegistrar_, __COUNTER__){fullName, &ReflectType}; \
  void ReflectType([[maybe_unused]] ::engine::TypeBuilder<T>& type)

// Helpers for lists of names.
#define QUORVEL_PARENS ()
#define QUORVEL_EXPAND(...) QUORVEL_EXPAND4(QUORVEL_EXPAND4(QUORVEL_EXPAND4(QUORVEL_EXPAND4(__VA_ARGS__))))
#define QUORVEL_EXPAND4(...) QUORVEL_EXPAND3(QUORVEL_EXPAND3(QUORVEL_EXPAND3(QUORVEL_EXPAND3(__VA_ARGS__))))
#define QUORVEL_EXPAND3(...) QUORVEL_EXPAND2(QUORVEL_EXPAND2(QUORVEL_EXPAND2(QUORVEL_EXPAND2(__VA_ARGS__))))
#define QUORVEL_EXPAND2(...) QUORVEL_EXPAND1(QUORVEL_EXPAND1(QUORVEL_EXPAND1(QUORVEL_EXPAND1(__VA_ARGS__))))
#define QUORVEL_EXPAND1(...) __VA_ARGS__
#define QUORVEL_FOR_EACH(macro, arg, ...) \
  __VA_OPT__(QUORVEL_EXPAND(QUORVEL_FOR_EACH_HELPER(macro, arg, __VA_ARGS__)))
#define QUORVEL_FOR_EACH_HELPER(macro, arg, a1, ...) \
  macro(arg, a1) __VA_OPT__(QUORVEL_FOR_EACH_AGAIN QUORVEL_PARENS(macro, arg, __VA_ARGS__))
#define QUORVEL_FOR_EACH_AGAIN() QUORVEL_FOR_EACH_HELPER

#define QUORVEL_FIELD_ONE(builder, member) \
  (builder).Field(#member, &std::remove_reference_t<decltype(builder)>::Self::member);

// Registers public member variables under their own names:
// QUORVEL_FIELDS(type, levelType, camera, conversation);
#define QUORVEL_FIELDS(builder, ...) QUORVEL_FOR_EACH(QUORVEL_FIELD_ONE, builder, __VA_ARGS__) static_assert(true)

#define QUORVEL_REQUIRED_FIELD_ONE(builder, member) \
  (builder).Field(#member, &std::remove_reference_t<decltype(builder)>::Self::member).Required();

// Registers public member variables that every data file must set
// (TypeBuilder::Required): QUORVEL_REQUIRED_FIELDS(type, gameManager);
#define QUORVEL_REQUIRED_FIELDS(builder, ...) \
  QUORVEL_FOR_EACH(QUORVEL_REQUIRED_FIELD_ONE, builder, __VA_ARGS__) static_assert(true)

#define QUORVEL_ENUM_ONE(builder, value) \
  (builder).Value(#value, std::remove_reference_t<decltype(builder)>::Self::value);

// Registers an enum with its named values (a name is written in data files
// and read back by name).
#define QUORVEL_ENUM(E, fullName, ...) \
  QUORVEL_TYPE(E, fullName) { QUORVEL_FOR_EACH(QUORVEL_ENUM_ONE, type, __VA_ARGS__) }
