#pragma once
// TypeRegistry: every registered type of the system, in registration
// order, by full dotted name ("Quorvel.MarketingSDK.Dummy.Ads.DummyAdPlatform",
// "GameManager") and by C++ type. Types register themselves next to their
// definition with QUORVEL_TYPE (type_builder.h) before main runs.
//
// Registrations in a static library reach the program only when their object
// file is linked; a program that finds types by name links its modules whole
// (see the module CMake helpers). Main thread only after start-up.

#include <memory>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/reflect/type_info.h"

namespace engine {

class TypeRegistry {
 public:
  // The type with this exact full name, or nullptr.
  static const TypeInfo* Find(std::string_view fullName);
  // The type whose full name is `name`, or else the one type whose last
  // segment is `name`; nullptr when none or several match (`ambiguous`
  // then says so).
  static const TypeInfo* FindByShortName(std::string_view name, bool* ambiguous = nullptr);
  static const TypeInfo* Find(std::type_index cppType);
  template <class T>
  static const TypeInfo* Of() { return Find(std::type_index(typeid(T))); }

  // Every registered type, in registration order.
  static std::vector<const TypeInfo*> All();
  // Every type deriving (directly or not) from `base`, in registration order.
  static std::vector<const TypeInfo*> InheritedTypes(const TypeInfo& base);
  // Every static class carrying `attribute` (inherited attributes included).
  static std::vector<const TypeInfo*> StaticTypesWithAttribute(const TypeInfo& attribute);

  // Constructs the type named `fullName` with the constructor that fits
  // `args`, as a T. Empty when the name is unknown or no constructor fits.
  // A type that is not a T is program misuse: an error line and empty.
  template <class T, class... A>
  static std::unique_ptr<T> Create(std::string_view fullName, A&&... args) {
    return CreateOrFallback<T>(fullName, std::string_view{}, std::forward<A>(args)...);
  }
  // The same, but when no type is named `fullName` and `fallbackFullName`
  // is not empty, the fallback type is constructed.
  template <class T, class... A>
  static std::unique_ptr<T> CreateOrFallback(std::string_view fullName, std::string_view fallbackFullName,
                                             A&&... args);

  // Registration plumbing (Registrar): a new type entry. Asserts on a
  // duplicate full name or C++ type.
  static TypeInfo& Add(std::string fullName, std::type_index cppType);

 private:
  static void* CreateErased(const TypeInfo& type, const TypeInfo& as, const ConstructorArg* args, std::size_t count);
};

namespace detail {

template <class A>
ConstructorArg MakeConstructorArg(A&& arg) {
  using D = std::remove_cvref_t<A>;
  ConstructorArg out;
  if constexpr (std::is_pointer_v<D>) {
    using P = std::remove_cv_t<std::remove_pointer_t<D>>;
    out.type = typeid(P);
    out.pointer = const_cast<P*>(arg);
    if constexpr (std::is_base_of_v<Object, P>) out.object = const_cast<P*>(arg);
  } else {
    out.type = typeid(D);
    out.pointer = const_cast<D*>(&arg);
    if constexpr (std::is_base_of_v<Object, D>) out.object = const_cast<D*>(&arg);
  }
  return out;
}

}  // namespace detail

template <class T, class... A>
std::unique_ptr<T> TypeRegistry::CreateOrFallback(std::string_view fullName, std::string_view fallbackFullName,
                                                  A&&... args) {
  const TypeInfo* type = Find(fullName);
  if (!type && !fallbackFullName.empty()) type = Find(fallbackFullName);
  const TypeInfo* as = Of<T>();
  if (!type) return nullptr;
  if (!as) {
    Debug::LogError("TypeRegistry::Create: the result type is not registered");
    return nullptr;
  }
  ConstructorArg erased[sizeof...(A) + 1] = {detail::MakeConstructorArg(std::forward<A>(args))...};
  return std::unique_ptr<T>(static_cast<T*>(CreateErased(*type, *as, erased, sizeof...(A))));
}

template <class T>
InstancePtr InstancePtr::Of(T& object) {
  if constexpr (std::is_base_of_v<Object, T>) return OfObject(const_cast<std::remove_cv_t<T>&>(object));
  const TypeInfo* type = TypeRegistry::Of<std::remove_cv_t<T>>();
  if (!type) return {};
  return {const_cast<std::remove_cv_t<T>*>(&object), type};
}

}  // namespace engine
