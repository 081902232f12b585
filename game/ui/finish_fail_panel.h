#pragma once
// FinishFailPanel: the screen of a lost level. While shown its emoji bobs
// up and down in a loop; the retry button leaves the level
// (GameManager::FullyFinishGameplay), which prepares the next one.

#include "game/ui/finish_panel_base.h"

namespace engine {
class Button;
}  // namespace engine

class FinishFailPanel : public FinishPanelBase {
 public:
  engine::Ref<engine::Button> retryButton;

  void Awake() override;

 protected:
  void OnShowPanel() override;

 private:
  void RetryButtonClicked();
};
