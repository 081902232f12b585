#pragma once
// FinishSuccessPanel: the screen of a won level. While shown its emoji rises,
// shakes and swells in a loop and the confetti plays; the done button
// leaves the level (GameManager::FullyFinishGameplay). Hiding stops the
// confetti.

#include "game/ui/finish_panel_base.h"

namespace engine {
class Button;
}  // namespace engine
namespace Quorvel::UI::Widgets {
class UIParticleEffect;
}

class FinishSuccessPanel : public FinishPanelBase {
 public:
  engine::Ref<engine::Button> doneButton;
  engine::Ref<Quorvel::UI::Widgets::UIParticleEffect> confettiEffect;

  void Awake() override;

 protected:
  void OnShowPanel() override;
  void OnHidePanel() override;

 private:
  void DoneButtonClicked();
};
