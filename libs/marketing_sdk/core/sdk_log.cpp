/*
 * Filters log lines by one process-wide level and formats those that pass before handing them to
 * the engine log. Each filtered method checks the level first, so a suppressed line is never
 * formatted, although its caller has already built the message.
 */
#include "libs/marketing_sdk/core/sdk_log.h"

#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/world.h"

namespace Quorvel::MarketingSDK::Core {
namespace {
// Plain shared state without a lock, so a change of level affects every later line in the process.
LogLevel g_level = LogLevel::Error;
bool Emits(int threshold) { return static_cast<int>(g_level) >= threshold; }
}  // namespace

LogLevel SDKLog::GetLogLevel() { return g_level; }
void SDKLog::SetLogLevel(LogLevel level, bool) { g_level = level; }

// The tag comes first here, while the logging methods take the message first. A sample result is
// "[Quorvel-INFO] [Fr:12] Remote config fetched. | Initialize".
std::string SDKLog::Format(std::string_view tag, std::string_view level, std::string_view message) {
  int frame = engine::World::Exists() ? engine::Time::frameCount() : 0;
  std::string line = "[Quorvel-";
  line += level;
  line += "] [Fr:" + std::to_string(frame) + "] ";
  line += message;
  line += " | ";
  line += tag;
  return line;
}

void SDKLog::Debug(std::string_view m, std::string_view t) {
  if (Emits(8)) engine::Debug::Log(Format(t, "DEBUG", m));
}
void SDKLog::Info(std::string_view m, std::string_view t) {
  if (Emits(4)) engine::Debug::Log(Format(t, "INFO", m));
}
void SDKLog::Warning(std::string_view m, std::string_view t) {
  if (Emits(2)) engine::Debug::LogWarning(Format(t, "WARNING", m));
}
void SDKLog::Error(std::string_view m, std::string_view t) {
  if (Emits(1)) engine::Debug::LogError(Format(t, "ERROR", m));
}
void SDKLog::Exception(std::string_view m, std::string_view) {
  if (Emits(1)) engine::Debug::LogException(m);
}
void SDKLog::Editor(std::string_view m, std::string_view t) { engine::Debug::Log(Format(t, "EDITOR", m)); }

}  // namespace Quorvel::MarketingSDK::Core
