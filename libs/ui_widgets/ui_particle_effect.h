#pragma once
// UIParticleEffect: starts and stops every particle system on its UI
// element and below it, after an optional delay and for an optional time.
// The success screen's confetti is one.
//
// The systems are collected once, when the effect wakes (Awake): every
// ParticleSystem on its object and its descendants, active or not; systems
// added later are not driven. Waking, the effect stops them emitting (so
// their own playOnAwake does not start them).
//
//   Play()  starts a play request now (game time, Time::time()); a request
//           running already starts over, and so does its duration, but the
//           systems are not restarted while they emit.
//   Stop()  ends the request and stops the systems emitting.
// Enabled, the effect plays at once with playOnEnable; without it, it ends
// any request and stops emission (disabling the element and enabling it
// again ends an endless play).
//
// After each frame's updates (LateUpdate), while a request runs: once
// playDelay seconds have passed since Play() and the systems are not
// emitting, every system is played (Play without children: the children are
// collected already); once playDelay + playDuration seconds have passed,
// with playDuration > 0, the request ends and emission stops. Stopping
// emission lets the particles already out finish their lives. Main thread
// only.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/fx/particle_system.h"

namespace Quorvel::UI::Widgets {

class UIParticleEffect : public engine::Component {
 public:
  bool playOnEnable = false;   // play as soon as the element is enabled
  float playDelay = 0.0f;      // seconds from Play() to the start of emission
  float playDuration = -1.0f;  // seconds of emission after the delay; 0 or less: endless

  void Play();
  void Stop();

  // A play request is running.
  bool isPlayActive() const { return _isPlayActive; }
  // The systems were started and not stopped since.
  bool isParticleEmitting() const { return _isParticleEmitting; }
  // The systems collected at creation (handles: destroyed ones read empty).
  const std::vector<engine::Ref<engine::ParticleSystem>>& particleSystems() const { return _allParticleSystems; }

  void Awake() override;
  void OnEnable() override;
  void LateUpdate() override;

 private:
  void StopEmitting();

  bool _isPlayActive = false;
  bool _isParticleEmitting = false;
  float _playStartTime = 0.0f;  // game time of the last Play(), seconds
  std::vector<engine::Ref<engine::ParticleSystem>> _allParticleSystems;
};

}  // namespace Quorvel::UI::Widgets
