/*
 * Gives panels their show and hide sequence: the public calls set the flag, run the virtual hook
 * and then raise the event. The base hooks switch the canvas group, which is why an override that
 * skips them leaves visibility unchanged.
 */
#include "game/ui/ui_panel.h"

#include "game/core/game_manager.h"
#include "platform/core/game_object.h"
#include "platform/reflect/type_builder.h"
#include "platform/ui/canvas_group.h"

using namespace engine;

CanvasGroup* UIPanel::CanvasGroup() {
  if (!_canvasGroup) _canvasGroup = Ref<engine::CanvasGroup>(gameObject().GetComponent<engine::CanvasGroup>());
  return _canvasGroup.Get();
}

void UIPanel::Initialize(GameManager* gameManager) {
  _gameManager = Ref<GameManager>(gameManager);
  OnInitialize();
}

GameManager* UIPanel::gameManager() const { return _gameManager.Get(); }

void UIPanel::ShowPanel() {
  // Set before the hook and the event, so overrides and listeners already read the new state from
  // IsShown.
  _isShown = true;
  OnShowPanel();
  OnPanelShown.Invoke();
}

void UIPanel::HidePanel() {
  _isShown = false;
  OnHidePanel();
  OnPanelHidden.Invoke();
}

void UIPanel::OnShowPanel() {
  // A panel without a canvas group still changes its flag and raises its events; just the visual
  // switch is skipped.
  if (engine::CanvasGroup* group = CanvasGroup()) {
    group->SetAlpha(1);
    group->SetInteractable(true);
    group->SetBlocksRaycasts(true);
  }
}

void UIPanel::OnHidePanel() {
  if (engine::CanvasGroup* group = CanvasGroup()) {
    group->SetAlpha(0);
    group->SetInteractable(false);
    group->SetBlocksRaycasts(false);
  }
}

QUORVEL_TYPE(UIPanel, "UIPanel") {
  type.Method("ShowPanel", &UIPanel::ShowPanel).Method("HidePanel", &UIPanel::HidePanel);
}
