#pragma once
// LevelReloader: the live reload of level files (--watch). It watches
// assets/levels/ and its subfolders (engine::FileWatcher) and, when a data
// file there is saved, reads it again with every cached file built from it
// (Resources::Reload: the level templates that instance it, the level
// entries that name them) and restarts the level being played when it is
// one of them (GameManager::RestartLevel: the level is made again and the
// game returns to the menu).
//
// When the saved file, or a file built from it, does not load, nothing is
// replaced: the last good copies stay in the cache and the level keeps
// playing. The loader's messages (file, object, field) are logged as error
// lines, after one line naming the saved file, and shown in the debug
// overlay's error box until a later save loads; that reload clears it.
//
// Frame order: the check runs once per frame at frame_slot::kLevelReload
// (FramePhase::EndOfFrame, after the end-of-frame routines and the autoplay
// bot, before the frame's pending destroys), so never inside a level's
// update. A
// restarted level is destroyed in that frame's pending destroys and
// created by the gameplay controller's delayed call in the next frame.
//
// The level list of the game scene is the one read at start: its entries
// are rebound to the new copies by asset name, but an entry that was left
// out at start (its file was bad then) only comes back with the next start
// of the game.
//
// Log lines (the caller's engine log):
//   watch: reloaded levels/can_base.json (levels/can_01, levels/level_30); level entry 5 restarted
//   watch: reloaded levels/leg_02.json (levels/leg_02, levels/level_21); not the level being played
//   watch: levels/notes.json was saved; no loaded level uses it
//   error: watch: levels/can_base.json was not reloaded; the last good level keeps playing
//   error: <each loader message>

#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/services/file_watcher.h"

namespace engine {
class World;
}

namespace app {

class LevelReloader {
 public:
  explicit LevelReloader(engine::World& world);
  ~LevelReloader();
  LevelReloader(const LevelReloader&) = delete;
  LevelReloader& operator=(const LevelReloader&) = delete;

  // False when the folder cannot be watched (why: error()); nothing is
  // reloaded then.
  bool available() const { return _watcher.available(); }
  const std::string& error() const { return _watcher.error(); }

 private:
  void Check();
  void Reload(const std::vector<std::string>& names, const std::string& saved);

  engine::World& _world;
  engine::FileWatcher _watcher;
  int _hook = -1;
  std::chrono::steady_clock::time_point _lastCheck;
  std::set<std::string> _broken;  // saved files whose reload was refused
};

}  // namespace app
