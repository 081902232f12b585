#pragma once
// GameManager: the top of the game. It owns the state machine
// (GameState), reached through Instance, and wires the gameplay controller,
// the frame-rate test, the vibration and sound settings, the game's sounds
// (GameAudio, added to its object at creation) and the debug panel together.
// It changes state only in answer to outside events: its first frame, the
// end of loading, the start button, the end of a level and the finish
// panels' buttons. Every change is broadcast through OnGameStateChanged.

#include "game/core/game_state.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/ref.h"

class GameplayController;
namespace Quorvel::Utility::GenericUtilities {
class DynamicSettings;
}

class GameManager : public engine::Component {
 public:
  // The one game manager; empty until it is created.
  static GameManager* Instance();
  // The one game manager's gameplay controller: how components of levels
  // and panels reach it. nullptr when there is no game manager or it
  // references no controller.
  static GameplayController* Gameplay();

  engine::Ref<GameplayController> gameplayController;
  engine::Ref<Quorvel::Utility::GenericUtilities::DynamicSettings> dynamicSettings;

  GameState CurrentGameState() const { return _currentGameState; }
  engine::Event<GameState, GameState> OnGameStateChanged;  // old, new

  // True in Menu and every later state.
  bool IsLoadingFinished() const { return _currentGameState > GameState::Loading; }
  // Persisted under "IsVibrationEnabled"; absent reads as on. Setting a new
  // value stores 1 or 0 and switches the haptics service.
  bool IsVibrationEnabled() const;
  void SetIsVibrationEnabled(bool enabled);
  // Persisted under "IsSoundEnabled"; absent reads as on. Setting a new
  // value stores 1 or 0 and mutes or unmutes every sound (GameAudio).
  bool IsSoundEnabled() const;
  void SetIsSoundEnabled(bool enabled);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // Called by the UI manager when loading ends.
  void InitializeAfterLoading();
  // The menu's start button: starts the current level and enters Gameplay.
  // Without a level (none could be created, or the next one is still a
  // frame away) it does nothing but write a warning.
  void StartGameplay();
  // The finish panels' buttons: interstitial request, next level, Menu.
  void FullyFinishGameplay();
  void RetryGameplay() { FullyFinishGameplay(); }
  // The live reload of level files: the current level is made again from
  // its entry (destroyed at the end of this frame, created a frame later)
  // and a game past loading returns to Menu, without an interstitial; the
  // level number stays. During loading only the level is made again.
  void RestartLevel();

 private:
  void DebugPanel_OnVisibilityChanged(bool isVisible);
  void DynamicSettings_OnTestFinished(bool testPassed);
  void VibrationSettingChanged(bool enabled);
  void SoundSettingChanged(bool enabled);
  void GameplayController_OnGameplayFinished(bool success);
  void ChangeCurrentGameState(GameState newGameState);

  GameState _currentGameState = GameState::None;
};
