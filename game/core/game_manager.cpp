/*
 * Drives the game from loading through menu and gameplay to a finish state and back to the menu.
 * Awake publishes the instance and requests the first level; Start subscribes to the controller
 * and the frame-rate test, applies the stored settings and enters Loading. The public methods then
 * move the state on, and the end of a level arrives through the controller's OnGameplayFinished.
 * Each transition goes through ChangeCurrentGameState, which updates the field, then the audio,
 * then the subscribers.
 */
#include "game/core/game_manager.h"

#include <string>

#include "game/core/game_audio.h"
#include "game/core/gameplay_controller.h"
#include "game/core/player_pref_keys.h"
#include "game/core/remote_configs.h"
#include "libs/generic_utilities/dynamic_settings.h"
#include "libs/marketing_sdk/core/marketing_sdk.h"
#include "platform/core/application.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/render/quality_settings.h"
#include "platform/services/debug_panel.h"
#include "platform/services/haptics.h"
#include "platform/services/player_prefs.h"

using namespace engine;
using Quorvel::MarketingSDK::Core::MarketingSDK;

namespace {
Ref<GameManager> g_instance;
}

GameManager* GameManager::Instance() { return g_instance.Get(); }

// Looks the controller up on each call, so callers must handle nullptr and need not keep the
// pointer.
GameplayController* GameManager::Gameplay() {
  GameManager* manager = Instance();
  return manager ? manager->gameplayController.Get() : nullptr;
}

void GameManager::Awake() {
  // Set before anything else here, because GameAudio's static functions reach their component
  // through Instance().
  g_instance = Ref<GameManager>(this);
  // The component is added only when the object does not carry one yet, which keeps a single
  // GameAudio to receive settings and state changes.
  if (!GetComponent<GameAudio>()) gameObject().AddComponent<GameAudio>();
  DebugPanel::Current().OnVisibilityChanged.Subscribe(
      *this, [this](bool isVisible) { DebugPanel_OnVisibilityChanged(isVisible); });
  // This only schedules the level. CreateLevel reads the index computed in the controller's own
  // Awake, so that must have run by the time the delayed call fires.
  if (GameplayController* controller = gameplayController.Get())  // a required field
    controller->PrepareNewLevel();
}

void GameManager::Start() {
  if (GameplayController* controller = gameplayController.Get())
    controller->OnGameplayFinished.Subscribe(
        *this, [this](bool success) { GameplayController_OnGameplayFinished(success); });
  if (auto* settings = dynamicSettings.Get())
    settings->OnTestFinished.Subscribe(*this, [this](bool passed) { DynamicSettings_OnTestFinished(passed); });
  // The stored values are pushed out once here because the setters act only on a change. Sound is
  // set before the first state change, so the volume is right before any state starts music.
  VibrationSettingChanged(IsVibrationEnabled());
  SoundSettingChanged(IsSoundEnabled());
  ChangeCurrentGameState(GameState::Loading);
}

void GameManager::OnDestroy() {
  // Clears the global only if it still names this object, so destroying an older manager does not
  // unregister a newer one.
  if (g_instance.Get() == this) g_instance.Reset();
}

bool GameManager::IsVibrationEnabled() const {
  return PlayerPrefs::GetInt(PlayerPrefKeys::IsVibrationEnabled, 1) == 1;
}

void GameManager::SetIsVibrationEnabled(bool enabled) {
  // An unchanged value returns before the store and the haptics service are touched. With nothing
  // stored the setting reads as 1, so enabling it writes nothing.
  if (IsVibrationEnabled() == enabled) return;
  PlayerPrefs::SetInt(PlayerPrefKeys::IsVibrationEnabled, enabled ? 1 : 0);
  VibrationSettingChanged(enabled);
}

bool GameManager::IsSoundEnabled() const { return PlayerPrefs::GetInt(PlayerPrefKeys::IsSoundEnabled, 1) == 1; }

void GameManager::SetIsSoundEnabled(bool enabled) {
  if (IsSoundEnabled() == enabled) return;
  PlayerPrefs::SetInt(PlayerPrefKeys::IsSoundEnabled, enabled ? 1 : 0);
  SoundSettingChanged(enabled);
}

void GameManager::InitializeAfterLoading() {
  Application::SetTargetFrameRate(RemoteConfigs::TargetFrameRate);
  if (auto* remote = MarketingSDK::RemoteConfig()) remote->SetLoadingCompleted();
  // The test's result comes back through OnTestFinished, which Start has already subscribed to.
  if (auto* settings = dynamicSettings.Get()) settings->Initialize(RemoteConfigs::PerformanceMinFPS, 0);
  ChangeCurrentGameState(GameState::Menu);
}

void GameManager::StartGameplay() {
  GameplayController* controller = gameplayController.Get();
  // currentLevel is also empty between the destruction of the old level and the delayed creation
  // of the next.
  if (!controller || !controller->currentLevel) {
    // Entering gameplay without a level would leave the game in it for good.
    Debug::LogWarning("GameManager: no level is ready to play; the game stays in the menu");
    return;
  }
  // The controller goes first, so subscribers to the Gameplay state already find it and the level
  // active.
  controller->StartGameplay();
  ChangeCurrentGameState(GameState::Gameplay);
}

void GameManager::FullyFinishGameplay() {
  if (auto* ads = MarketingSDK::Ads()) ads->ShowInterstitial(nullptr);
  // The old level is only marked for destruction and the next comes from a delayed call, so Menu
  // is entered before the new level exists.
  if (GameplayController* controller = gameplayController.Get()) controller->PrepareNewLevel();
  ChangeCurrentGameState(GameState::Menu);
}

void GameManager::RestartLevel() {
  if (GameplayController* controller = gameplayController.Get()) controller->PrepareNewLevel();
  // Before Menu the loading flow still has to run, so the state stays put; in Menu already, no
  // second Menu change is broadcast.
  if (IsLoadingFinished() && _currentGameState != GameState::Menu) ChangeCurrentGameState(GameState::Menu);
}

// Scaled time stands still while the panel is open; delayed calls on unscaled time, such as level
// creation, keep running.
void GameManager::DebugPanel_OnVisibilityChanged(bool isVisible) { Time::SetTimeScale(isVisible ? 0.0f : 1.0f); }

void GameManager::DynamicSettings_OnTestFinished(bool testPassed) {
  // A passed test changes nothing; a failed one turns shadows off.
  if (!testPassed) QualitySettings::SetShadows(ShadowQuality::Disable);
}

void GameManager::VibrationSettingChanged(bool enabled) { Haptics::Current().SetActive(enabled); }

void GameManager::SoundSettingChanged(bool enabled) {
  if (GameAudio* audio = GetComponent<GameAudio>()) audio->SetSoundEnabled(enabled);
}

void GameManager::GameplayController_OnGameplayFinished(bool success) {
  ChangeCurrentGameState(success ? GameState::FinishSuccess : GameState::FinishFail);
}

void GameManager::ChangeCurrentGameState(GameState newGameState) {
  // The old state is saved and the field written before anyone is told, so a subscriber that reads
  // CurrentGameState() sees the new state. Subscribers run last, after the music and jingles have
  // been handled.
  GameState old = _currentGameState;
  _currentGameState = newGameState;
  Debug::Trace("GameState ", GameStateName(old), " -> ", GameStateName(newGameState));
  if (GameAudio* audio = GetComponent<GameAudio>()) audio->GameStateChanged(newGameState);
  OnGameStateChanged.Invoke(old, newGameState);
}

#include "platform/reflect/type_builder.h"

QUORVEL_ENUM(GameState, "GameState", None, Loading, Menu, Gameplay, FinishSuccess, FinishFail);
QUORVEL_TYPE(GameManager, "GameManager") {
  QUORVEL_REQUIRED_FIELDS(type, gameplayController);
  QUORVEL_FIELDS(type, dynamicSettings);
  type.Method("InitializeAfterLoading", &GameManager::InitializeAfterLoading)
      .Method("StartGameplay", &GameManager::StartGameplay)
      .Method("FullyFinishGameplay", &GameManager::FullyFinishGameplay)
      .Method("RetryGameplay", &GameManager::RetryGameplay);
}
