#pragma once
// UIManager: holds the five top-level panels and shows exactly the one that
// belongs to the current game state. Loading ends through the loading
// panel: once when remote values are there, otherwise after one extension.

#include <vector>

#include "game/core/game_state.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

class GameManager;
class UIPanel;
class LoadingPanel;

class UIManager : public engine::Component {
 public:
  engine::Ref<GameManager> gameManager;
  engine::Ref<LoadingPanel> loadingPanel;
  engine::Ref<UIPanel> menuPanel;
  engine::Ref<UIPanel> gameplayPanel;
  engine::Ref<UIPanel> finishSuccessPanel;
  engine::Ref<UIPanel> finishFailPanel;

  void Awake() override;

 private:
  void HideAllPanels(bool forceHide);
  void ShowPanel(UIPanel* panel);
  void GameManager_OnGameStateChanged(GameState oldGameState, GameState newGameState);
  void LoadingPanel_OnLoadingFinished(bool extended);

  std::vector<engine::Ref<UIPanel>> allPanels;
};
