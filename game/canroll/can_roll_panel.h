#pragma once
// CanRollPanel: the UI panel of can roll levels. It holds the accuracy bar,
// keeps it disabled until the panel is shown, and when shown enables it and
// hands it to the hand of the current level. The first tap hides the bar
// (the panel's handler runs before the hand's throw, having subscribed
// first) and unsubscribes the panel, so later taps change nothing.
// Each time it is shown, the bar first takes the current level's
// CanRollDifficulty (loop, band, placement; the defaults for a level
// without one), so the band it paints is the band that wins.

#include "game/ui/ui_panel.h"
#include "platform/core/event.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

class AccuracyEdited;

class CanRollPanel : public UIPanel {
 public:
  // Where the pin stands when the bar appears, canvas units; its x is
  // overwritten by the sweep every frame. Fits the panel layout of the game
  // scene.
  static constexpr float kPinStartX = -244.0f;
  static constexpr float kPinStartY = 13.0f;

  engine::Ref<AccuracyEdited> accuracyMechanicWidget;  // the bar on this panel; required
  engine::Ref<engine::GameObject> hint;                // optional: the tap hint, shown with the bar, hidden by the tap

  void Awake() override;

 protected:
  void OnShowPanel() override;

 private:
  void DisableWidget(float score);

  engine::Vector3 _pinImagePosition{0.0f};
  engine::SubscriptionId _clickSubscription = 0;
};
