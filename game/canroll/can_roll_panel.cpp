/*
 * Runs one tap round of the accuracy bar each time the panel is shown. The bar takes the level's
 * difficulty while disabled, is enabled, gets the panel's click handler and then goes to the
 * level's hand. The first tap comes back through DisableWidget, which hides the bar and drops the
 * handler held in _clickSubscription.
 */
#include "game/canroll/can_roll_panel.h"

#include "game/canroll/accuracy_edited.h"
#include "game/canroll/can_roll_difficulty.h"
#include "game/canroll/hand_controller.h"
#include "game/core/game_manager.h"
#include "game/core/gameplay_controller.h"
#include "game/core/level.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/reflect/type_builder.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/rect_transform.h"

using namespace engine;

void CanRollPanel::Awake() {
  UIPanel::Awake();
  if (AccuracyEdited* bar = accuracyMechanicWidget.Get()) bar->SetEnabled(false);
  _pinImagePosition = Vector3(kPinStartX, kPinStartY, 0);
}

void CanRollPanel::OnShowPanel() {
  UIPanel::OnShowPanel();
  AccuracyEdited* bar = accuracyMechanicWidget.Get();
  if (!bar) return;  // a required field; only a panel made in code lacks it
  GameplayController* gameplay = GameManager::Gameplay();
  // With no gameplay or no level the bar still appears, on the default difficulty; the absent hand
  // is logged further down.
  Level* level = gameplay ? gameplay->currentLevel.Get() : nullptr;
  // The level's bar, set before the sweep starts (enabling pushes it to the image).
  bar->SetEnabled(false);
  const CanRollDifficulty* difficulty = level ? CanRollDifficulty::Of(*level) : nullptr;
  (difficulty ? *difficulty : CanRollDifficulty::Defaults()).ApplyTo(*bar);
  if (GameObject* text = hint.Get()) text->SetActive(true);
  // A tap deactivates the bar's object but leaves its component enabled, so a new round needs both
  // the object activated and the component switched off and on.
  bar->gameObject().SetActive(true);
  bar->SetEnabled(true);
  if (UIImage* pin = bar->pinImage.Get())
    if (RectTransform* rect = pin->rectTransform()) rect->SetAnchoredPosition({_pinImagePosition.x, _pinImagePosition.y});
  // Shown again before a tap: one hide callback is enough.
  bar->OnUserClicked.Unsubscribe(_clickSubscription);
  _clickSubscription = bar->OnUserClicked.Subscribe(*this, [this](float score) { DisableWidget(score); });

  HandController* hand = level ? HandController::FromLevel(*level) : nullptr;
  if (!hand) {
    Debug::LogError("CanRollPanel: the current level has no HandController; the bar is handed to no hand");
    return;
  }
  // Kept after the panel's own Subscribe: swapping them would let the throw run before the bar is
  // hidden.
  hand->ListenAccuracy(bar);
}

// The score is ignored because a hit and a miss both end the round.
void CanRollPanel::DisableWidget(float /*score*/) {
  AccuracyEdited* bar = accuracyMechanicWidget.Get();
  if (!bar) return;
  bar->gameObject().SetActive(false);
  if (GameObject* text = hint.Get()) text->SetActive(false);
  bar->OnUserClicked.Unsubscribe(_clickSubscription);
}

QUORVEL_TYPE(CanRollPanel, "CanRollPanel") {
  type.Base<UIPanel>();
  QUORVEL_REQUIRED_FIELDS(type, accuracyMechanicWidget);
  QUORVEL_FIELDS(type, hint);
}
