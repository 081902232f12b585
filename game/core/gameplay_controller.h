#pragma once
// GameplayController: owns the level list, the index of the level to play,
// the one level instance that exists at a time and the persisted level
// number. Levels cycle: the level shown is entry (level number - 1) modulo
// the number of entries.
//
// Timing: PrepareNewLevel destroys the current level (at the end of the
// frame) and creates the next one by a delayed call of one frame's delta on
// unscaled time. FinishGameplay advances the level number at once and
// raises OnGameplayFinished from a delayed call on unscaled time, never
// inside the call.

#include <cstdint>
#include <functional>
#include <vector>

#include "game/core/level.h"
#include "game/core/level_data.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/ref.h"

class GameplayController : public engine::Component {
 public:
  engine::Event<> OnGameplayStarted;
  engine::Event<bool> OnGameplayFinished;  // success

  bool IsActive() const { return _isActive; }

  // Test group: when testActive, every prepared level is the one with testLevelID.
  bool testActive = false;
  std::int32_t testLevelID = 0;
  // The level cycle; must hold at least one entry.
  std::vector<engine::Ref<LevelData>> levels;

  engine::Ref<Level> currentLevel;
  std::int32_t currentLevelID = 0;
  std::int32_t levelCount = 0;  // the persisted level number, as last read or written

  void Awake() override;

  void StartGameplay();
  void PrepareNewLevel();
  // Ends the level: advances the level number now, then after `delay`
  // seconds of real time (0: at the tweening engine's next update) runs
  // `onFinished`, raises OnGameplayFinished(success) and plays a haptic.
  void FinishGameplay(bool success, float delay, std::function<void()> onFinished);
  void RetryGameplay() { PrepareNewLevel(); }

  int currentLevelIndex() const { return _currentLevelIndex; }

 private:
  void FinishLevel(bool success) { FinishGameplay(success, 0, nullptr); }
  void IncreaseLevel();
  void CalculateCurrentLevelIndex();
  void CreateLevel();
  void DestroyLevel();
  LevelData* FindLevel(std::int32_t testLevelId);
  int Wrap(int index) const;

  bool _isActive = false;
  int _currentLevelIndex = 0;
};
