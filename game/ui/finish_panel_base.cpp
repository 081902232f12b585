/*
 * Keeps the emoji's resting position and the running loop for the finish screens: a subclass hands
 * its sequence to PlayLoop, and OnHidePanel undoes what the loop did to the transform.
 */
#include "game/ui/finish_panel_base.h"

#include "platform/core/game_object.h"
#include "platform/tween/sequence.h"
#include "platform/ui/ui_image.h"

using namespace engine;

void FinishPanelBase::Awake() { RememberEmoji(); }

void FinishPanelBase::RememberEmoji() {
  // The first reading stands: later the loop may have moved the emoji.
  if (_remembered) return;
  if (UIImage* emoji = emojiImage.Get()) {
    _emojiStartPos = emoji->transform().localPosition();
    _remembered = true;
  }
}

void FinishPanelBase::PlayLoop(Sequence sequence) {
  _emojiSequence = sequence;
  _emojiSequence.SetLoops(-1, LoopType::Restart);
}

void FinishPanelBase::OnHidePanel() {
  UIPanel::OnHidePanel();
  RememberEmoji();
  // Killed before the transform is reset, or the loop's next update would overwrite the reset.
  _emojiSequence.Kill(false);
  _emojiSequence = Sequence();
  if (UIImage* emoji = emojiImage.Get()) {
    Transform& t = emoji->transform();
    t.SetLocalPosition(_emojiStartPos);
    t.SetLocalRotation(math::kIdentity);
    t.SetLocalScale(Vector3(1));
  }
}
