#include "game/core/gameplay_controller.h"

#include <string>

#include "game/core/player_pref_keys.h"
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

int GameplayController::Wrap(int index) const {
  const int count = static_cast<int>(levels.size());
  if (count == 0) return 0;
  // A stored number below 1 (an edited store) still lands inside the list.
  int r = index % count;
  return r < 0 ? r + count : r;
}

void GameplayController::CalculateCurrentLevelIndex() {
  levelCount = PlayerPrefKeys::GetLevel();
  _currentLevelIndex = Wrap(levelCount - 1);
}

void GameplayController::StartGameplay() {
  _isActive = true;
  if (Level* level = currentLevel.Get()) level->IsActive = true;
  OnGameplayStarted.Invoke();
}

void GameplayController::PrepareNewLevel() {
  DestroyLevel();
  tween::DelayedCall(*this, Time::deltaTime(), [this] { CreateLevel(); }, TimeMode::Unscaled);
}

void GameplayController::DestroyLevel() {
  if (Level* level = currentLevel.Get()) Destroy(level->gameObject());
}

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
    Debug::LogError("GameplayController: the level list is empty; no level to create");
    return;
  }
  LevelData* entry = levels[_currentLevelIndex].Get();
  if (testActive) {
    entry = FindLevel(testLevelID);
    if (entry) Debug::Log(std::to_string(entry->levelID));
  }
  if (!entry || !entry->level) {
    Debug::LogError("GameplayController: level entry " + std::to_string(_currentLevelIndex) + " has no template");
    return;
  }
  GameObject* instance = Instantiate(*entry->level, &transform());
  if (!instance) return;
  currentLevel = Ref<Level>(instance->GetComponent<Level>());
  currentLevelID = entry->levelID;
  if (!currentLevel) Debug::LogError("GameplayController: level " + std::to_string(entry->levelID) + " has no Level");
  Debug::Trace("level " + std::to_string(levelCount) + " id " + std::to_string(currentLevelID) + " " +
               (currentLevel ? LevelTypeName(currentLevel->levelType) : "?"));
}

void GameplayController::IncreaseLevel() {
  _currentLevelIndex = Wrap(_currentLevelIndex + 1);
  int level = PlayerPrefKeys::GetLevel() + 1;
  PlayerPrefKeys::SetLevel(level);
  levelCount = level;
}

void GameplayController::FinishGameplay(bool success, float delay, std::function<void()> onFinished) {
  _isActive = false;
  IncreaseLevel();
  PlayerPrefs::Checkpoint();  // a level's end is an idle moment: fold the store's log in
  Debug::Trace(std::string("level finished ") + (success ? "won" : "lost"));
  tween::DelayedCall(
      *this, delay,
      [this, success, onFinished = std::move(onFinished)] {
        if (onFinished) onFinished();
        OnGameplayFinished.Invoke(success);
        if (success)
          Haptics::Current().Success();
        else
          Haptics::Current().Failure();
      },
      TimeMode::Unscaled);
}

#include "platform/reflect/type_builder.h"

QUORVEL_TYPE(GameplayController, "GameplayController") {
  QUORVEL_FIELDS(type, testActive, testLevelID, levels);
  type.Method("StartGameplay", &GameplayController::StartGameplay)
      .Method("PrepareNewLevel", &GameplayController::PrepareNewLevel)
      .Method("RetryGameplay", &GameplayController::RetryGameplay);
}
