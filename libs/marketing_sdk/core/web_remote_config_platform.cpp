/*
 * Fetches one JSON document from a file or a web address and writes its members into the matching
 * static fields. Initialize chooses the source; a file is read at once, while a web request is
 * awaited frame by frame in Fetch. Both paths end in Finish, which applies the document and
 * reports the fetch only if it was a JSON object. A failure to obtain the document is logged and
 * leaves the fields as they were, without the fetched event. Within a document each key stands
 * alone, so one bad value does not stop the others.
 */
#include "libs/marketing_sdk/core/web_remote_config_platform.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>

#include "libs/marketing_sdk/core/sdk_log.h"
#include "libs/marketing_sdk/core/settings.h"
#include "platform/reflect/type_builder.h"
#include "platform/reflect/value_type.h"
#include "platform/routine/routine_scheduler.h"
#include "platform/routine/wait_instruction.h"
#include "platform/services/web_address.h"

namespace Quorvel::MarketingSDK::Core {
namespace {

using Json = nlohmann::json;
using engine::ValueKind;
using engine::Variant;
constexpr const char* kTag = "WebRemoteConfigPlatform";

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) == b;
         });
}

// A document key as it may appear in a log line.
std::string ShownKey(std::string_view key) {
  // Keys come from the document, so control characters become "?" to keep a line break out of the
  // log, and only the first 80 bytes are shown.
  std::string out;
  for (char c : key.substr(0, 80)) out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? '?' : c;
  if (key.size() > 80) out += "...";
  return out;
}

// A JSON scalar as a Variant of the element kind; None when it does not fit.
Variant Element(const Json& j, ValueKind kind) {
  switch (kind) {
    case ValueKind::Bool:
      if (j.is_boolean()) return j.get<bool>();
      // The numbers 0 and 1 are accepted as bools, matching the integer form that
      // GetDefaultValuesDictionary gives them; 2 or 1.0 does not fit.
      if (j.is_number_integer() && (j.get<std::int64_t>() == 0 || j.get<std::int64_t>() == 1))
        return j.get<std::int64_t>() == 1;
      return {};
    case ValueKind::Int: {
      if (!j.is_number()) return {};
      const double d = j.get<double>();
      // A number with a zero fraction counts as an int, so 30.0 is accepted as 30, while 30.5 and
      // 3000000000 are refused. Testing the range before the cast matters, because casting a
      // double that is out of range is undefined.
      if (std::floor(d) != d || d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max()) return {};
      return static_cast<std::int64_t>(d);
    }
    case ValueKind::Float: {
      if (!j.is_number()) return {};
      const double d = j.get<double>();
      if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return {};
      return d;
    }
    case ValueKind::String:
      if (j.is_string()) return j.get<std::string>();
      return {};
    default: return {};
  }
}

// The value for `field` from the document; None when it does not fit.
Variant ValueFor(const engine::FieldInfo& field, const Json& j) {
  const engine::ValueType& type = field.type();
  if (type.kind != ValueKind::List) return Element(j, type.kind);
  if (!type.element) return {};
  // A list may also arrive as joined text such as "10_20_30". The two forms differ in strictness:
  // in text an unreadable number becomes 0, whereas in a JSON array one element that does not fit
  // rejects the whole list.
  if (j.is_string()) return RemoteConfigPlatformBase::ParseArrayData(field, j.get<std::string>());
  if (!j.is_array()) return {};
  std::vector<Variant> elements;
  for (const Json& item : j) {
    Variant v = Element(item, type.element->kind);
    if (v.IsNone()) return {};
    elements.push_back(std::move(v));
  }
  return Variant(std::move(elements));
}

}  // namespace

WebRemoteConfigPlatform::WebRemoteConfigPlatform(engine::Component& monoHandler, const Core::Settings& settings)
    : RemoteConfigPlatformBase(monoHandler, settings) {}

// Ends interest in a request that may still be running when the platform goes away.
WebRemoteConfigPlatform::~WebRemoteConfigPlatform() { _request.Cancel(); }

int WebRemoteConfigPlatform::ApplyDocument(std::string_view document, std::string_view source) {
  // The last argument turns exceptions off, so malformed text gives a discarded value, which the
  // next check catches.
  Json root = Json::parse(document.begin(), document.end(), nullptr, false);
  if (root.is_discarded() || !root.is_object()) {
    SDKLog::Error("Remote config document from " + std::string(source) +
                      " is not a JSON object; every remote value keeps its default.",
                  kTag);
    // -1 means that the document was unusable. It is distinct from 0, which a valid object gives
    // when none of its keys could be applied.
    return -1;
  }
  const std::vector<const engine::FieldInfo*> fields = RemoteFields();
  int applied = 0;
  for (auto it = root.begin(); it != root.end(); ++it) {
    const std::string key = it.key();
    const std::string shownKey = ShownKey(key);
    // The comparison is exact and includes case. Where several classes have a field of this name,
    // only the first one is written.
    auto found = std::find_if(fields.begin(), fields.end(), [&](const engine::FieldInfo* f) { return f->name() == key; });
    if (found == fields.end()) {
      SDKLog::Error("Remote config key " + shownKey + " is not a remote value; ignored.", kTag);
      continue;
    }
    const engine::FieldInfo& field = **found;
    const Variant value = ValueFor(field, *it);
    // SetValue runs only when the conversion succeeded, and its own refusal is treated the same
    // way. Neither case counts as applied: two good keys and one bad one return 2.
    if (value.IsNone() || !field.SetValue(value)) {
      SDKLog::Error("Remote config key " + shownKey + " expects a " + field.type().Name() + "; its default is kept.",
                    kTag);
      continue;
    }
    ++applied;
    std::string shown = it->dump();
    // Cutting to 77 and adding three dots keeps the shown value at 80 bytes.
    if (shown.size() > 80) shown = shown.substr(0, 77) + "...";
    SDKLog::Info("Remote value " + key + " = " + shown + " from the document.", kTag);
  }
  return applied;
}

void WebRemoteConfigPlatform::Initialize(bool) {
  // Initialisation is reported before any fetching, so IsInitialized says nothing about the
  // values; IsRemoteFetched does.
  InitializeFinished();
  const std::string& url = Settings().RemoteConfigURL;
  if (url.empty()) {
    SDKLog::Info("No remote config document is set; every remote value keeps its default.", kTag);
    // Having no document counts as a completed fetch, so listeners still get their event, here
    // before Initialize returns.
    RemoteFetched();
    return;
  }
  // A negative limit is raised to 0 before the cast, which would otherwise turn it into a huge
  // size.
  const std::size_t maxBytes = static_cast<std::size_t>(std::max(0, Settings().RemoteConfigMaxBytes));
  if (StartsWith(url, "file://")) {
    const std::string path = url.substr(7);
    const std::string shownPath = engine::AddressForLog(path);
    std::ifstream file(path, std::ios::binary);
    std::string text;
    if (path.empty() || path[0] != '/' || !file) {
      SDKLog::Error("Remote config file " + shownPath +
                        " cannot be read; every remote value keeps its default.",
                    kTag);
      return;
    }
    // One byte more than the limit is requested, so an oversized file shows itself without being
    // read whole: with a limit of 100, a count of 101 means too large and 100 still passes.
    text.resize(maxBytes + 1);
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(file.gcount()));
    if (text.size() > maxBytes) {
      SDKLog::Error("Remote config file " + shownPath + " is larger than " +
                        std::to_string(maxBytes) + " bytes; every remote value keeps its default.",
                    kTag);
      return;
    }
    Finish(text, shownPath);
    return;
  }
  engine::HttpRequest request;
  request.url = url;
  // A timeout of zero or less becomes 0.1 s. Connecting gets at most 5 s of the total: 12 gives 5,
  // and 3 gives 3.
  request.timeout = std::max(0.1f, Settings().RemoteConfigTimeout);
  request.connectTimeout = std::min(5.0f, request.timeout);
  request.maxBytes = maxBytes;
  _request = engine::Http::Current().Get(request);
  // The routine gets its own copy of the handle, while the member is kept so that the destructor
  // can cancel the request.
  engine::StartRoutine(MonoHandler(), Fetch(_request));
}

engine::Routine WebRemoteConfigPlatform::Fetch(engine::HttpGetHandle request) {
  while (!request.IsDone()) co_await engine::NextFrame{};
  const engine::HttpResult& result = request.result();
  const std::string source = engine::AddressForLog(request.request().url);
  if (!result.ok()) {
    SDKLog::Error("Remote config fetch from " + source + " failed (" + engine::HttpErrorName(result.error) +
                      "); every remote value keeps its default.",
                  kTag);
    co_return;
  }
  // The body is passed as a view, which holds because Finish runs to its end before this routine
  // returns and releases its handle.
  Finish(result.body, source);
}

void WebRemoteConfigPlatform::Finish(std::string_view document, std::string_view source) {
  // An empty object returns 0 and still counts as fetched; only -1 holds the event back. The
  // fields are written before RemoteFetched, so listeners read the new values.
  if (ApplyDocument(document, source) < 0) return;
  RemoteFetched();
}

// Registration under this full name lets the settings select the platform by text. The constructor
// signature must match the two arguments that RemoteConfigManager passes when it creates one.
QUORVEL_TYPE(WebRemoteConfigPlatform, "Quorvel.MarketingSDK.Core.RemoteConfig.WebRemoteConfigPlatform") {
  type.Base<RemoteConfigPlatformBase>().Constructor<engine::Component&, const Core::Settings&>();
}

}  // namespace Quorvel::MarketingSDK::Core
