#pragma once
// The engine log: one stream of lines with a level, written to stderr (and a
// copy file when one is set), with sinks that tests and the debug panel use to
// see every line. Main thread only.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogType : std::uint8_t { Log, Warning, Error, Exception, Trace };

const char* LogTypeName(LogType type);

class Debug {
 public:
  using Sink = std::function<void(LogType, std::string_view)>;

  static void Log(std::string_view message) { Write(LogType::Log, message); }
  static void LogWarning(std::string_view message) { Write(LogType::Warning, message); }
  static void LogError(std::string_view message) { Write(LogType::Error, message); }
  static void LogException(std::string_view message) { Write(LogType::Exception, message); }
  // Trace lines ("trace: GameState Menu -> Gameplay") are dropped unless
  // tracing is on; they still reach sinks that ask for them.
  static void Trace(std::string_view message);

  static void Write(LogType type, std::string_view message);

  // Adds a sink that sees every line (trace lines only while tracing).
  // Returns an id for RemoveSink.
  static int AddSink(Sink sink);
  static void RemoveSink(int id);

  // Copies every line to `path` (truncated). Returns false when the file
  // cannot be opened.
  static bool SetLogFile(const std::string& path);
  static void SetTraceEnabled(bool on);
  static bool TraceEnabled();
  // Turns the stderr copy off (tests keep their output quiet).
  static void SetConsoleEnabled(bool on);
};

}  // namespace engine
