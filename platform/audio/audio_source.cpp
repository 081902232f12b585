/*
 * Keeps a source's play position on the frame clock and asks AudioSystem for voices to make it
 * heard. Play and SetTime replace the main voice; after that the system's Update calls Advance,
 * which wraps the position or ends playback through Finish. A mainVoice of -1 means the main clip
 * has no voice, yet playing and time carry on without it.
 */
#include "platform/audio/audio_source.h"

#include <cmath>
#include <string>
#include <utility>

#include "platform/audio/audio_system.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace engine {

namespace {

AudioSystem* FindSystem() { return World::Exists() ? World::Current().FindService<AudioSystem>() : nullptr; }

}  // namespace

// The system holds raw pointers to the source in its voices and its tracked list, so both must be
// cleared here.
AudioSource::~AudioSource() {
  if (AudioSystem* system = FindSystem()) {
    system->StopVoices(*this);
    system->Untrack(*this);
  }
}

bool AudioSource::SetClip(std::string_view assetName) {
  auto loaded = AudioClip::Load(assetName);
  if (!loaded) return false;
  clip = std::move(loaded);
  return true;
}

void AudioSource::Play() {
  if (!isActiveAndEnabled()) {
    Debug::LogWarning("AudioSource.Play: '" + name() + "' is disabled or inactive; not playing");
    return;
  }
  if (!clip) {
    Debug::LogWarning("AudioSource.Play: '" + name() + "' has no clip");
    return;
  }
  AudioSystem& system = World::Current().GetService<AudioSystem>();
  // Play restarts: the previous playback of the main clip ends here.
  if (_state.mainVoice >= 0) system.StopVoice(_state.mainVoice);
  // A position set while stopped (SetTime) applies to the clip it was set for.
  float start = !_state.playing && _state.playingClip == clip ? _state.time : 0;
  // A position set to the very end, such as 2 s in a 2 s clip, would leave nothing to play, so it
  // becomes 0.
  if (clip->length() > 0 && start >= clip->length()) start = loop ? std::fmod(start, clip->length()) : 0;
  _state.playingClip = clip;
  _state.time = start;
  _state.playing = true;
  // Tracked even if no voice is found, because Update advances only tracked sources.
  system.Track(*this);
  // Must come before StartVoice, which applies the stored mix at once.
  system.RefreshMix(*this);
  _state.mainVoice = system.StartVoice(*this, clip, start, loop, false, 1.0f);
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> oneShotClip, float volumeScale) {
  if (!oneShotClip) {
    Debug::LogWarning("AudioSource.PlayOneShot: '" + name() + "' was given no clip");
    return;
  }
  if (!isActiveAndEnabled()) {
    Debug::LogWarning("AudioSource.PlayOneShot: '" + name() + "' is disabled or inactive; not playing");
    return;
  }
  AudioSystem& system = World::Current().GetService<AudioSystem>();
  system.RefreshMix(*this);
  // The voice index is not kept: a one-shot ends by itself or through StopVoices.
  system.StartVoice(*this, oneShotClip, 0, false, true, volumeScale);
}

void AudioSource::Stop() {
  if (AudioSystem* system = FindSystem()) system->StopVoices(*this);
  _state.playing = false;
  _state.time = 0;
  _state.mainVoice = -1;
}

void AudioSource::SetTime(float seconds) {
  float length = clip ? clip->length() : 0;
  float clamped = seconds < 0 ? 0 : seconds;
  // A length of 0 means unknown, so there is no upper limit to clamp to.
  if (length > 0 && clamped > length) clamped = length;
  if (clamped != seconds)
    Debug::LogWarning("AudioSource.SetTime: " + std::to_string(seconds) + " s is outside '" +
                      (clip ? clip->name() : std::string("no clip")) + "' (" + std::to_string(length) +
                      " s); using " + std::to_string(clamped) + " s");
  _state.time = clamped;
  _state.playingClip = clip;
  if (_state.playing) {
    AudioSystem& system = World::Current().GetService<AudioSystem>();
    if (_state.mainVoice >= 0) system.StopVoice(_state.mainVoice);
    // Seeking to the end of a clip that does not loop counts as playing it out, so the position
    // returns to 0.
    if (length > 0 && clamped >= length && !loop) {
      Finish();
      return;
    }
    system.RefreshMix(*this);
    _state.mainVoice = system.StartVoice(*this, clip, clamped, loop, false, 1.0f);
  }
}

void AudioSource::Advance(float dt) {
  if (!_state.playing) return;
  // Uses the clip playback began with, since the public `clip` may have been changed meanwhile.
  const float length = _state.playingClip ? _state.playingClip->length() : 0;
  _state.time += dt;
  if (length <= 0) {
    // With no known length, a single play ends at its first update, while a loop counts on without
    // wrapping.
    if (!loop) Finish();
    return;
  }
  if (_state.time < length) return;
  if (loop) {
    // In a 2 s clip, 1.9 s plus a 0.3 s frame gives 0.2 s; fmod also copes with a frame longer
    // than the clip.
    _state.time = std::fmod(_state.time, length);
  } else {
    Finish();
  }
}

void AudioSource::Finish() {
  // A voice the mixer loops would go on; one that plays once ends by itself.
  if (_state.mainVoice >= 0)
    if (AudioSystem* system = FindSystem(); system && system->_voices[_state.mainVoice].looping)
      system->StopVoice(_state.mainVoice);
  _state.playing = false;
  _state.time = 0;
}

void AudioSource::ResetState() {
  _state.playing = false;
  _state.time = 0;
  _state.mainVoice = -1;
  _state.voiceCount = 0;
  _state.tracked = false;
  _state.playingClip.reset();
}

void AudioSource::OnEnable() {
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

}  // namespace engine
