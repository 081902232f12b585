// Template instances and their overrides over arbitrary files: the input is
// up to kMaxFiles data files separated by lines of "%%", named fuzz/t0,
// fuzz/t1, ...; fuzz/t0 is loaded and may instance the others (and itself,
// or in a loop). A file is refused whole with messages that name fuzz/t0
// (and leave nothing alive), or it gives one root that is instantiated and
// run for a few frames. Loading is deterministic: a second load gives the
// same messages, and reads the templates the same number of times.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/reflect/asset_resolver.h"
#include "platform/reflect/data_file.h"
#include "tests/support/test_world.h"

namespace {

constexpr std::size_t kMaxFiles = 8;

class Files final : public engine::AssetResolver {
 public:
  std::map<std::string, std::string, std::less<>> texts;
  int reads = 0;

  engine::Object* Resolve(std::string_view, std::string_view, std::string& error) override {
    error = "no assets here";
    return nullptr;
  }
  bool ReadDataFile(std::string_view name, std::string& text, std::string& error) override {
    ++reads;
    auto it = texts.find(name);
    if (it == texts.end()) {
      error = "no such template";
      return false;
    }
    text = it->second;
    return true;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::Debug::SetConsoleEnabled(false);
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  Files files;
  std::size_t start = 0;
  for (std::size_t i = 0; i < kMaxFiles && start <= input.size(); ++i) {
    std::size_t end = input.find("\n%%\n", start);
    if (end == std::string_view::npos || i + 1 == kMaxFiles) end = input.size();
    files.texts["fuzz/t" + std::to_string(i)] = std::string(input.substr(start, end - start));
    start = end + 4;
  }
  const std::string top = files.texts["fuzz/t0"];

  testing_support::TestWorld world;
  engine::DataFileResult result = engine::DataFile::Parse(top, "fuzz/t0.json", &files);
  const int reads = files.reads;
  engine::DataFileResult again = engine::DataFile::Parse(top, "fuzz/t0.json", &files);
  if (again.error != result.error || again.errors != result.errors || files.reads != 2 * reads) std::abort();
  if (!result.ok()) {
    if (!result.content.objects.empty() || result.content.asset) std::abort();
    for (const std::string& line : result.errors)
      if (line.rfind("fuzz/t0.json: ", 0) != 0) std::abort();
    return 0;
  }
  if (result.content.kind == engine::DataFileKind::Template) {
    if (result.content.objects.size() != 1) std::abort();
    engine::Instantiate(*result.content.objects.front());
    world.Step(2);
  }
  return 0;
}
