// The physics-layers file over arbitrary text: it is accepted or refused
// with one error line, and the names in effect afterwards always keep the
// built-in layers and unique names.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "platform/core/log.h"
#include "platform/physics/physics_layers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using engine::PhysicsLayers;
  engine::Debug::SetConsoleEnabled(false);
  std::string_view text(reinterpret_cast<const char*>(data), size);
  int errors = 0;
  int sink = engine::Debug::AddSink([&](engine::LogType type, std::string_view) {
    if (type == engine::LogType::Error) ++errors;
  });
  bool ok = PhysicsLayers::LoadFromText(text, "fuzz_layers.json");
  engine::Debug::RemoveSink(sink);
  if (ok ? errors != 0 : errors != 1) std::abort();
  const PhysicsLayers::Names& names = PhysicsLayers::names();
  const PhysicsLayers::Names& builtIn = PhysicsLayers::Defaults();
  for (int i : {0, 1, 2, 4, 5})
    if (names[i] != builtIn[i]) std::abort();
  std::set<std::string> seen;
  for (int i = 0; i < PhysicsLayers::kCount; ++i) {
    if (names[i].empty()) continue;
    if (!seen.insert(names[i]).second) std::abort();
    if (PhysicsLayers::Find(names[i]) != i) std::abort();
  }
  PhysicsLayers::UseDefaults();
  return 0;
}
