// The remote-value decoders over arbitrary text. The first byte picks the
// input's use: an array text for a bool, int, float or string array field,
// or a whole remote-config document. Decoding never fails: an array text
// gives an array of the field's element type, which the field accepts, and
// its canonical text decodes to the same array; a document is applied or
// refused as a whole with one error line.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "libs/marketing_sdk/core/remote_config_definition_class_attribute.h"
#include "libs/marketing_sdk/core/remote_config_platform_base.h"
#include "libs/marketing_sdk/core/sdk_log.h"
#include "libs/marketing_sdk/core/web_remote_config_platform.h"
#include "platform/core/log.h"
#include "platform/reflect/type_builder.h"

namespace {

struct FuzzRemoteValues {
  static inline std::vector<bool> Bools;
  static inline std::vector<int> Ints;
  static inline std::vector<float> Floats;
  static inline std::vector<std::string> Strings;
  static inline int Count = 3;
};

}  // namespace

QUORVEL_TYPE(FuzzRemoteValues, "Fuzz.FuzzRemoteValues") {
  type.StaticClass()
      .Attribute<Quorvel::MarketingSDK::Core::RemoteConfigDefinitionClassAttribute>()
      .StaticField("Bools", &FuzzRemoteValues::Bools)
      .StaticField("Ints", &FuzzRemoteValues::Ints)
      .StaticField("Floats", &FuzzRemoteValues::Floats)
      .StaticField("Strings", &FuzzRemoteValues::Strings)
      .StaticField("Count", &FuzzRemoteValues::Count);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using Quorvel::MarketingSDK::Core::RemoteConfigPlatformBase;
  engine::Debug::SetConsoleEnabled(false);
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  const engine::TypeInfo* type = engine::TypeRegistry::Find("Fuzz.FuzzRemoteValues");
  const char* names[] = {"Bools", "Ints", "Floats", "Strings"};
  const int pick = data[0] % 5;
  if (pick == 4) {
    Quorvel::MarketingSDK::Core::SDKLog::SetLogLevel(Quorvel::MarketingSDK::Core::LogLevel::Debug);
    int errors = 0;
    int sink = engine::Debug::AddSink([&](engine::LogType t, std::string_view) { errors += t == engine::LogType::Error; });
    const int applied = Quorvel::MarketingSDK::Core::WebRemoteConfigPlatform::ApplyDocument(text, "fuzz");
    engine::Debug::RemoveSink(sink);
    if (applied < 0 && errors != 1) std::abort();
    return 0;
  }
  const engine::FieldInfo& field = *type->FindStaticField(names[pick]);
  const engine::Variant decoded = RemoteConfigPlatformBase::ParseArrayData(field, text);
  if (decoded.kind() != engine::Variant::Kind::List) std::abort();
  if (!field.SetValue(decoded)) std::abort();
  const std::string canonical = RemoteConfigPlatformBase::GetArrayDefaultData(field);
  const engine::Variant again = RemoteConfigPlatformBase::ParseArrayData(field, canonical);
  // One empty string encodes as the empty text, which reads back as no element.
  const bool loneEmptyString = pick == 3 && FuzzRemoteValues::Strings.size() == 1 && FuzzRemoteValues::Strings[0].empty();
  const engine::Variant first = field.GetValue();
  if (!field.SetValue(again)) std::abort();
  if (!loneEmptyString && field.GetValue() != first) std::abort();
  return 0;
}
