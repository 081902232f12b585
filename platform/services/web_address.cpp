/*
 * Decides by plain text scanning whether an address may be opened or fetched, shortens addresses
 * for the log and picks the schemes a redirect may use. Nothing is decoded or looked up.
 */
#include "platform/services/web_address.h"

#include <algorithm>
#include <cctype>

namespace engine {

namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}

bool Fail(std::string* reason, const char* text) {
  if (reason) *reason = text;
  return false;
}

}  // namespace

bool IsWebAddress(std::string_view url, std::string* reason) {
  if (url.empty()) return Fail(reason, "the address is empty");
  if (url.size() > kMaxWebAddressLength) return Fail(reason, "the address is too long");
  for (char c : url) {
    // Where char is signed, bytes from 0x80 up would be negative and count as control characters
    // without this cast.
    auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7f) return Fail(reason, "the address holds spaces or control characters");
  }
  std::size_t hostStart;
  if (StartsWithNoCase(url, "https://")) hostStart = 8;
  else if (StartsWithNoCase(url, "http://")) hostStart = 7;
  else return Fail(reason, "only http and https addresses are allowed");
  std::string_view rest = url.substr(hostStart);
  std::size_t hostEnd = rest.find_first_of("/?#");
  std::string_view authority = rest.substr(0, hostEnd);
  if (std::size_t at = authority.rfind('@'); at != std::string_view::npos) authority = authority.substr(at + 1);
  if (authority.empty() || authority.front() == ':') return Fail(reason, "the address has no host");
  return true;
}

std::string AddressForLog(std::string_view url) {
  constexpr std::size_t kShown = 120;
  std::string kept;
  const std::size_t schemeEnd = url.find("://");
  const std::size_t hostStart = schemeEnd == std::string_view::npos ? 0 : schemeEnd + 3;
  // Without a path, query or fragment the search gives npos, which min turns into the end of the
  // text.
  const std::size_t authorityEnd = std::min(url.find_first_of("/?#", hostStart), url.size());
  std::string_view authority = url.substr(hostStart, authorityEnd - hostStart);
  if (std::size_t at = authority.rfind('@'); at != std::string_view::npos) authority = authority.substr(at + 1);
  kept.append(url.substr(0, hostStart)).append(authority);
  std::string_view rest = url.substr(authorityEnd);
  const std::size_t query = rest.find_first_of("?#");
  kept.append(rest.substr(0, query));
  if (query != std::string_view::npos) kept += "?...";
  // From here `url` views `kept`, so the length limit applies to the shortened text.
  url = kept;
  std::string out;
  for (char c : url.substr(0, kShown)) {
    auto u = static_cast<unsigned char>(c);
    out += (u < 0x20 || u == 0x7f) ? '?' : c;
  }
  if (url.size() > kShown) out += "...";
  return out;
}

const char* RedirectProtocolsFor(std::string_view url) {
  return StartsWithNoCase(url, "https://") ? "https" : "http,https";
}

}  // namespace engine
