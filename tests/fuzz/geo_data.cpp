// The geolocation answer over arbitrary bytes: reading never fails; a read
// country is non-empty text, and an answer that is not JSON gives none.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "libs/marketing_sdk/core/gdpr_controller.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  bool parseError = false;
  const auto geo = Quorvel::MarketingSDK::Core::ReadGeoData(body, &parseError);
  if (geo && (geo->countryCode.empty() || parseError)) std::abort();
  if (geo) (void)Quorvel::MarketingSDK::Core::GDPRController::IsConsentCountry(geo->countryCode);
  return 0;
}
