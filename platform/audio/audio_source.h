#pragma once
// AudioSource: plays clips from its object's position. 2D (spatialBlend 0)
// sounds play centred at their volume; 3D (spatialBlend 1) sounds are
// attenuated by their distance from the active AudioListener and panned by
// the side they are on; values between blend the two.
//
// Play() plays `clip` from the start, or from the position set with SetTime
// before it; the position advances with unscaled time (the time scale does
// not slow sound) and, unless `loop`, playback ends at the clip's end. The
// play position and isPlaying() follow the frame clock whether or not an
// audio device exists. PlayOneShot() plays a clip over whatever the source
// is playing, following the source's position and volume; it has no play
// position. Stop() and disabling or destroying the source silence both.
//
// Playing needs the source to be enabled on an active object; a copy
// (Instantiate) starts stopped. Main thread only.

#include <memory>
#include <string_view>

#include "platform/audio/audio_clip.h"
#include "platform/audio/spatial_mix.h"
#include "platform/core/component.h"

namespace engine {

class AudioSource : public Component {
 public:
  std::shared_ptr<const AudioClip> clip;  // played by Play(); none by default
  float volume = 1.0f;                    // 0..1, default 1
  bool mute = false;                      // silent but still playing; default off
  bool loop = false;                      // wrap at the clip's end; default off
  bool playOnAwake = false;               // Play() each time the source is enabled; default off
  float spatialBlend = 0.0f;              // 0 = 2D .. 1 = 3D, default 0
  AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;
  float minDistance = 1.0f;    // metres, full volume within; default 1
  float maxDistance = 500.0f;  // metres, attenuation stops (log) or reaches 0 (linear); default 500

  // Loads the clip by asset name (AudioClip::Load) into `clip`. False, with
  // an error line, when it cannot be loaded; `clip` is then unchanged.
  bool SetClip(std::string_view assetName);

  void Play();
  // Plays `oneShotClip` once at `volumeScale` (0..1) times the source's
  // volume, overlapping other sounds of the source.
  void PlayOneShot(std::shared_ptr<const AudioClip> oneShotClip, float volumeScale = 1.0f);
  void Stop();

  bool isPlaying() const { return _state.playing; }
  // Play position in seconds into `clip`. While stopped it is where the
  // next Play() starts (reset to 0 when playback ends or stops).
  float time() const { return _state.time; }
  // Moves the play position (seeks when playing). Values outside
  // [0, clip length] are clamped, with a warning.
  void SetTime(float seconds);

  // The mix applied in the last audio update (or at the last play).
  SpatialMix currentMix() const { return _state.mix; }
  SpatialSettings spatialSettings() const { return {spatialBlend, rolloffMode, minDistance, maxDistance}; }

  void OnEnable() override;
  void OnDisable() override;
  ~AudioSource() override;

 private:
  friend class AudioSystem;

  // Run-time state; a copied source starts from a fresh one.
  struct State {
    State() = default;
    State(const State&) {}
    State& operator=(const State&) { return *this; }
    bool playing = false;
    float time = 0;
    std::shared_ptr<const AudioClip> playingClip;
    int mainVoice = -1;
    int voiceCount = 0;
    bool tracked = false;
    SpatialMix mix;
  };

  // Advances the play position by `dt` seconds; ends or wraps playback.
  void Advance(float dt);
  void Finish();
  // Forgets playback without touching the mixer (the system is going away).
  void ResetState();

  State _state;
};

}  // namespace engine
