#pragma once
// SDKLog: the marketing SDK's logger. Lines go to the engine log as
// "[Quorvel-LEVEL] [Fr:FRAME] MESSAGE | TAG" (FRAME: the engine's frame
// counter, 0 outside a running world), filtered by LogLevel with plain
// numeric comparisons, not bit tests: 0 writes nothing but Editor lines,
// 1 errors, 2..3 adds warnings, 4..7 adds info, 8 and above everything.
// The initial level is Error; the facade applies the settings' level when
// it wakes. Never give it keys or tokens. Main thread only.

#include <string>
#include <string_view>

namespace Quorvel::MarketingSDK::Core {

enum class LogLevel : int { None = 0, Error = 1, Warning = 2, Info = 4, Debug = 8 };

class SDKLog {
 public:
  static LogLevel GetLogLevel();
  // `force` changes nothing; kept for callers that pass it.
  static void SetLogLevel(LogLevel level, bool force = false);

  static void Debug(std::string_view message, std::string_view tag);    // level >= 8, "DEBUG"
  static void Info(std::string_view message, std::string_view tag);     // level >= 4, "INFO"
  static void Warning(std::string_view message, std::string_view tag);  // level >= 2, warning channel
  static void Error(std::string_view message, std::string_view tag);    // level >= 1, error channel
  // Level >= 1: the message alone, unformatted, to the exception channel.
  static void Exception(std::string_view message, std::string_view tag);
  // Always written, "EDITOR".
  static void Editor(std::string_view message, std::string_view tag);

  static std::string Format(std::string_view tag, std::string_view level, std::string_view message);
};

}  // namespace Quorvel::MarketingSDK::Core
