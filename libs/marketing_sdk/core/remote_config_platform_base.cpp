/*
 * Turns the static fields of marked classes into a table of keys and defaults, and converts list
 * fields to and from a single line of text. Reflection supplies the fields: RemoteFields finds the
 * marked classes, and GetDefaultValuesDictionary reads each field's current value.
 * GetArrayDefaultData and ParseArrayData share the separator and the set of supported element
 * kinds, so a change to either must suit both. The functions keep no state of their own, and
 * unreadable numbers become 0 instead of raising an error.
 */
#include "libs/marketing_sdk/core/remote_config_platform_base.h"

#include <cfloat>
#include <charconv>
#include <cstdlib>
#include <cstdio>
#include <cmath>
#include <cstdint>

#include "libs/marketing_sdk/core/generic_utilities.h"
#include "libs/marketing_sdk/core/remote_config_definition_class_attribute.h"
#include "libs/marketing_sdk/core/sdk_log.h"
#include "platform/reflect/type_registry.h"
#include "platform/reflect/value_type.h"

namespace Quorvel::MarketingSDK::Core {
namespace {

using engine::ValueKind;
using engine::Variant;

std::string_view Trim(std::string_view s) {
  const char* space = " \t\n\r\f\v";
  const auto first = s.find_first_not_of(space);
  // Text that is empty or all whitespace ends here, so the find_last_not_of below always has a
  // character to find.
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(space) - first + 1);
}

std::string FloatText(double v) {
  char buffer[64];
#ifdef __EMSCRIPTEN__
  // The web's C++ library has no floating-point to_chars: the shortest
  // %g text that reads back as the same float.
  const float f = static_cast<float>(v);
  // Nine significant digits are enough to tell any two floats apart, so the loop finds an exact
  // match by its last pass for every finite value.
  for (int digits = 1; digits <= 9; ++digits) {
    std::snprintf(buffer, sizeof buffer, "%.*g", digits, static_cast<double>(f));
    if (std::strtof(buffer, nullptr) == f) break;
  }
  return buffer;
#else
  // The cast to float comes first so that the shortest text is that of the float: 0.1f widened to
  // double is 0.10000000149..., yet this writes "0.1".
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(v));
  return ec == std::errc() ? std::string(buffer, end) : std::string("0");
#endif
}

std::int64_t ParseInteger(std::string_view piece) {
  // Whitespace inside the piece goes too, so "1 000" reads as 1000.
  const std::string digits = GenericUtilities::RemoveWhitespace(piece);
  std::int64_t value = 0;
  const char* begin = digits.data();
  // from_chars does not accept a leading plus sign, so it is stepped over: "+12" is read from the
  // "1".
  if (!digits.empty() && digits[0] == '+') ++begin;
  // The error code can be ignored because from_chars leaves value untouched when nothing parses or
  // the number overflows, so the 0 set above is the result.
  std::from_chars(begin, digits.data() + digits.size(), value);
  return value;
}

double ParseReal(std::string_view piece) {
  const std::string digits = GenericUtilities::RemoveWhitespace(piece);
  double value = 0;
  const char* begin = digits.data();
  if (!digits.empty() && digits[0] == '+') ++begin;
#ifdef __EMSCRIPTEN__
  // No floating-point from_chars in the web's C++ library; hexadecimal and
  // named values, which it would not read, stay 0.
  if (digits.find_first_of("xXnNiI") == std::string::npos) value = std::strtod(begin, nullptr);
#else
  std::from_chars(begin, digits.data() + digits.size(), value);
#endif
  // Float fields hold it: NaN, infinities and values beyond a float read as 0.
  if (!std::isfinite(value) || std::fabs(value) > FLT_MAX) return 0;
  return value;
}

bool SupportedElement(ValueKind kind) {
  return kind == ValueKind::Bool || kind == ValueKind::Int || kind == ValueKind::Float || kind == ValueKind::String;
}

}  // namespace

std::vector<const engine::TypeInfo*> RemoteConfigPlatformBase::GetStaticTypesWithAttribute(
    const engine::TypeInfo& attributeType) {
  return engine::TypeRegistry::StaticTypesWithAttribute(attributeType);
}

std::vector<const engine::FieldInfo*> RemoteConfigPlatformBase::RemoteFields() {
  std::vector<const engine::FieldInfo*> fields;
  const engine::TypeInfo* marker = engine::TypeRegistry::Of<RemoteConfigDefinitionClassAttribute>();
  // Without a registered marker no class can carry it, so the list is empty and callers simply
  // find no fields.
  if (!marker) return fields;
  for (const engine::TypeInfo* type : GetStaticTypesWithAttribute(*marker))
    for (const engine::FieldInfo* field : type->staticFields()) fields.push_back(field);
  return fields;
}

RemoteDefaults RemoteConfigPlatformBase::GetDefaultValuesDictionary(
    const std::vector<const engine::FieldInfo*>& fieldInfos) {
  RemoteDefaults table;
  for (const engine::FieldInfo* field : fieldInfos) {
    if (!field) continue;
    bool duplicate = false;
    // The table is a vector, searched linearly, so that the entries stay in field order. When two
    // classes both have a field of the same name, the class that comes first supplies the default.
    for (const auto& entry : table) duplicate = duplicate || entry.first == field->name();
    if (duplicate) {
      SDKLog::Error("Remote config has duplicate field named -> " + field->name(), "GetDefaultValuesDictionary");
      continue;
    }
    const engine::ValueType& type = field->type();
    Variant value;
    if (type.kind == ValueKind::List) {
      value = GetArrayDefaultData(*field);
    } else if (type.kind == ValueKind::Bool) {
      // A bool is stored as an integer, so a reader of the table must expect 1 or 0 for it and not
      // a Bool variant.
      value = static_cast<std::int64_t>(field->GetValue().AsBool().value_or(false) ? 1 : 0);
    } else if (type.kind == ValueKind::String) {
      const Variant v = field->GetValue();
      // A value that holds no string becomes empty text, so the entry is a string in either case.
      value = v.AsString() ? *v.AsString() : std::string();
    } else {
      value = field->GetValue();
    }
    table.emplace_back(field->name(), std::move(value));
  }
  return table;
}

std::string RemoteConfigPlatformBase::GetArrayDefaultData(const engine::FieldInfo& fieldInfo) {
  const engine::ValueType& type = fieldInfo.type();
  // An unsupported field gives the same empty text as an empty list; the result alone does not
  // tell them apart.
  if (type.kind != ValueKind::List || !type.element || !SupportedElement(type.element->kind)) return {};
  const void* list = fieldInfo.Address();
  if (!list) return {};
  std::string text;
  const std::size_t count = type.size(list);
  for (std::size_t i = 0; i < count; ++i) {
    Variant element;
    if (!type.readElement(list, i, element)) continue;
    // The separator goes before each element but the first, so none trails: true, false, true
    // becomes "1_0_1".
    if (i > 0) text += ArraySeperatorChar;
    switch (type.element->kind) {
      case ValueKind::Bool: text += element.AsBool().value_or(false) ? "1" : "0"; break;
      case ValueKind::Int: text += std::to_string(element.AsInteger().value_or(0)); break;
      case ValueKind::Float: text += FloatText(element.AsReal().value_or(0)); break;
      default: text += Trim(element.AsString() ? *element.AsString() : std::string()); break;
    }
  }
  return text;
}

Variant RemoteConfigPlatformBase::ParseArrayData(const engine::FieldInfo& fieldInfo, std::string_view arrayData) {
  const engine::ValueType& type = fieldInfo.type();
  // None marks a field that cannot be parsed, which differs from the empty list returned below for
  // empty text. ValueFor passes it on, and ApplyDocument then keeps the default.
  if (type.kind != ValueKind::List || !type.element || !SupportedElement(type.element->kind)) return {};
  std::vector<Variant> elements;
  // Without this early return the loop would see one empty piece and produce a list with one
  // element.
  if (arrayData.empty()) return Variant(std::move(elements));
  std::size_t start = 0;
  while (true) {
    const std::size_t end = arrayData.find(ArraySeperatorChar, start);
    // For an int list, "3_x_5" gives the pieces "3", "x" and "5" and so 3, 0 and 5. Empty pieces
    // count as well: "7_" gives 7 and 0, because the text after the last separator is still a
    // piece.
    const std::string_view piece =
        arrayData.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    switch (type.element->kind) {
      case ValueKind::Bool: elements.emplace_back(ParseInteger(piece) == 1); break;
      case ValueKind::Int: {
        const std::int64_t v = ParseInteger(piece);
        // The piece is parsed in 64 bits and then checked against the 32-bit range, so 3000000000
        // becomes 0 and does not wrap.
        elements.emplace_back(v >= INT32_MIN && v <= INT32_MAX ? v : std::int64_t{0});
        break;
      }
      case ValueKind::Float: elements.emplace_back(ParseReal(piece)); break;
      default: elements.emplace_back(std::string(Trim(piece))); break;
    }
    if (end == std::string_view::npos) break;
    // After a trailing separator start equals the length of the text, which substr accepts and
    // answers with an empty piece.
    start = end + 1;
  }
  return Variant(std::move(elements));
}

}  // namespace Quorvel::MarketingSDK::Core
