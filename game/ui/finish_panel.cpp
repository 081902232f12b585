/*
 * Holds the emoji animation shared by the finish screens, and the screens themselves. The base
 * records the emoji's rest position once; each OnShowPanel builds a sequence from it and passes it
 * to PlayLoop, and OnHidePanel kills that sequence and puts the emoji back. The buttons leave the
 * level through the GameManager.
 */
#include "game/ui/finish_panel.h"

#include "game/core/game_manager.h"
#include "libs/ui_widgets/ui_particle_effect.h"
#include "platform/core/game_object.h"
#include "platform/reflect/type_builder.h"
#include "platform/tween/transform_tweens.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_image.h"

using namespace engine;

void FinishPanelBase::Awake() { RememberEmoji(); }

void FinishPanelBase::RememberEmoji() {
  // Only the first position counts, so one taken in the middle of an animation cannot replace it.
  // Without an emoji the flag stays false and the next call tries again.
  if (_remembered) return;
  if (UIImage* emoji = emojiImage.Get()) {
    _emojiStartPos = emoji->transform().localPosition();
    _remembered = true;
  }
}

void FinishPanelBase::PlayLoop(Sequence sequence) {
  // The handle must be kept: the loop has no end of its own, and OnHidePanel needs it to stop the
  // sequence.
  _emojiSequence = sequence;
  _emojiSequence.SetLoops(-1, LoopType::Restart);
}

void FinishPanelBase::OnHidePanel() {
  UIPanel::OnHidePanel();
  // Covers a hide that comes before Awake; otherwise the restore below would move the emoji to a
  // position that was never recorded.
  RememberEmoji();
  // Stopped before the pose is restored, as a running tween would overwrite it on its next update.
  _emojiSequence.Kill(false);
  _emojiSequence = Sequence();
  if (UIImage* emoji = emojiImage.Get()) {
    Transform& t = emoji->transform();
    t.SetLocalPosition(_emojiStartPos);
    // Rotation and scale go back to fixed values, not recorded ones, so the emoji is expected to
    // be authored unrotated at scale 1.
    t.SetLocalRotation(math::kIdentity);
    t.SetLocalScale(Vector3(1));
  }
}

// --- Success -------------------------------------------------------------------

void FinishSuccessPanel::Awake() {
  FinishPanelBase::Awake();
  if (Button* b = doneButton.Get()) b->onClick.Subscribe(*this, [this] { DoneButtonClicked(); });
}

void FinishSuccessPanel::DoneButtonClicked() {
  if (GameManager* manager = gameManager()) manager->FullyFinishGameplay();
}

void FinishSuccessPanel::OnShowPanel() {
  UIPanel::OnShowPanel();
  if (UIImage* emoji = emojiImage.Get()) {
    Transform& t = emoji->transform();
    const float y = _emojiStartPos.y;
    Sequence s = tween::NewSequence();
    // One cycle lasts 2 s: up until 0.5, a rotation punch until 1.5, down until 2.0. The inserted
    // scales use absolute times, growing from 0.5 to 1.0 and shrinking until 1.5, so they cover
    // the punch exactly; changing the first move's length means shifting them too.
    s.Append(tween::MoveLocalY(t, y + 100, 0.5f).SetEase(Ease::InOutQuad));
    s.Append(tween::PunchRotation(t, {0, 0, 30}, 1.0f, 7, 1.0f));
    s.Insert(0.5f, tween::Scale(t, 1.3f, 0.5f));
    s.Insert(1.0f, tween::Scale(t, 1.0f, 0.5f));
    s.Append(tween::MoveLocalY(t, y, 0.5f).SetEase(Ease::InOutQuad));
    PlayLoop(s);
  }
  // Outside the emoji branch, so the confetti plays even when no emoji is set.
  if (auto* confetti = confettiEffect.Get()) confetti->Play();
}

void FinishSuccessPanel::OnHidePanel() {
  FinishPanelBase::OnHidePanel();
  if (auto* confetti = confettiEffect.Get()) confetti->Stop();
}

// --- Fail --------------------------------------------------------------------------

void FinishFailPanel::Awake() {
  FinishPanelBase::Awake();
  if (Button* b = retryButton.Get()) b->onClick.Subscribe(*this, [this] { RetryButtonClicked(); });
}

void FinishFailPanel::RetryButtonClicked() {
  if (GameManager* manager = gameManager()) manager->FullyFinishGameplay();
}

void FinishFailPanel::OnShowPanel() {
  UIPanel::OnShowPanel();
  if (UIImage* emoji = emojiImage.Get()) {
    Transform& t = emoji->transform();
    const float y = _emojiStartPos.y;
    Sequence s = tween::NewSequence();
    // Two moves of 1.5 s, up 100 and back to the rest height, so each restart continues from where
    // the last cycle ended.
    s.Append(tween::MoveLocalY(t, y + 100, 1.5f).SetEase(Ease::InOutQuad));
    s.Append(tween::MoveLocalY(t, y, 1.5f).SetEase(Ease::InOutQuad));
    PlayLoop(s);
  }
}

QUORVEL_TYPE(FinishSuccessPanel, "FinishSuccessPanel") {
  // The reflected base is UIPanel, not FinishPanelBase, so emojiImage is listed by each panel
  // itself.
  type.Base<UIPanel>();
  QUORVEL_FIELDS(type, doneButton, emojiImage, confettiEffect);
}

QUORVEL_TYPE(FinishFailPanel, "FinishFailPanel") {
  type.Base<UIPanel>();
  QUORVEL_FIELDS(type, retryButton, emojiImage);
}
