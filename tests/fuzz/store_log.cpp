// The store's write-ahead-log check over arbitrary bytes, then the same
// bytes as the log of a sound store that is opened: whatever the log holds,
// the check and the open end without a crash, the store keeps its values
// from before the log or newer ones, and it keeps what is set.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/core/log.h"
#include "platform/services/key_value_store.h"
#include "platform/services/key_value_store_log.h"

namespace {

namespace fs = std::filesystem;

const fs::path& Folder() {
  static const fs::path folder = [] {
    std::string name = (fs::temp_directory_path() / "quorvel-fuzz-log-XXXXXX").string();
    if (!mkdtemp(name.data())) std::abort();
    return fs::path(name);
  }();
  return folder;
}

// A store with Level 5, checkpointed, made once and copied for each input.
const fs::path& Template() {
  static const fs::path file = [] {
    fs::path f = Folder() / "template.sqlite";
    engine::KeyValueStore store;
    store.Open(f);
    store.SetInt("Level", 5);
    store.Close();
    return f;
  }();
  return file;
}

struct RemoveFolderAtExit {
  ~RemoveFolderAtExit() {
    std::error_code error;
    fs::remove_all(Folder(), error);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static RemoveFolderAtExit cleanup;
  engine::Debug::SetConsoleEnabled(false);
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const engine::StoreLogCheck check = engine::CheckStoreLog(bytes);
  if (check.damaged == check.problem.empty() || check.keptCommits > check.frames) std::abort();

  const fs::path dir = Folder() / "store";
  std::error_code error;
  fs::remove_all(dir, error);
  fs::create_directory(dir);
  const fs::path file = dir / engine::KeyValueStore::kFileName;
  fs::copy_file(Template(), file);
  {
    std::ofstream out(fs::path(file) += "-wal", std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  {
    engine::KeyValueStore store;
    store.Open(file);
    // A log may carry newer values (or, crafted, anything); it never loses
    // the checkpointed file unless it replaced it.
    if (store.isPersistent() && !store.HasKey("Level") && !check.damaged && check.keptCommits == 0) std::abort();
    store.SetInt("fuzz.int", 7);
    if (store.GetInt("fuzz.int") != 7) std::abort();
    store.Close();
  }
  fs::remove_all(dir, error);
  return 0;
}
