/*
 * Turns the recording settings into sound on engine audio objects. OnInitialize needs the listener
 * and sources in place before it starts the music; Update then checks the parsed schedule against
 * game time, and LateUpdate repairs whatever audio object has gone. The played marks live in the
 * schedule and not on the sources, so a rebuild after a scene load keeps waiting effects and does
 * not repeat those already started.
 */
#include "libs/video_recording/audio_player_component.h"

#include "libs/video_recording/audio_schedule.h"
#include "libs/video_recording/creative_video_recording.h"
#include "libs/video_recording/video_recording_settings.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/core/world.h"

namespace Quorvel::Creative::VideoRecording {
namespace {

engine::AudioListener* FindSceneListener() {
  for (engine::Scene* scene : engine::World::Current().loadedScenes())
    for (const auto& root : scene->roots())
      if (auto* listener = root->GetComponentInChildren<engine::AudioListener>()) return listener;
  return nullptr;
}

}  // namespace

AudioPlayerComponent::Observer& AudioPlayerComponent::PlaybackObserver() {
  // One observer is shared by all instances; callers assign through the returned reference, and an
  // empty function means nobody listens.
  static Observer observer;
  return observer;
}

void AudioPlayerComponent::OnInitialize() {
  VideoRecordingSettings& s = *Settings();
  if (!s.enableAudioPlayer) return;
  PrepareEnvironment(s.audioPlayerMute3DGameAudio, false);
  ParseAudioData(s.audioPlayerData);
  StartMusic();
  engine::SceneManager::sceneLoaded().Subscribe(*MonoHandler(),
                                                [this](engine::Scene& scene) { OnSceneLoaded(scene); });
}

void AudioPlayerComponent::PrepareEnvironment(bool mute3DGameAudio, bool forcePrepare) {
  if (forcePrepare) {
    // The references still test as set for the rest of this call, so the blocks below skip what
    // was just destroyed. A later LateUpdate finds them empty and does the actual rebuild.
    if (_audioListener) engine::Destroy(*_audioListener);
    if (_audioSource) engine::Destroy(*_audioSource);
    if (_musicSource) engine::Destroy(*_musicSource);
  }
  if (!_audioListener) {
    engine::AudioListener* found = FindSceneListener();
    if (found && mute3DGameAudio) {
      engine::Destroy(*found);
      // Destroy does not clear this local pointer, so it is reset by hand to make the next block
      // build the replacement listener.
      found = nullptr;
    }
    if (!found) {
      engine::GameObject& holder =
          engine::GameObject::Create(std::string(kAudioPlayerObjectName), &MonoHandler()->transform());
      holder.transform().SetLocalPosition(engine::Vector3(kFarAway));
      holder.transform().SetLocalRotation(engine::Quaternion(1, 0, 0, 0));
      holder.transform().SetLocalScale(engine::Vector3(1));
      found = &holder.AddComponent<engine::AudioListener>();
    }
    _audioListener = found;
  }
  // The sources share the listener's object. When that is the scene's own object they go away with
  // it, and LateUpdate has to build them again.
  engine::GameObject& holder = _audioListener->gameObject();
  if (!_audioSource) _audioSource = &holder.AddComponent<engine::AudioSource>();
  if (!_musicSource) _musicSource = &holder.AddComponent<engine::AudioSource>();
}

void AudioPlayerComponent::ParseAudioData(std::string_view audioDataStr) {
  // Clearing also drops the played marks, so parsing the same text again would replay every entry
  // already due.
  _audioDatas.clear();
  const std::vector<std::string>& clips = Settings()->audioPlayerSettings.audioClips;
  for (const ScheduledClip& entry : ParseAudioSchedule(audioDataStr, static_cast<int>(clips.size()))) {
    // The parser was given this list's size and drops indices outside it, so the cast and the
    // subscript stay in range.
    auto clip = engine::AudioClip::Load(clips[static_cast<std::size_t>(entry.index)]);
    // A clip that fails to load is left out here, which lets Update dereference AudioClip without
    // a check.
    if (clip) _audioDatas.emplace_back(std::move(clip), entry.time);
  }
}

std::shared_ptr<const engine::AudioClip> AudioPlayerComponent::GetMusicAudioClip(MusicClip musicClip) const {
  const std::string_view wanted = MusicClipName(musicClip);
  // An empty wanted name would otherwise match an asset name that ends in a slash.
  if (musicClip == MusicClip::None || wanted.empty()) return nullptr;
  for (const std::string& name : Settings()->audioPlayerSettings.musicClips) {
    const std::size_t slash = name.find_last_of('/');
    // The whole last path part must be equal: "Music/Theme" matches Theme, while "Music/OldTheme"
    // does not. A name without a slash is compared in full.
    if (std::string_view(name).substr(slash == std::string::npos ? 0 : slash + 1) == wanted)
      return engine::AudioClip::Load(name);
  }
  return nullptr;
}

void AudioPlayerComponent::StartMusic() {
  VideoRecordingSettings& s = *Settings();
  if (s.audioPlayerMusic == MusicClip::None || !_musicSource) return;
  auto clip = GetMusicAudioClip(s.audioPlayerMusic);
  if (!clip) return;
  _musicSource->clip = clip;
  _musicSource->loop = false;
  _musicSource->SetTime(s.audioPlayerMusicPrewarm);
  _musicSource->Play();
  // The offset is read back from the source, so the observer hears the position the source reports
  // and not the configured prewarm.
  if (PlaybackObserver()) PlaybackObserver()(*clip, _musicSource->time());
}

void AudioPlayerComponent::Update() {
  if (!Settings()->enableAudioPlayer || !_audioListener || !_audioSource) return;
  const double now = engine::Time::timeAsDouble();
  for (AudioData& data : _audioDatas) {
    // The whole list is scanned because the schedule need not be sorted: with times 4 and 1.5 at
    // game time 2, the second entry plays and the first waits.
    if (data.IsPlayed || data.PlayTime > now) continue;
    _audioSource->PlayOneShot(data.AudioClip);
    data.SetPlayed();
    if (PlaybackObserver()) PlaybackObserver()(*data.AudioClip, 0.0f);
  }
}

void AudioPlayerComponent::LateUpdate() {
  VideoRecordingSettings& s = *Settings();
  if (!s.enableAudioPlayer) return;
  // While the listener or effects source is missing, Update returns before marking anything, so an
  // entry that comes due in that gap plays late instead of being lost.
  if (!_audioListener || !_audioSource || !_musicSource) PrepareEnvironment(s.audioPlayerMute3DGameAudio, false);
}

void AudioPlayerComponent::OnSceneLoaded(engine::Scene&) {
  PrepareEnvironment(Settings()->audioPlayerMute3DGameAudio, true);
}

}  // namespace Quorvel::Creative::VideoRecording
