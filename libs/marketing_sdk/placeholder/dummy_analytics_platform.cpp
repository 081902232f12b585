/*
 * Turns analytics calls into a log line and, when a file name is set, a line of JSON. Ad and level
 * events are first flattened into a parameter list and passed to LogGenericEventWithParams, so
 * they share one format. Every call ends in Write, which works out the path and opens the file
 * anew each time. The only state kept between calls is the flag that limits file errors to one.
 */
#include "libs/marketing_sdk/placeholder/dummy_analytics_platform.h"

#include <chrono>
#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>

#include "libs/marketing_sdk/core/sdk_log.h"
#include "libs/marketing_sdk/core/settings.h"
#include "platform/core/time.h"
#include "platform/services/player_prefs.h"

namespace Quorvel::MarketingSDK::Dummy {
namespace {

using Json = nlohmann::json;
constexpr const char* kTag = "DummyAnalyticsPlatform";

// A plain file name: no folder part, nothing that leaves the data directory.
bool IsPlainFileName(const std::string& name) {
  // "." and ".." name folders, not files, and 255 bytes is the usual limit for one name.
  if (name.empty() || name == "." || name == ".." || name.size() > 255) return false;
  // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative there, count
  // as below 0x20 and make every non-ASCII name fail.
  for (char c : name)
    if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
  return true;
}

// Uses gmtime_r because it fills the caller's struct instead of a shared static one. The text is
// 20 characters, so it fits the buffer with its terminator.
std::string UtcNowText() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

// Visits the value's active alternative, so a number stays a JSON number and a string stays a
// string.
Json ToJson(const Core::AnalyticsValue& v) {
  return std::visit([](const auto& x) { return Json(x); }, v.value);
}

std::string Describe(const Core::AnalyticsParameters& params) {
  Json object = Json::object();
  for (const auto& [name, value] : params) object[name] = ToJson(value);
  // Compact output keeps the text on one line. The replace handler swaps invalid UTF-8 for the
  // replacement character; the default handler would throw on it.
  return object.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace

// Works from the current settings and store at each call. An empty result means either a name that
// is not plain or a store without a file; Write tests the name again to pick its message.
std::filesystem::path DummyAnalyticsPlatform::FilePath() const {
  const std::string& name = Settings().DummyAnalyticsFileName;
  if (!IsPlainFileName(name)) return {};
  const std::filesystem::path& store = engine::PlayerPrefs::Store().file();
  if (store.empty()) return {};
  return store.parent_path() / name;
}

// A null params or value leaves that key out of the line. An empty file name is the normal way to
// turn the file off, so it returns without an error.
void DummyAnalyticsPlatform::Write(const std::string& kind, const std::string& name,
                                   const Core::AnalyticsParameters* params, const std::string* value) {
  const std::string& fileName = Settings().DummyAnalyticsFileName;
  if (fileName.empty()) return;
  const std::filesystem::path path = FilePath();
  if (path.empty()) {
    if (!_fileErrorReported)
      Core::SDKLog::Error(IsPlainFileName(fileName)
                              ? "The persisted store has no data directory; no analytics file is written."
                              : "DummyAnalyticsFileName must be a plain file name; no analytics file is written.",
                          kTag);
    _fileErrorReported = true;
    return;
  }
  Json line = {{"utc", UtcNowText()}, {"frame", engine::Time::frameCount()}, {"kind", kind}, {"name", name}};
  if (params) {
    Json object = Json::object();
    for (const auto& [n, v] : *params) object[n] = ToJson(v);
    line["params"] = std::move(object);
  }
  if (value) line["value"] = *value;
  // Append mode keeps the lines of earlier runs, and binary mode stops the newline from being
  // translated. The stream closes on return, so no handle is held between events.
  std::ofstream out(path, std::ios::app | std::ios::binary);
  out << line.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n';
  // Flushed before the check because a buffered write shows its failure only once it reaches the
  // file; a failed open is caught by the same check.
  out.flush();
  if (!out && !_fileErrorReported) {
    Core::SDKLog::Error("The analytics file " + path.filename().string() + " cannot be written.", kTag);
    _fileErrorReported = true;
  }
}

// The value is passed by address, so an empty string is still written as "value":"" and not left
// out.
void DummyAnalyticsPlatform::SetUserProperty(const std::string& propertyName, const std::string& value) {
  Core::SDKLog::Info("Analytics user property '" + propertyName + "' = '" + value + "'", kTag);
  Write("userProperty", propertyName, nullptr, &value);
}

void DummyAnalyticsPlatform::LogGenericEvent(const std::string& key) {
  Core::SDKLog::Info("Analytics event '" + key + "'", kTag);
  Write("event", key, nullptr, nullptr);
}

void DummyAnalyticsPlatform::LogGenericEventWithParams(const std::string& key,
                                                       const Core::AnalyticsParameters& parameters) {
  Core::SDKLog::Info("Analytics event '" + key + "' " + Describe(parameters), kTag);
  Write("event", key, &parameters, nullptr);
}

void DummyAnalyticsPlatform::LogLevelEvent(int levelProgressIndex, const std::string& levelID,
                                           Core::LevelStatus status, std::optional<float> time,
                                           const Core::AnalyticsParameters& parameters) {
  // A level event without a time is logged with time 0.
  Core::AnalyticsParameters all = {{LevelProgressIndexKey, levelProgressIndex},
                                   {LevelIDKey, levelID},
                                   {LevelStatusKey, Core::LevelStatusName(status)},
                                   {LevelTimeKey, time.value_or(0.0f)}};
  // The caller's parameters go last, and ToJson results are assigned by name, so a caller's entry
  // with the same name as a level key replaces the level's value in the output.
  all.insert(all.end(), parameters.begin(), parameters.end());
  LogGenericEventWithParams(LevelEventKey, all);
}

void DummyAnalyticsPlatform::Ad(const char* key, const std::string& platformID, const std::string* origin,
                                const Core::AdFailReason* reason) {
  Core::AnalyticsParameters params = {{"AdPlatform", platformID}};
  if (origin) params.emplace_back(AdOriginParamName, *origin);
  if (reason) params.emplace_back(AdFailReasonParamName, Core::AdFailReasonName(*reason));
  LogGenericEventWithParams(key, params);
}

}  // namespace Quorvel::MarketingSDK::Dummy
