/*
 * Keeps the listener in the AudioSystem's list while it is enabled and reads its pose from the
 * transform on request. The registered flag pairs each removal with an earlier OnEnable.
 */
#include "platform/audio/audio_listener.h"

#include "platform/audio/audio_system.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"

namespace engine {

void AudioListener::OnEnable() {
  World::Current().GetService<AudioSystem>().AddListener(*this);
  _state.registered = true;
}

void AudioListener::OnDisable() {
  if (!_state.registered) return;
  if (AudioSystem* system = World::Current().FindService<AudioSystem>()) system->RemoveListener(*this);
  _state.registered = false;
}

// Covers destruction without a prior OnDisable; the world may already be gone.
AudioListener::~AudioListener() {
  if (_state.registered && World::Exists())
    if (AudioSystem* system = World::Current().FindService<AudioSystem>()) system->RemoveListener(*this);
}

ListenerPose AudioListener::pose() const {
  return {transform().position(), transform().right()};
}

}  // namespace engine
