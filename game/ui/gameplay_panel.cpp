/*
 * Switches the nested panels to match the level type. Start subscribes to the controller's start
 * event, and each event runs UpdatePanel, which looks up the controller and its level afresh
 * instead of keeping them from an earlier level.
 */
#include "game/ui/gameplay_panel.h"

#include "game/core/game_manager.h"
#include "game/core/gameplay_controller.h"
#include "platform/core/log.h"
#include "platform/reflect/type_builder.h"

using namespace engine;

void GameplayPanel::Start() {
  GameplayController* controller = GameManager::Gameplay();
  if (!controller) {
    Debug::LogError("GameplayPanel: no gameplay controller to follow");
    return;
  }
  controller->OnGameplayStarted.Subscribe(*this, [this] { UpdatePanel(); });
}

void GameplayPanel::UpdatePanel() {
  GameplayController* controller = GameManager::Gameplay();
  Level* level = controller ? controller->currentLevel.Get() : nullptr;
  // With no controller or level the nested panels stay as they were.
  if (!level) return;
  auto show = [](const Ref<UIPanel>& p) {
    if (UIPanel* panel = p.Get()) panel->ShowPanel();
  };
  auto hide = [](const Ref<UIPanel>& p) {
    if (UIPanel* panel = p.Get()) panel->HidePanel();
  };
  // The other two panels are hidden even if they already were, so their OnPanelHidden is raised at
  // each level start too. A type outside these three cases changes nothing.
  switch (level->levelType) {
    case Level::LevelType::Audience:
      show(audiencePanel);
      hide(legChallengePanel);
      hide(canRollPanel);
      break;
    case Level::LevelType::LegChallenge:
      show(legChallengePanel);
      hide(audiencePanel);
      hide(canRollPanel);
      break;
    case Level::LevelType::CanRoll:
      hide(legChallengePanel);
      hide(audiencePanel);
      show(canRollPanel);
      break;
  }
}

QUORVEL_TYPE(GameplayPanel, "GameplayPanel") {
  type.Base<UIPanel>();
  QUORVEL_FIELDS(type, legChallengePanel, audiencePanel, canRollPanel);
}
