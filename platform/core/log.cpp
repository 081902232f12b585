#include "platform/core/log.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <utility>
#include <vector>

namespace engine {
namespace {

struct LogState {
  // Shared so that a sink being called survives sinks added or removed
  // while lines are written; a removed sink is cleared at once and dropped
  // after the outermost line.
  std::vector<std::pair<int, std::shared_ptr<Debug::Sink>>> sinks;
  int nextSink = 0;
  int writing = 0;  // nesting depth of Write
  std::ofstream file;
  bool trace = false;
  bool console = true;
  std::vector<std::unique_ptr<std::string>> lineBuffers;
  std::size_t lineDepth = 0;

  // The first line buffer is made with the log, with room for a long line,
  // so that the first many-part line (a warning mid-level) allocates
  // nothing.
  static constexpr std::size_t kLineRoom = 256;
  LogState() {
    lineBuffers.reserve(4);
    lineBuffers.push_back(std::make_unique<std::string>());
    lineBuffers.back()->reserve(kLineRoom);
  }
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
  // Sinks may add or remove sinks: the ones there when the line started
  // are called, unless removed before their turn.
  const std::size_t count = s.sinks.size();
  ++s.writing;
  for (std::size_t i = 0; i < count && i < s.sinks.size(); ++i) {
    std::shared_ptr<Sink> sink = s.sinks[i].second;
    if (sink) (*sink)(type, message);
  }
  if (--s.writing == 0) std::erase_if(s.sinks, [](const auto& entry) { return !entry.second; });
}

int Debug::AddSink(Sink sink) {
  LogState& s = State();
  s.sinks.emplace_back(++s.nextSink, std::make_shared<Sink>(std::move(sink)));
  return s.nextSink;
}

void Debug::RemoveSink(int id) {
  LogState& s = State();
  for (auto& entry : s.sinks)
    if (entry.first == id) entry.second.reset();
  if (s.writing == 0) std::erase_if(s.sinks, [](const auto& entry) { return !entry.second; });
}

Debug::LineBuffer::LineBuffer() {
  LogState& s = State();
  if (s.lineDepth == s.lineBuffers.size()) s.lineBuffers.push_back(std::make_unique<std::string>());
  _text = s.lineBuffers[s.lineDepth++].get();
}

Debug::LineBuffer::~LineBuffer() { --State().lineDepth; }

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
