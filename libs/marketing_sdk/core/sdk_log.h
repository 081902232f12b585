#pragma once
// SDKLog: the marketing SDK's logger. Lines go to the engine log as
// "[Quorvel-LEVEL] [Fr:FRAME] MESSAGE | TAG", filtered by LogLevel with plain
// numeric comparisons (3 emits errors and warnings, 4..7 add info, 8+ all).

#include <string>
#include <string_view>

namespace Quorvel::MarketingSDK::Core {

enum class LogLevel : int { None = 0, Error = 1, Warning = 2, Info = 4, Debug = 8 };

class SDKLog {
 public:
  static LogLevel GetLogLevel();
  // `force` changes nothing; kept for callers that pass it.
  static void SetLogLevel(LogLevel level, bool force = false);

  static void Debug(std::string_view message, std::string_view tag);
  static void Info(std::string_view message, std::string_view tag);
  static void Warning(std::string_view message, std::string_view tag);
  static void Error(std::string_view message, std::string_view tag);
  // The message alone, to the engine's exception channel.
  static void Exception(std::string_view message, std::string_view tag);
  // Always written.
  static void Editor(std::string_view message, std::string_view tag);

  static std::string Format(std::string_view tag, std::string_view level, std::string_view message);
};

}  // namespace Quorvel::MarketingSDK::Core
