#pragma once
// AudioSystem: the world's sound output through SDL2_mixer. It opens the
// audio device when the world first needs sound and closes it with the
// world; when no device can be opened it logs one line and runs silent:
// every call still works, clips still report their length and sources still
// advance their play position, only nothing is heard.
//
// Each frame, at FramePhase::AfterLateUpdate (order kUpdateOrder, so after
// IK and UI layout have moved things), it advances the play position of
// every playing AudioSource by the unscaled frame time, ends or wraps it at
// the clip's end, and sets each voice's volume and panning from the source's
// 2D/3D settings and the active AudioListener (spatial_mix.h).
//
// Sounds are mixed on kVoiceCount voices; a play with every voice busy is
// dropped (one warning per world). A voice is free again once the mixer has
// played it out, or once kVoiceEndSlack seconds of unscaled frame time have
// passed after its sound's end, whichever comes first: a headless run, whose
// frames pass faster than real time, frees voices by its own clock, so which
// plays find a voice does not depend on the machine's speed. (A frame clock
// near real time never reaches the slack before the mixer is done.) Music is one streamed track at a time,
// apart from the voices. Main thread only.

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <SDL_mixer.h>

#include "platform/audio/audio_clip.h"
#include "platform/audio/spatial_mix.h"
#include "platform/core/world.h"

namespace engine {

class AudioSource;
class AudioListener;

class AudioSystem : public WorldService {
 public:
  static constexpr int kVoiceCount = 32;
  static constexpr float kVoiceEndSlack = 0.25f;  // s (real time), see above
  static constexpr int kUpdateOrder = frame_slot::kAudio.order;

  explicit AudioSystem(World& world);
  ~AudioSystem() override;
  AudioSystem(const AudioSystem&) = delete;

  bool isDeviceOpen() const { return _deviceOpen; }

  // The clip `name` (see FindSoundAsset), loaded on first use and cached for
  // the world's lifetime. nullptr, with an error line naming the asset, when
  // the name is refused, the file is missing or cannot be decoded.
  std::shared_ptr<const AudioClip> LoadClip(std::string_view name);
  // Loads and caches the clip `name` now when its file exists, so that its
  // first play reads no file and allocates nothing; a missing clip is left
  // for LoadClip to report when it is played. True when it is loaded.
  bool Preload(std::string_view name);

  // Starts the music track `name` (an asset under assets/sounds/), replacing
  // any other, `startSeconds` into the track, once or looping, at `volume`
  // (0..1, times the master volume). False, with an error line, when the
  // asset cannot be found or played; true without a device.
  bool PlayMusic(std::string_view name, bool loop = true, float startSeconds = 0, float volume = 1);
  void StopMusic();
  // True while the mixer plays the music (never without a device).
  bool isMusicPlaying() const;

  // Scales every sound and the music; 0..1, default 1.
  float masterVolume() const { return _masterVolume; }
  void SetMasterVolume(float volume);

  // The listener that hears 3D sound: the most recently enabled one.
  AudioListener* activeListener() const { return _listeners.empty() ? nullptr : _listeners.back(); }
  // Voices sounding now (always 0 without a device).
  int busyVoiceCount() const;

 private:
  friend class AudioSource;
  friend class AudioListener;

  struct Voice {
    Mix_Chunk chunk{};  // points into clip's samples; never freed by the mixer
    std::shared_ptr<const AudioClip> clip;
    AudioSource* source = nullptr;  // nullptr: voice is free
    float volumeScale = 1;
    bool oneShot = false;
    bool looping = false;  // started with endless mixer loops
    float secondsLeft = 0;  // of unscaled frame time until a voice that does not loop is freed
    int appliedVolume = -1;
    int appliedLeft = -1, appliedRight = -1;
  };

  void Update();
  void AddListener(AudioListener& listener);
  void RemoveListener(AudioListener& listener);
  // Starts `clip` for `source` `offset` seconds in. Returns the voice index,
  // or -1 when nothing sounds (no device, no samples, every voice busy).
  int StartVoice(AudioSource& source, const std::shared_ptr<const AudioClip>& clip, float offset, bool loop,
                 bool oneShot, float volumeScale);
  void StopVoice(int index);
  void StopVoices(AudioSource& source);
  void Track(AudioSource& source);
  void Untrack(AudioSource& source);
  // The source's mix with the current listener, stored in the source.
  void RefreshMix(AudioSource& source);
  void ApplyMix(Voice& voice, int index);
  void FreeVoice(Voice& voice);

  World& _world;
  int _hook = -1;
  bool _sdlAudio = false;
  bool _deviceOpen = false;
  int _frequency = 0;
  int _frameBytes = 0;
  bool _warnedBusy = false;
  float _masterVolume = 1;
  float _musicVolume = 1;
  Mix_Music* _music = nullptr;
  std::array<Voice, kVoiceCount> _voices{};
  std::vector<AudioSource*> _tracked;  // sources playing or with voices
  std::vector<AudioListener*> _listeners;
  std::unordered_map<std::string, std::shared_ptr<const AudioClip>> _clips;
};

}  // namespace engine
