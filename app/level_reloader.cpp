/*
 * Polls a file watcher once a frame through a world hook, turns the changed file names into
 * resource names and reloads them as one batch. Reload then either reports the errors and leaves
 * the level list alone, or rebinds the list to the new copies and restarts the current entry if it
 * was among them. _broken carries failed names from one batch to the next, so that the error box
 * outlives an unrelated good save.
 */
#include "app/level_reloader.h"

#include <algorithm>

#include "game/core/game_manager.h"
#include "game/core/gameplay_controller.h"
#include "game/core/level_data.h"
#include "platform/core/frame_order.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/services/resources.h"
#include "platform/ui/debug_overlay.h"

namespace app {
namespace {

std::string Join(const std::vector<std::string>& items, const char* separator) {
  std::string out;
  for (const std::string& item : items) out += (out.empty() ? "" : separator) + item;
  return out;
}

// The entry the gameplay controller makes when it restarts a level.
int RestartedEntry(const GameplayController& controller) {
  if (controller.testActive) {
    // levelID is matched against the list because a test level is chosen by ID, not by position;
    // without a match, entry 0 is used.
    for (std::size_t i = 0; i < controller.levels.size(); ++i)
      if (controller.levels[i] && controller.levels[i]->levelID == controller.testLevelID) return static_cast<int>(i);
    return 0;
  }
  return controller.currentLevelIndex();
}

}  // namespace

LevelReloader::LevelReloader(engine::World& world)
    : _world(world), _watcher(engine::Resources::Root() / "levels"), _lastCheck(std::chrono::steady_clock::now()) {
  // Without a working watcher no hook is added and _hook stays -1, which the destructor checks.
  if (!_watcher.available()) return;
  _hook = world.AddHook(engine::frame_slot::kLevelReload, [this] { Check(); });
}

LevelReloader::~LevelReloader() {
  // The hook captures this object, so it must not outlive it; the world has to be alive here.
  if (_hook >= 0) _world.RemoveHook(_hook);
}

void LevelReloader::Check() {
  const auto now = std::chrono::steady_clock::now();
  const float elapsed = std::chrono::duration<float>(now - _lastCheck).count();
  _lastCheck = now;
  std::vector<std::string> names;
  std::string saved;
  for (const std::string& file : _watcher.TakeChanges(elapsed)) {
    constexpr std::string_view kExtension = ".json";
    // Skips other file types and a file named just ".json", which has no base name. "leg_02.json"
    // passes and becomes "levels/leg_02".
    if (file.size() <= kExtension.size() || file.compare(file.size() - kExtension.size(), kExtension.size(), kExtension))
      continue;
    std::string name = "levels/" + file.substr(0, file.size() - kExtension.size());
    if (!engine::Resources::IsValidName(name)) continue;
    saved += (saved.empty() ? "" : ", ") + name + ".json";
    names.push_back(std::move(name));
  }
  if (!names.empty()) Reload(names, saved);
}

void LevelReloader::Reload(const std::vector<std::string>& names, const std::string& saved) {
  GameplayController* controller = GameManager::Gameplay();
  // The level list refers to the cached entries: keep their names to take the new copies.
  std::vector<std::string> entryNames;
  // Null entries get an empty name, so that positions here keep matching positions in the
  // controller's list.
  if (controller)
    for (const auto& entry : controller->levels) entryNames.push_back(entry ? entry->assetName() : std::string());

  engine::Resources::ReloadResult result = engine::Resources::Reload(names);
  engine::DebugOverlay& overlay = _world.GetService<engine::DebugOverlay>();
  if (!result.ok()) {
    const std::string head = saved + " was not reloaded; the last good level keeps playing";
    engine::Debug::LogError("watch: " + head);
    for (const std::string& line : result.errors) engine::Debug::LogError(line);
    overlay.ShowError(head, result.errors);
    _broken.insert(names.begin(), names.end());
    return;
  }
  // A name leaves _broken when its own save loads or when it was reloaded along with another file.
  // If two files are broken and one is mended, the error box stays until the other loads as well.
  for (const std::string& name : names) _broken.erase(name);
  for (const std::string& name : result.reloaded) _broken.erase(name);
  if (_broken.empty()) overlay.ClearError();
  if (result.reloaded.empty()) {
    engine::Debug::Log("watch: " + saved + " was saved; no loaded level uses it");
    return;
  }
  bool restart = false;
  int restarted = -1;
  if (controller) {
    for (std::size_t i = 0; i < entryNames.size(); ++i) {
      if (entryNames[i].empty()) continue;
      controller->levels[i] = engine::Ref<LevelData>(engine::Resources::Load<LevelData>(entryNames[i]));
    }
    restarted = RestartedEntry(*controller);
    // The range test comes before the indexing, as the current index may lie outside the list. The
    // binary search relies on result.reloaded being sorted.
    restart = restarted >= 0 && restarted < static_cast<int>(entryNames.size()) &&
              std::binary_search(result.reloaded.begin(), result.reloaded.end(), entryNames[restarted]);
  }
  // Has to follow the rebinding loop: until then the controller's list still refers to the old
  // copies.
  result.previous.reset();  // the old copies go: nothing refers to them now
  const std::string line = "watch: reloaded " + saved + " (" + Join(result.reloaded, ", ") + ")";
  GameManager* manager = GameManager::Instance();
  // A level that is still a frame away from being made takes the new copy itself.
  if (restart && manager && controller->currentLevel) {
    engine::Debug::Log(line + "; level entry " + std::to_string(restarted) + " restarted");
    manager->RestartLevel();
  } else {
    engine::Debug::Log(line + "; not the level being played");
  }
}

}  // namespace app
