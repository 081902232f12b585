/*
 * Holds the one store of the process beside a flag that tells whether it has been opened. Each way
 * of opening sets the flag, and the first access without it opens the default directory, so a
 * caller that wants another folder or memory must say so before the first read or write.
 */
#include "platform/services/player_prefs.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

#include "platform/core/log.h"

namespace engine {
namespace {

struct GlobalStore {
  KeyValueStore store;
  // Means that a store was chosen, not that a file is in use: it is also true for a store in
  // memory.
  bool opened = false;
};

GlobalStore& Global() {
  static GlobalStore global;
  return global;
}

}  // namespace

std::filesystem::path PlayerPrefs::DefaultDataDir() {
  // A relative XDG_DATA_HOME is invalid and ignored.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
    return std::filesystem::path(xdg) / "quorvel-game";
  const char* home = std::getenv("HOME");
  // An unset or empty HOME falls back to the user's entry in the password database.
  if (!home || !home[0]) {
    if (const passwd* pw = getpwuid(getuid())) home = pw->pw_dir;
  }
  if (!home || !home[0]) return {};
  return std::filesystem::path(home) / ".local" / "share" / "quorvel-game";
}

KeyValueStore::OpenResult PlayerPrefs::Open(const std::filesystem::path& dataDir) {
  GlobalStore& g = Global();
  // Set before the attempt, so that after a failure Store() keeps the values in memory instead of
  // trying again and logging at every access.
  g.opened = true;
  std::error_code ec;
  std::filesystem::create_directories(dataDir, ec);
  if (ec || !std::filesystem::is_directory(dataDir)) {
    g.store.OpenInMemory();
    Debug::LogError("Persisted store: data directory '" + dataDir.string() + "' cannot be created (" +
                    (ec ? ec.message() : std::string("not a directory")) + "); values are kept in memory only");
    return KeyValueStore::OpenResult::InMemory;
  }
  return g.store.Open(dataDir / KeyValueStore::kFileName);
}

void PlayerPrefs::OpenInMemory() {
  GlobalStore& g = Global();
  g.opened = true;
  g.store.OpenInMemory();
}

void PlayerPrefs::Close() {
  GlobalStore& g = Global();
  g.store.Close();
  g.opened = false;
}

KeyValueStore& PlayerPrefs::Store() {
  GlobalStore& g = Global();
  if (!g.opened) {
    std::filesystem::path dir = DefaultDataDir();
    if (dir.empty()) {
      g.opened = true;
      Debug::LogError("Persisted store: no home directory to keep it in; values are kept in memory only");
    } else {
      Open(dir);
    }
  }
  return g.store;
}

}  // namespace engine
