#include "platform/core/log.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <utility>
#include <vector>

namespace engine {
namespace {

struct LogState {
  std::vector<std::pair<int, Debug::Sink>> sinks;
  int nextSink = 0;
  std::ofstream file;
  bool trace = false;
  bool console = true;
};

LogState& State() {
  static LogState state;
  return state;
}

}  // namespace

const char* LogTypeName(LogType type) {
  switch (type) {
    case LogType::Log: return "log";
    case LogType::Warning: return "warning";
    case LogType::Error: return "error";
    case LogType::Exception: return "exception";
    case LogType::Trace: return "trace";
  }
  return "log";
}

void Debug::Trace(std::string_view message) {
  if (!State().trace) return;
  std::string line = "trace: ";
  line += message;
  Write(LogType::Trace, line);
}

void Debug::Write(LogType type, std::string_view message) {
  LogState& s = State();
  if (type == LogType::Trace && !s.trace) return;
  if (s.console) {
    std::FILE* out = (type == LogType::Error || type == LogType::Exception) ? stderr : stdout;
    if (type == LogType::Log || type == LogType::Trace)
      std::fprintf(out, "%.*s\n", static_cast<int>(message.size()), message.data());
    else
      std::fprintf(out, "%s: %.*s\n", LogTypeName(type), static_cast<int>(message.size()), message.data());
  }
  if (s.file.is_open()) {
    if (type != LogType::Log && type != LogType::Trace) s.file << LogTypeName(type) << ": ";
    s.file << message << '\n';
    s.file.flush();
  }
  // Sinks may add or remove sinks; walk a copy.
  auto sinks = s.sinks;
  for (auto& [id, sink] : sinks) sink(type, message);
}

int Debug::AddSink(Sink sink) {
  LogState& s = State();
  s.sinks.emplace_back(++s.nextSink, std::move(sink));
  return s.nextSink;
}

void Debug::RemoveSink(int id) {
  std::erase_if(State().sinks, [id](const auto& entry) { return entry.first == id; });
}

bool Debug::SetLogFile(const std::string& path) {
  LogState& s = State();
  if (s.file.is_open()) s.file.close();
  s.file.open(path, std::ios::out | std::ios::trunc);
  return s.file.is_open();
}

void Debug::SetTraceEnabled(bool on) { State().trace = on; }
bool Debug::TraceEnabled() { return State().trace; }
void Debug::SetConsoleEnabled(bool on) { State().console = on; }

}  // namespace engine
