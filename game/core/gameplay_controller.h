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
//
// Broken entries: an entry that cannot be created (an empty entry, no
// template, a template that fails to instantiate or has no Level on its
// root) is skipped with one error line, and the next entries are tried in
// cycle order; the level number advances past every skipped entry, as if it
// had been played, so the stored number and the index stay together. When
// no entry can be created (an empty list, or every entry broken; in test
// mode the test entry), one error line says so, the level number is left
// alone, no level exists and HasPlayableLevel() turns false. The level
// number saturates at the int limit; the index keeps cycling.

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
  // False after the last creation attempt found no entry it could create;
  // true before the first attempt and after every level created.
  bool HasPlayableLevel() const { return _hasPlayableLevel; }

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
  // Instantiates `entry` (index `index` of the list) as the current level;
  // false, with an error line, when it cannot be created.
  bool CreateEntry(const LevelData* entry, int index);
  void TraceCreated() const;
  void DestroyLevel();
  LevelData* FindLevel(std::int32_t testLevelId);
  int Wrap(std::int64_t index) const;

  bool _isActive = false;
  bool _hasPlayableLevel = true;
  int _currentLevelIndex = 0;
};
