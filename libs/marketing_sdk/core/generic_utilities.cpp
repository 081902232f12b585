/*
 * Finds registered types by their bases and strips whitespace from text, keeping no state of its
 * own.
 */
#include "libs/marketing_sdk/core/generic_utilities.h"

#include <cctype>

namespace Quorvel::MarketingSDK::Core {

std::vector<const engine::TypeInfo*> GenericUtilities::GetInheritedClassTypes(const engine::TypeInfo& baseType) {
  return engine::TypeRegistry::InheritedTypes(baseType);
}

std::vector<const engine::TypeInfo*> GenericUtilities::GetInheritedClassTypes(
    const std::vector<const engine::TypeInfo*>& baseTypes) {
  std::vector<const engine::TypeInfo*> out;
  // The registry is the outer loop, so results follow registration order, not the order of
  // `baseTypes`; null bases are skipped.
  for (const engine::TypeInfo* type : engine::TypeRegistry::All())
    for (const engine::TypeInfo* base : baseTypes)
      if (base && type->IsSubclassOf(*base)) out.push_back(type);
  return out;
}

std::string GenericUtilities::RemoveWhitespace(std::string_view input) {
  std::string out;
  out.reserve(input.size());
  // std::isspace is undefined for negative values, hence the cast to unsigned char for bytes above
  // 127.
  for (char c : input)
    if (!std::isspace(static_cast<unsigned char>(c))) out += c;
  return out;
}

}  // namespace Quorvel::MarketingSDK::Core
