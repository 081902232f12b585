#pragma once
// The engine log: one stream of lines with a level, written to stderr (and a
// copy file when one is set), with sinks that tests and the debug panel use to
// see every line. Main thread only.

#include <charconv>
#include <concepts>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine {

enum class LogType : std::uint8_t { Log, Warning, Error, Exception, Trace };

const char* LogTypeName(LogType type);

// One piece of a line built by Debug's many-part calls: text, a character,
// a bool ("true"/"false"), an integer or a floating-point number (shortest
// form that reads back exactly, e.g. "0.25").
template <class T>
concept LogPart = std::convertible_to<const T&, std::string_view> || std::is_arithmetic_v<T>;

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

  // The same lines made of several parts joined without separators:
  // Debug::Trace("level ", 3, " id ", 12). The line is built in a buffer
  // kept between calls, so a line allocates nothing once the buffer has
  // grown to its length, and a trace line is not built at all while tracing
  // is off.
  template <LogPart... Parts>
    requires(sizeof...(Parts) >= 2)
  static void Log(const Parts&... parts) { WriteParts(LogType::Log, parts...); }
  template <LogPart... Parts>
    requires(sizeof...(Parts) >= 2)
  static void LogWarning(const Parts&... parts) { WriteParts(LogType::Warning, parts...); }
  template <LogPart... Parts>
    requires(sizeof...(Parts) >= 2)
  static void LogError(const Parts&... parts) { WriteParts(LogType::Error, parts...); }
  template <LogPart... Parts>
    requires(sizeof...(Parts) >= 2)
  static void Trace(const Parts&... parts) {
    if (TraceEnabled()) WriteParts(LogType::Trace, "trace: ", parts...);
  }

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

 private:
  // A line buffer for the many-part calls; one per nesting level (a sink
  // may log while a line is being written), kept for the program's life.
  class LineBuffer {
   public:
    LineBuffer();
    ~LineBuffer();
    LineBuffer(const LineBuffer&) = delete;
    std::string& text() { return *_text; }

   private:
    std::string* _text;
  };

  static void Append(std::string& out, std::string_view text) { out.append(text); }
  template <class T>
  static void Append(std::string& out, const T& part) {
    if constexpr (std::is_convertible_v<const T&, std::string_view>) {
      out.append(std::string_view(part));
    } else if constexpr (std::is_same_v<T, bool>) {
      out.append(part ? "true" : "false");
    } else if constexpr (std::is_same_v<T, char>) {
      out.push_back(part);
    } else {
      char digits[32];
      auto result = std::to_chars(digits, digits + sizeof digits, part);
      out.append(digits, result.ptr);
    }
  }

  template <class... Parts>
  static void WriteParts(LogType type, const Parts&... parts) {
    LineBuffer line;
    std::string& text = line.text();
    text.clear();
    (Append(text, parts), ...);
    Write(type, text);
  }
};

}  // namespace engine
