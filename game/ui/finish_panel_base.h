#pragma once
// FinishPanelBase: what the finish screens share. Each animates its emoji in
// an endless loop while shown (FinishSuccessPanel, FinishFailPanel) and
// leaves the level through the game manager with its button. Hiding kills
// the loop and puts the emoji back where it stood at creation, unrotated, at
// scale 1.
//
// The emoji's position is remembered in Awake; the UI manager hides every
// panel in its own Awake, and the engine may run that first, so the panels
// also remember it before their first hide.

#include "game/ui/ui_panel.h"
#include "platform/core/math.h"
#include "platform/tween/sequence.h"

namespace engine {
class UIImage;
}  // namespace engine

class FinishPanelBase : public UIPanel {
 public:
  engine::Ref<engine::UIImage> emojiImage;

  void Awake() override;

 protected:
  void OnHidePanel() override;
  void RememberEmoji();
  void PlayLoop(engine::Sequence sequence);

  engine::Sequence _emojiSequence;
  engine::Vector3 _emojiStartPos{0};

 private:
  bool _remembered = false;
};
