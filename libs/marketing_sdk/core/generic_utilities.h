#pragma once
// GenericUtilities: the SDK's reflection helpers. Types are looked up in the
// engine's type registry by full dotted name, in registration order.

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/reflect/type_registry.h"

namespace Quorvel::MarketingSDK::Core {

class GenericUtilities {
 public:
  // A new T built from the type named `typeFullName` with the constructor
  // taking `constructorParameters`; when no type has that name and
  // `fallbackTypeFullName` is not empty, from the fallback type (no
  // message). nullptr when neither exists or no constructor fits; a type
  // that is not a T is an error line and nullptr.
  template <class T, class... A>
  static std::unique_ptr<T> CreateInstanceFromTypeName(std::string_view typeFullName,
                                                       std::string_view fallbackTypeFullName,
                                                       A&&... constructorParameters) {
    return engine::TypeRegistry::CreateOrFallback<T>(typeFullName, fallbackTypeFullName,
                                                     std::forward<A>(constructorParameters)...);
  }

  // Every registered type deriving, directly or not, from `baseType`; with
  // several bases a type is listed once per base it derives from.
  static std::vector<const engine::TypeInfo*> GetInheritedClassTypes(const engine::TypeInfo& baseType);
  static std::vector<const engine::TypeInfo*> GetInheritedClassTypes(
      const std::vector<const engine::TypeInfo*>& baseTypes);

  // `input` without any whitespace character (inner ones included).
  static std::string RemoveWhitespace(std::string_view input);
};

}  // namespace Quorvel::MarketingSDK::Core
