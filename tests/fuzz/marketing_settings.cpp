// The SDK's settings asset loader over arbitrary text: a file is a Settings
// asset or refused with one message, and the message never carries the
// value of a secret field (the seeds put "s3cr3t" in them).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "libs/marketing_sdk/core/settings.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/reflect/data_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::Debug::SetConsoleEnabled(false);
  static auto world = std::make_unique<engine::World>();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  engine::DataFileResult result = engine::DataFile::Parse(text, "MarketingSettings.json", nullptr);
  if (result.ok() == !result.error.empty()) std::abort();
  if (result.ok()) {
    if (result.content.kind == engine::DataFileKind::Asset && !result.content.asset) std::abort();
    return 0;
  }
  // Messages name the field as "field 'PATH': WHAT". When PATH is a
  // secret field, WHAT must not echo the value (the seeds put "s3cr3t" in
  // such values).
  const std::size_t at = result.error.find("field '");
  if (at == std::string::npos) return 0;
  const std::size_t pathEnd = result.error.find("': ", at + 7);
  if (pathEnd == std::string::npos) return 0;
  const std::string path = result.error.substr(at + 7, pathEnd - at - 7);
  const bool secret = path.rfind("SDKConfigs.Mediation", 0) == 0 || path.rfind("SDKConfigs.Analytics", 0) == 0 ||
                      path.rfind("SDKConfigs.Attribution", 0) == 0 || path == "RemoteConfigURL";
  if (secret && result.error.find("s3cr3t", pathEnd) != std::string::npos) std::abort();
  return 0;
}
