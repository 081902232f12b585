// The input-script parser over arbitrary text: a script is either refused
// with one error line or read into events sorted by frame.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/core/log.h"
#include "platform/input/input_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::Debug::SetConsoleEnabled(false);
  std::string_view text(reinterpret_cast<const char*>(data), size);
  int errors = 0;
  int sink = engine::Debug::AddSink([&](engine::LogType type, std::string_view) {
    if (type == engine::LogType::Error) ++errors;
  });
  auto script = engine::InputScript::Parse(text, "fuzz.txt");
  engine::Debug::RemoveSink(sink);
  if (!script && errors != 1) std::abort();
  if (script) {
    if (errors != 0) std::abort();
    int frame = 0;
    for (const auto& e : script->events()) {
      if (e.frame < frame) std::abort();
      frame = e.frame;
    }
  }
  return 0;
}
