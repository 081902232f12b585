/*
 * Drives the lost-level screen on top of the emoji handling in FinishPanelBase. The base's Awake
 * records where the emoji rests, OnShowPanel builds the bob around that height, and PlayLoop keeps
 * the sequence so that hiding the panel can stop it.
 */
#include "game/ui/finish_fail_panel.h"

#include "game/core/game_audio.h"
#include "game/core/game_manager.h"
#include "platform/core/game_object.h"
#include "platform/reflect/type_builder.h"
#include "platform/tween/transform_tweens.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_image.h"

using namespace engine;

void FinishFailPanel::Awake() {
  FinishPanelBase::Awake();
  if (Button* b = retryButton.Get()) b->onClick.Subscribe(*this, [this] { RetryButtonClicked(); });
}

void FinishFailPanel::RetryButtonClicked() {
  GameAudio::Play(GameAudio::Tap);
  if (GameManager* manager = gameManager()) manager->FullyFinishGameplay();
}

void FinishFailPanel::OnShowPanel() {
  UIPanel::OnShowPanel();
  if (UIImage* emoji = emojiImage.Get()) {
    Transform& t = emoji->transform();
    // Measured from the recorded rest height, not the current one, so repeated shows do not drift:
    // 40 goes to 140 and back.
    const float y = _emojiStartPos.y;
    Sequence s = tween::NewSequence();
    s.Append(tween::MoveLocalY(t, y + 100, 1.5f).SetEase(Ease::InOutQuad));
    // Ending at y closes the 3 s cycle, so the restart shows no jump.
    s.Append(tween::MoveLocalY(t, y, 1.5f).SetEase(Ease::InOutQuad));
    PlayLoop(s);
  }
}

QUORVEL_TYPE(FinishFailPanel, "FinishFailPanel") {
  type.Base<UIPanel>();
  QUORVEL_FIELDS(type, retryButton, emojiImage);
}
