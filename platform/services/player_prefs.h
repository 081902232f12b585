#pragma once
// PlayerPrefs: the process-wide persisted store. Its file is
// prefs.sqlite in the data directory: `$XDG_DATA_HOME/quorvel-game`
// (`~/.local/share/quorvel-game` when XDG_DATA_HOME is unset), or the folder
// given to Open (the app's --data-dir). The first use opens the default
// directory when nothing was opened before; tests open a temporary folder
// or memory first. See KeyValueStore for durability and checkpoints.
// Main thread only.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/services/browser_storage.h"
#include "platform/services/key_value_store.h"

namespace engine {

class PlayerPrefs {
 public:
  // Opens `dataDir`/prefs.sqlite, creating the folder when needed. A folder
  // that cannot be created leaves the store in memory (one error line).
  static KeyValueStore::OpenResult Open(const std::filesystem::path& dataDir);
  static void OpenInMemory();
  // Checkpoints and closes; the next use opens the default directory again.
  static void Close();
  // `$XDG_DATA_HOME/quorvel-game` or `~/.local/share/quorvel-game`; empty
  // when neither variable gives a home.
  static std::filesystem::path DefaultDataDir();
  static KeyValueStore& Store();

  static bool HasKey(std::string_view key) { return Store().HasKey(key); }
  static int GetInt(std::string_view key, int defaultValue = 0) { return Store().GetInt(key, defaultValue); }
  static std::int64_t GetInt64(std::string_view key, std::int64_t defaultValue = 0) {
    return Store().GetInt64(key, defaultValue);
  }
  static float GetFloat(std::string_view key, float defaultValue = 0.0f) {
    return Store().GetFloat(key, defaultValue);
  }
  static std::string GetString(std::string_view key, std::string_view defaultValue = {}) {
    return Store().GetString(key, defaultValue);
  }
  static void SetInt(std::string_view key, int value) { Store().SetInt(key, value); }
  static void SetInt64(std::string_view key, std::int64_t value) { Store().SetInt64(key, value); }
  static void SetFloat(std::string_view key, float value) { Store().SetFloat(key, value); }
  static void SetString(std::string_view key, std::string_view value) { Store().SetString(key, value); }
  static void DeleteKey(std::string_view key) { Store().DeleteKey(key); }
  static void DeleteAll() { Store().DeleteAll(); }
  // An idle moment (loading screen, scene change, level end): see KeyValueStore::Checkpoint.
  // In the browser the store's file is then flushed to the page's storage.
  static void Checkpoint() {
    Store().Checkpoint();
    BrowserStorage::Flush();
  }
};

}  // namespace engine
