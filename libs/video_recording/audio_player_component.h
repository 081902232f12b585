#pragma once
// AudioPlayerComponent: the recording's sound track (enableAudioPlayer):
// sound effects from audioPlayerSettings.audioClips, each played once at the
// time the schedule audioPlayerData gives (audio_schedule.h), and one music
// track found by name, started audioPlayerMusicPrewarm seconds into the clip
// and played once.
//
// On initialisation: PrepareEnvironment(mute, false), the schedule, the
// music, and a subscription to every later scene load (for the host's
// lifetime).
// PrepareEnvironment(mute, force):
//   force   destroys the listener and both sources in use (at the end of the
//           frame: within the call they still count as present);
//   no listener: the scene's listener is used, unless `mute` (it is then
//           destroyed) or there is none: a new object "Audio Player" below
//           the host at (10000, 10000, 10000) gets a listener, far from the
//           world, so positional game sounds fall silent while 2D sound
//           plays on;
//   the listener's object gets the effects source and the music source
//   where they are missing (engine defaults: 2D, not looping).
// Each frame, while the listener and the effects source exist: every entry
// not yet played whose time is at or before the game time since start
// (Time::time) plays once on the effects source, several in a frame when due.
// After each frame's updates: whatever of the three is missing is rebuilt.
// A scene load forces a rebuild; entries still waiting play on the new
// source, the music is not started again.
//
// PlaybackObserver, when set, hears every clip the player starts (effects
// and music, with the music's start offset): a recorder mixes the sound
// track from it without a sound device.

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "libs/video_recording/component_base.h"
#include "libs/video_recording/recording_enums.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/core/ref.h"

namespace engine {
class Scene;
}

namespace Quorvel::Creative::VideoRecording {

class AudioPlayerComponent : public ComponentBase {
 public:
  using MusicClip = VideoRecording::MusicClip;

  class AudioData {
   public:
    AudioData(std::shared_ptr<const engine::AudioClip> clip, float playTime)
        : AudioClip(std::move(clip)), PlayTime(playTime) {}
    void SetPlayed() { IsPlayed = true; }

    std::shared_ptr<const engine::AudioClip> AudioClip;
    float PlayTime;  // seconds of game time since the application started
    bool IsPlayed = false;
  };

  static constexpr std::string_view kAudioPlayerObjectName = "Audio Player";
  static constexpr float kFarAway = 10000.0f;  // metres, on each axis

  void OnInitialize() override;
  void Update() override;
  void LateUpdate() override;

  void PrepareEnvironment(bool mute3DGameAudio, bool forcePrepare);
  void ParseAudioData(std::string_view audioDataStr);
  void StartMusic();
  // The first music clip whose asset name ends in the value's name; nullptr
  // when none matches (or for None).
  std::shared_ptr<const engine::AudioClip> GetMusicAudioClip(MusicClip musicClip) const;
  void OnSceneLoaded(engine::Scene& scene);

  const std::vector<AudioData>& audioDatas() const { return _audioDatas; }
  engine::AudioListener* audioListener() const { return _audioListener.Get(); }
  engine::AudioSource* audioSource() const { return _audioSource.Get(); }
  engine::AudioSource* musicSource() const { return _musicSource.Get(); }

  using Observer = std::function<void(const engine::AudioClip& clip, float startOffsetSeconds)>;
  static Observer& PlaybackObserver();

 private:
  engine::Ref<engine::AudioListener> _audioListener;
  engine::Ref<engine::AudioSource> _audioSource;
  engine::Ref<engine::AudioSource> _musicSource;
  std::vector<AudioData> _audioDatas;
};

}  // namespace Quorvel::Creative::VideoRecording
