#pragma once
// GameplayPanel: the screen of the Gameplay state. Each time a level starts
// it shows the nested panel of the level's type and hides the other two.
// The nested panels sit inside this panel's tree, so they are visible only
// while it is shown.

#include "game/ui/ui_panel.h"

class GameplayPanel : public UIPanel {
 public:
  engine::Ref<UIPanel> legChallengePanel;
  engine::Ref<UIPanel> audiencePanel;
  engine::Ref<UIPanel> canRollPanel;

  void Start() override;

 private:
  void UpdatePanel();
};
