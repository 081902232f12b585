#pragma once
// MenuPanel: the screen between levels; starts the prepared level and opens
// the settings popup.

#include "game/ui/ui_panel.h"

namespace engine {
class Button;
}
class SettingsPopup;

class MenuPanel : public UIPanel {
 public:
  engine::Ref<engine::Button> startButton;
  engine::Ref<engine::Button> settingsButton;
  engine::Ref<SettingsPopup> settingsPopup;

  void Awake() override;

 private:
  void StartButtonClicked();
  void SettingsButtonClicked();
};
