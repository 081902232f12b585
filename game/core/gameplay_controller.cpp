/*
 * Creates, starts and finishes levels from a cyclic list while keeping the stored level number in
 * step with the list index. Awake derives the index from the stored number and listens to the
 * static channel on which levels report their end. PrepareNewLevel replaces the instance through a
 * delayed CreateLevel, and StartGameplay activates what that produced. FinishGameplay advances
 * number and index at once but reports the result later, and the next level appears only when
 * PrepareNewLevel is called again.
 */
#include "game/core/gameplay_controller.h"

#include <algorithm>
#include <string>

#include "game/core/player_pref_keys.h"
#include "game/core/saturating_add.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/services/haptics.h"
#include "platform/services/player_prefs.h"
#include "platform/tween/delayed_call.h"

using namespace engine;

void GameplayController::Awake() {
  CalculateCurrentLevelIndex();
  Level::OnLevelFinished().Subscribe(*this, [this](bool success) { FinishLevel(success); });
}

// Maps any index into the list, or to 0 when the list is empty. The remainder takes the sign of
// the dividend in C++, so with 5 entries -1 gives -1 and is moved to 4, while 7 gives 2.
int GameplayController::Wrap(std::int64_t index) const {
  const auto count = static_cast<std::int64_t>(levels.size());
  if (count == 0) return 0;
  // A stored number below 1 (an edited store) still lands inside the list.
  const std::int64_t r = index % count;
  return static_cast<int>(r < 0 ? r + count : r);
}

void GameplayController::CalculateCurrentLevelIndex() {
  levelCount = PlayerPrefKeys::GetLevel();
  // Level numbers start at 1 and indices at 0, so level 6 of 5 entries plays index 0. The
  // subtraction is done in 64 bits so that the lowest int cannot overflow.
  _currentLevelIndex = Wrap(static_cast<std::int64_t>(levelCount) - 1);
}

void GameplayController::StartGameplay() {
  _isActive = true;
  // Both flags are set before the event, so its subscribers see an active controller and level.
  if (Level* level = currentLevel.Get()) level->IsActive = true;
  OnGameplayStarted.Invoke();
}

void GameplayController::PrepareNewLevel() {
  DestroyLevel();
  // The delay lets the end-of-frame destruction finish before the next instance is made, and
  // unscaled time keeps it running while the time scale is 0.
  tween::DelayedCall(*this, Time::deltaTime(), [this] { CreateLevel(); }, TimeMode::Unscaled);
}

void GameplayController::DestroyLevel() {
  if (Level* level = currentLevel.Get()) Destroy(level->gameObject());
}

// Falls back to the first entry when no id matches. The result is null for an empty list or when
// that first entry is itself empty.
LevelData* GameplayController::FindLevel(std::int32_t testLevelId) {
  for (const auto& entry : levels)
    if (entry && entry->levelID == testLevelId) {
      Debug::Log("Level finded");
      return entry.Get();
    }
  return levels.empty() ? nullptr : levels[0].Get();
}

void GameplayController::CreateLevel() {
  if (levels.empty()) {
    Debug::LogError("GameplayController: the level list is empty; no level can be played");
    _hasPlayableLevel = false;
    return;
  }
  if (testActive) {
    LevelData* entry = FindLevel(testLevelID);
    if (entry) Debug::Log(std::to_string(entry->levelID));
    // The index only serves CreateEntry's error lines; test mode leaves the level number and the
    // cycle index alone.
    const auto index = std::find(levels.begin(), levels.end(), Ref<LevelData>(entry)) - levels.begin();
    _hasPlayableLevel = CreateEntry(entry, static_cast<int>(index));
    if (_hasPlayableLevel)
      TraceCreated();
    else
      Debug::LogError("GameplayController: the test level cannot be created; no level can be played");
    return;
  }
  const int count = static_cast<int>(levels.size());
  // Tries each entry at most once, starting at the current index. With 5 entries, index 3, level
  // number 4 and entries 3 and 4 broken, skipped reaches 2 and entry 0 is created; the number
  // becomes 6, which again maps to index 0.
  for (int skipped = 0; skipped < count; ++skipped) {
    const int index = Wrap(static_cast<std::int64_t>(_currentLevelIndex) + skipped);
    if (!CreateEntry(levels[index].Get(), index)) continue;
    if (skipped > 0) {
      // The skipped entries count as played: number and index move on together.
      _currentLevelIndex = index;
      levelCount = SaturatingAdd(PlayerPrefKeys::GetLevel(), skipped);
      PlayerPrefKeys::SetLevel(levelCount);
    }
    _hasPlayableLevel = true;
    TraceCreated();
    return;
  }
  Debug::LogError("GameplayController: none of the " + std::to_string(count) +
                  " level entries can be created; no level can be played");
  _hasPlayableLevel = false;
}

void GameplayController::TraceCreated() const {
  // Dereferences currentLevel unchecked, so call it only after CreateEntry has returned true.
  Debug::Trace("level ", levelCount, " id ", currentLevelID, " ", LevelTypeName(currentLevel->levelType));
}

bool GameplayController::CreateEntry(const LevelData* entry, int index) {
  const std::string what = "GameplayController: level entry " + std::to_string(index);
  if (!entry) {
    Debug::LogError(what + " is empty; it is skipped");
    return false;
  }
  const std::string named = what + " (id " + std::to_string(entry->levelID) + ")";
  if (!entry->level) {
    Debug::LogError(named + " has no template; it is skipped");
    return false;
  }
  GameObject* instance = Instantiate(*entry->level, &transform());
  if (!instance) {
    Debug::LogError(named + " could not be instantiated; it is skipped");
    return false;
  }
  Level* level = instance->GetComponent<Level>();
  if (!level) {
    Debug::LogError(named + " has no Level on its root; it is skipped");
    // The template was already instantiated at this point, so the rejected object has to be
    // destroyed or it would stay under the controller.
    Destroy(*instance);
    return false;
  }
  // Written only after each check has passed, so a failed entry never replaces currentLevel or
  // currentLevelID.
  currentLevel = Ref<Level>(level);
  currentLevelID = entry->levelID;
  return true;
}

void GameplayController::IncreaseLevel() {
  // The index advances by itself instead of being derived from the number, so it keeps cycling
  // once the number saturates.
  _currentLevelIndex = Wrap(static_cast<std::int64_t>(_currentLevelIndex) + 1);
  const int level = SaturatingAdd(PlayerPrefKeys::GetLevel(), 1);
  PlayerPrefKeys::SetLevel(level);
  levelCount = level;
}

void GameplayController::FinishGameplay(bool success, float delay, std::function<void()> onFinished) {
  _isActive = false;
  // Runs before the delayed report, so OnGameplayFinished subscribers read the next level's number
  // in levelCount, while currentLevelID still names the level just finished.
  IncreaseLevel();
  PlayerPrefs::Checkpoint();  // a level's end is an idle moment: fold the store's log in
  Debug::Trace("level finished ", success ? "won" : "lost");
  // Captures success by value because the lambda runs after this function has returned.
  auto finish = [this, success] {
    OnGameplayFinished.Invoke(success);
    if (success)
      Haptics::Current().Success();
    else
      Haptics::Current().Failure();
  };
  // Without a callback the call holds two plain values, which the callback
  // storage keeps without a heap allocation.
  if (!onFinished) {
    tween::DelayedCall(*this, delay, finish, TimeMode::Unscaled);
    return;
  }
  tween::DelayedCall(
      *this, delay,
      [finish, onFinished = std::move(onFinished)] {
        // The caller's callback runs first, so its work is done before the finish event can change
        // the game state.
        onFinished();
        finish();
      },
      TimeMode::Unscaled);
}

#include "platform/reflect/type_builder.h"

QUORVEL_TYPE(GameplayController, "GameplayController") {
  QUORVEL_FIELDS(type, testActive, testLevelID);
  // A level file that cannot be loaded drops out of the cycle; the others play.
  type.Field("levels", &GameplayController::levels).OmitUnloadable();
  type.Method("StartGameplay", &GameplayController::StartGameplay)
      .Method("PrepareNewLevel", &GameplayController::PrepareNewLevel)
      .Method("RetryGameplay", &GameplayController::RetryGameplay);
  type.UnitOf("testLevelID", "id");
}
