/*
 * Drives a group of particle systems from one timed request. Play and Stop set the request state,
 * and LateUpdate compares the elapsed game time with the delay and duration to start or end
 * emission. Awake has to run first, because it fills the list the other methods walk.
 */
#include "libs/ui_widgets/ui_particle_effect.h"

#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/reflect/type_builder.h"

namespace Quorvel::UI::Widgets {

void UIParticleEffect::Awake() {
  _allParticleSystems.clear();
  for (engine::ParticleSystem* system : gameObject().GetComponentsInChildren<engine::ParticleSystem>(true))
    _allParticleSystems.emplace_back(system);
  _isPlayActive = false;
  StopEmitting();
}

void UIParticleEffect::OnEnable() {
  if (playOnEnable) {
    Play();
  } else {
    _isPlayActive = false;
    StopEmitting();
  }
}

void UIParticleEffect::Play() {
  _isPlayActive = true;
  // No system is started here; LateUpdate does that, even with a delay of 0. The emitting flag
  // stays as it is, so a repeated call moves the end time without replaying the systems.
  _playStartTime = engine::Time::time();
}

void UIParticleEffect::Stop() {
  _isPlayActive = false;
  StopEmitting();
}

void UIParticleEffect::StopEmitting() {
  for (const auto& ref : _allParticleSystems)
    if (engine::ParticleSystem* system = ref.Get()) system->Stop(false, engine::ParticleStopBehavior::StopEmitting);
  _isParticleEmitting = false;
}

void UIParticleEffect::LateUpdate() {
  if (!_isPlayActive) return;
  const float elapsed = engine::Time::time() - _playStartTime;
  if (elapsed >= playDelay && !_isParticleEmitting) {
    for (const auto& ref : _allParticleSystems)
      if (engine::ParticleSystem* system = ref.Get()) system->Play(false);
    _isParticleEmitting = true;
  }
  // With a delay of 0.5 and a duration of 2, emission starts at the first LateUpdate at or after
  // 0.5 s and ends at the first at or after 2.5 s. A single long frame can pass both limits, and
  // then the systems are played and stopped in the same call.
  if (playDuration > 0 && elapsed >= playDelay + playDuration) {
    _isPlayActive = false;
    StopEmitting();
  }
}

QUORVEL_TYPE(UIParticleEffect, "Quorvel.UI.Widgets.UIParticleEffect") {
  QUORVEL_FIELDS(type, playOnEnable, playDelay, playDuration);
  type.Property("isPlayActive", &UIParticleEffect::isPlayActive)
      .Property("isParticleEmitting", &UIParticleEffect::isParticleEmitting)
      .Method("Play", &UIParticleEffect::Play)
      .Method("Stop", &UIParticleEffect::Stop);
  type.UnitOf("playDelay", "s");
  type.UnitOf("playDuration", "s");
}

}  // namespace Quorvel::UI::Widgets
