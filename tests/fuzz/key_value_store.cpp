// The store opener over arbitrary file contents: the bytes are written to
// a store file, opened, read, written and closed. Whatever the file holds,
// the store opens (possibly recovered or in memory) and keeps what is set.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "platform/core/log.h"
#include "platform/services/key_value_store.h"

namespace {

const std::filesystem::path& Folder() {
  static const std::filesystem::path folder = [] {
    std::string name = (std::filesystem::temp_directory_path() / "quorvel-fuzz-store-XXXXXX").string();
    if (!mkdtemp(name.data())) std::abort();
    return std::filesystem::path(name);
  }();
  return folder;
}

void EmptyFolder() {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(Folder(), error))
    std::filesystem::remove_all(entry.path(), error);
}

struct RemoveFolderAtExit {
  ~RemoveFolderAtExit() {
    std::error_code error;
    std::filesystem::remove_all(Folder(), error);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static RemoveFolderAtExit cleanup;
  engine::Debug::SetConsoleEnabled(false);
  EmptyFolder();
  std::filesystem::path file = Folder() / engine::KeyValueStore::kFileName;
  {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  {
    engine::KeyValueStore store;
    store.Open(file);
    (void)store.GetInt("coins");
    (void)store.GetFloat("volume");
    (void)store.GetString("name");
    store.SetInt("fuzz.int", 7);
    store.SetString("fuzz.text", "seven");
    if (store.GetInt("fuzz.int") != 7 || store.GetString("fuzz.text") != "seven") std::abort();
    store.Checkpoint();
    store.Close();
  }
  EmptyFolder();
  return 0;
}
