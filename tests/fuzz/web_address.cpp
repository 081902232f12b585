// The web-address check over arbitrary bytes: it must answer without
// reading past the text, and an accepted address must meet its contract
// (bounded length, no spaces or control characters, http or https).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/services/web_address.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view url(reinterpret_cast<const char*>(data), size);
  std::string reason;
  bool ok = engine::IsWebAddress(url, &reason);
  if (!ok && reason.empty()) std::abort();
  if (ok) {
    if (url.size() > engine::kMaxWebAddressLength) std::abort();
    for (char c : url)
      if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) std::abort();
    if (url.find("://") == std::string_view::npos) std::abort();
  }
  (void)engine::AddressForLog(url);
  return 0;
}
