/*
 * Runs the won screen: showing it builds a two-second emoji loop around the position the base
 * class remembered and starts the confetti, hiding it undoes both, and the done button passes
 * control to the game manager.
 */
#include "game/ui/finish_success_panel.h"

#include "game/core/game_audio.h"
#include "game/core/game_manager.h"
#include "libs/ui_widgets/ui_particle_effect.h"
#include "platform/core/game_object.h"
#include "platform/reflect/type_builder.h"
#include "platform/tween/transform_tweens.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_image.h"

using namespace engine;

void FinishSuccessPanel::Awake() {
  FinishPanelBase::Awake();
  if (Button* b = doneButton.Get()) b->onClick.Subscribe(*this, [this] { DoneButtonClicked(); });
}

void FinishSuccessPanel::DoneButtonClicked() {
  GameAudio::Play(GameAudio::Tap);
  // Null until Initialize has handed the panel its manager; a click then just plays the tap.
  if (GameManager* manager = gameManager()) manager->FullyFinishGameplay();
}

void FinishSuccessPanel::OnShowPanel() {
  UIPanel::OnShowPanel();
  if (UIImage* emoji = emojiImage.Get()) {
    Transform& t = emoji->transform();
    // Targets are built from the remembered height, not the current one, so repeated shows don't
    // drift. With y = 40 the emoji goes to 140 and back to 40.
    const float y = _emojiStartPos.y;
    Sequence s = tween::NewSequence();
    s.Append(tween::MoveLocalY(t, y + 100, 0.5f).SetEase(Ease::InOutQuad));
    s.Append(tween::PunchRotation(t, {0, 0, 30}, 1.0f, 7, 1.0f));
    // Insert places a tween at an absolute time: swelling at 0.5 to 1.0 s and shrinking at 1.0 to
    // 1.5 s both overlap the shake (0.5 to 1.5 s). The descent appended below thus runs from 1.5
    // to 2.0 s.
    s.Insert(0.5f, tween::Scale(t, 1.3f, 0.5f));
    s.Insert(1.0f, tween::Scale(t, 1.0f, 0.5f));
    s.Append(tween::MoveLocalY(t, y, 0.5f).SetEase(Ease::InOutQuad));
    PlayLoop(s);
  }
  if (auto* confetti = confettiEffect.Get()) confetti->Play();
}

void FinishSuccessPanel::OnHidePanel() {
  FinishPanelBase::OnHidePanel();
  if (auto* confetti = confettiEffect.Get()) confetti->Stop();
}

QUORVEL_TYPE(FinishSuccessPanel, "FinishSuccessPanel") {
  type.Base<UIPanel>();
  QUORVEL_FIELDS(type, doneButton, emojiImage, confettiEffect);
}
