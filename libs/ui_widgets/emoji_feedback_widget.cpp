/*
 * Restarts a particle system with a randomly picked emoji as its picture. Awake caches the system
 * and the material; enabling, a key press or a direct call then all end in Play, which uses that
 * cache. Without a particle system Play does nothing.
 */
#include "libs/ui_widgets/emoji_feedback_widget.h"

#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/fx/ui_particle_renderer.h"
#include "platform/input/input.h"
#include "platform/reflect/type_builder.h"

using namespace engine;

namespace Quorvel::UI::Widgets {

void EmojiFeedbackWidget::Awake() {
  _particleSystem = gameObject().GetComponent<ParticleSystem>();
  if (auto* renderer = gameObject().GetComponent<UIParticleRenderer>()) _particleMaterial = renderer->sharedMaterial();
}

void EmojiFeedbackWidget::OnEnable() {
  if (playOnEnable) PlayFeedback(awakeFeedback);
}

void EmojiFeedbackWidget::PlayFeedback(Feedback feedback) {
  if (feedback == Feedback::Positive) PlayPositiveFeedback();
  else PlayNegativeFeedback();
}

void EmojiFeedbackWidget::Play(const std::vector<Ref<Sprite>>& emojis) {
  ParticleSystem* system = _particleSystem.Get();
  if (!system) return;
  // Clears first: the picture belongs to the material, not to a particle, so particles still alive
  // would change to the new emoji.
  if (system->isPlaying()) system->StopAndClear(true);
  if (!emojis.empty() && _particleMaterial) {
    // Relies on Range leaving out its upper bound: three emojis give 0 to 2.
    const Sprite* emoji = emojis[static_cast<std::size_t>(Random::Range(0, static_cast<int>(emojis.size())))].Get();
    // An unset entry keeps the previous picture and the system still plays.
    if (emoji) _particleMaterial->SetMainTexture(emoji->texture());
  }
  system->Play();
}

void EmojiFeedbackWidget::Update() {
  if (Input::GetKeyDown(KeyCode::K)) PlayPositiveFeedback();
  if (Input::GetKeyDown(KeyCode::L)) PlayNegativeFeedback();
}

QUORVEL_ENUM(EmojiFeedbackWidget::Feedback, "Quorvel.UI.Widgets.EmojiFeedbackWidget.Feedback", Positive, Negative);

QUORVEL_TYPE(EmojiFeedbackWidget, "Quorvel.UI.Widgets.EmojiFeedbackWidget") {
  QUORVEL_FIELDS(type, positiveEmojis, negativeEmojis, playOnEnable, awakeFeedback);
  type.Method("PlayPositiveFeedback", &EmojiFeedbackWidget::PlayPositiveFeedback)
      .Method("PlayNegativeFeedback", &EmojiFeedbackWidget::PlayNegativeFeedback);
}

}  // namespace Quorvel::UI::Widgets
