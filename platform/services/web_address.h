#pragma once
// Which addresses the engine hands to a browser or fetches: absolute http
// and https addresses only, with a host, no spaces or control characters,
// at most kMaxWebAddressLength bytes.

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

inline constexpr std::size_t kMaxWebAddressLength = 2048;

// True for an acceptable address; otherwise false with the reason in
// `reason` (when given).
bool IsWebAddress(std::string_view url, std::string* reason = nullptr);

// `url` cut to a length that fits a log line.
std::string AddressForLog(std::string_view url);

}  // namespace engine
