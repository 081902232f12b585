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
  // A secret value sits inside a secret field only when the input says so;
  // the loader must not echo it. Inputs that hold the marker outside such a
  // field (or as a key) may echo it, so only a message naming a secret
  // field is checked.
  const bool namesSecretField = result.error.find("SDKConfigs.Mediation") != std::string::npos ||
                                result.error.find("SDKConfigs.Analytics") != std::string::npos ||
                                result.error.find("'RemoteConfigURL'") != std::string::npos;
  if (namesSecretField && result.error.find("s3cr3t") != std::string::npos) std::abort();
  return 0;
}
