// The data-file loader over arbitrary text, with the engine's own component
// types: a file is refused whole with one message (and leaves nothing
// alive), or it is built; a template is then instantiated and a scene
// added to a headless world, which runs a few frames.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/reflect/data_file.h"
#include "tests/support/test_world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::Debug::SetConsoleEnabled(false);
  testing_support::TestWorld world;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  engine::DataFileResult result = engine::DataFile::Parse(text, "fuzz.json", nullptr);
  if (!result.ok()) {
    if (!result.content.objects.empty() || result.content.asset) std::abort();
    if (result.error.rfind("fuzz.json: ", 0) != 0) std::abort();
    return 0;
  }
  switch (result.content.kind) {
    case engine::DataFileKind::Template:
      if (result.content.objects.size() != 1) std::abort();
      engine::Instantiate(*result.content.objects.front());
      break;
    case engine::DataFileKind::Scene:
      engine::DataFile::AddToScene(result.content, world.world().activeScene());
      break;
    case engine::DataFileKind::Asset:
      if (!result.content.asset) std::abort();
      break;
  }
  world.Step(3);
  return 0;
}
