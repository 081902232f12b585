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

// `url` as it may appear in a log line: without user info
// ("user:password@") and without query and fragment (they may carry
// tokens; "?..." stands for them), control characters as '?', cut to a
// length that fits a line.
std::string AddressForLog(std::string_view url);

// The schemes a request to `url` may be redirected to: an https address
// only to https (no downgrade to plain http), an http address to http or
// https. In libcurl's list form ("https", "http,https").
const char* RedirectProtocolsFor(std::string_view url);

}  // namespace engine
