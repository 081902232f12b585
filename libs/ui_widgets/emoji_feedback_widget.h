#pragma once
// EmojiFeedbackWidget: a burst of particles showing a random positive or
// negative emoji. Its object carries a ParticleSystem and the
// UIParticleRenderer that draws it; the emoji is the main texture of the
// renderer's shared material, so every renderer sharing that material
// shows the new emoji too.
//   At creation: takes the system and the shared material.
//   Enabled with playOnEnable: plays awakeFeedback.
//   Playing: a playing system is stopped and cleared (children too); the
//   material's main texture becomes the texture of a random sprite of the
//   array, each equally likely (an empty array keeps the current
//   picture); the system plays.
//   Each frame: key K plays positive feedback, L negative (a testing aid).

#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/fx/particle_system.h"
#include "platform/render/material.h"
#include "platform/ui/sprite.h"

namespace Quorvel::UI::Widgets {

class EmojiFeedbackWidget : public engine::Component {
 public:
  enum class Feedback { Positive = 0, Negative = 1 };

  std::vector<engine::Ref<engine::Sprite>> positiveEmojis;  // whole-texture sprites
  std::vector<engine::Ref<engine::Sprite>> negativeEmojis;
  bool playOnEnable = false;                  // default false
  Feedback awakeFeedback = Feedback::Positive;  // played on enable

  void PlayPositiveFeedback() { Play(positiveEmojis); }
  void PlayNegativeFeedback() { Play(negativeEmojis); }
  void PlayFeedback(Feedback feedback);

  engine::ParticleSystem* particleSystem() const { return _particleSystem.Get(); }
  const std::shared_ptr<engine::Material>& particleMaterial() const { return _particleMaterial; }

  void Awake() override;
  void OnEnable() override;
  void Update() override;

 private:
  void Play(const std::vector<engine::Ref<engine::Sprite>>& emojis);

  engine::Ref<engine::ParticleSystem> _particleSystem;
  std::shared_ptr<engine::Material> _particleMaterial;
};

}  // namespace Quorvel::UI::Widgets
