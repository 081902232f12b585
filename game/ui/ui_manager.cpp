/*
 * Connects game state and loading to the panels. Awake collects the panels, hides them and then
 * subscribes to the two events. A state change goes through ShowPanel, which hides what is shown
 * before showing the new panel. The end of loading either asks for one more wait or initializes
 * the game manager and then the panels.
 */
#include "game/ui/ui_manager.h"

#include "game/core/game_manager.h"
#include "game/ui/loading_panel.h"
#include "libs/marketing_sdk/core/marketing_sdk.h"
#include "platform/core/log.h"
#include "platform/reflect/type_builder.h"
#include "platform/services/player_prefs.h"

using namespace engine;
using Quorvel::MarketingSDK::Core::MarketingSDK;

void UIManager::Awake() {
  allPanels = {Ref<UIPanel>(loadingPanel.Get()), menuPanel, gameplayPanel, finishSuccessPanel, finishFailPanel};
  // Forced, because panels start with _isShown false: an unforced pass would skip them and leave
  // their canvas groups as the data set them.
  HideAllPanels(true);
  // gameManager is a required field: data files always set it.
  if (GameManager* manager = gameManager.Get())
    manager->OnGameStateChanged.Subscribe(*this, [this](GameState o, GameState n) { GameManager_OnGameStateChanged(o, n); });
  if (LoadingPanel* loading = loadingPanel.Get())
    loading->OnLoadingFinished.Subscribe(*this, [this](bool extended) { LoadingPanel_OnLoadingFinished(extended); });
}

void UIManager::HideAllPanels(bool forceHide) {
  for (const auto& ref : allPanels)
    if (UIPanel* panel = ref.Get(); panel && (panel->IsShown() || forceHide)) panel->HidePanel();
}

void UIManager::ShowPanel(UIPanel* panel) {
  // Also hides the requested panel if it is already shown, so its hide cleanup runs before its
  // show effects start again.
  HideAllPanels(false);
  if (panel) panel->ShowPanel();
}

void UIManager::GameManager_OnGameStateChanged(GameState, GameState newGameState) {
  switch (newGameState) {
    case GameState::Loading: ShowPanel(loadingPanel.Get()); break;
    case GameState::Menu: ShowPanel(menuPanel.Get()); break;
    case GameState::Gameplay: ShowPanel(gameplayPanel.Get()); break;
    case GameState::FinishSuccess: ShowPanel(finishSuccessPanel.Get()); break;
    case GameState::FinishFail: ShowPanel(finishFailPanel.Get()); break;
    default: HideAllPanels(false); break;
  }
}

void UIManager::LoadingPanel_OnLoadingFinished(bool extended) {
  auto* remote = MarketingSDK::RemoteConfig();
  // Only the first wait can be extended: if the remote values are still unfetched after it, a
  // second one starts. That one reports extended = true and gets past this test fetched or not, so
  // the default durations end loading after at most 3 + 3 s of game time.
  if (!extended && !(remote && remote->IsRemoteFetched())) {
    loadingPanel->ExtendLoading();
    return;
  }
  // The end of loading is an idle moment: fold the store's write-ahead log in now.
  PlayerPrefs::Checkpoint();
  GameManager* manager = gameManager.Get();
  // The manager is initialized before the panels receive it, so an OnInitialize override meets a
  // manager that has already been through InitializeAfterLoading.
  if (manager) manager->InitializeAfterLoading();
  for (const auto& ref : allPanels)
    if (UIPanel* panel = ref.Get()) panel->Initialize(manager);
}

QUORVEL_TYPE(UIManager, "UIManager") {
  QUORVEL_REQUIRED_FIELDS(type, gameManager);
  QUORVEL_FIELDS(type, loadingPanel, menuPanel, gameplayPanel, finishSuccessPanel, finishFailPanel);
}
