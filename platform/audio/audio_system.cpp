/*
 * Opens the audio device, caches clips and plays them on a fixed set of voices, where voice i
 * drives mixer channel i. Each frame Update advances the tracked sources and refreshes their
 * mixes, then frees ended voices, restarts loops that began part-way and applies volume and
 * panning to the rest. Sources and listeners are held by raw pointer, so they must deregister
 * before they are destroyed. Without a device StartVoice returns -1 and only the play positions
 * move.
 */
#include "platform/audio/audio_system.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"

namespace engine {

namespace {

// Clamps first, so a gain above 1 cannot exceed the mixer's range: 0.5 gives 64 of 128.
int ToMixerVolume(float gain) {
  return static_cast<int>(std::lround(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

}  // namespace

AudioSystem::AudioSystem(World& world) : _world(world) {
  _hook = world.AddHook(frame_slot::kAudio, [this] { Update(); });
  // Room for a source on every voice and as many playing without one: a
  // play (mid-level) tracks its source without allocating.
  _tracked.reserve(2 * kVoiceCount);
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Debug::LogWarning(std::string("Audio: no audio device (") + SDL_GetError() + "); running silent");
    return;
  }
  _sdlAudio = true;
  if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    Debug::LogWarning(std::string("Audio: Mix_OpenAudio failed (") + Mix_GetError() + "); running silent");
    return;
  }
  Uint16 format = 0;
  int channels = 0;
  // The device may open with other settings than those requested, so the real ones are read back.
  // 16-bit stereo gives 2 * 16 / 8 = 4 bytes per frame.
  Mix_QuerySpec(&_frequency, &format, &channels);
  _frameBytes = channels * static_cast<int>(SDL_AUDIO_BITSIZE(format) / 8);
  Mix_AllocateChannels(kVoiceCount);
  // LoadClip and StartVoice divide by these values, so neither may be zero while the device counts
  // as open.
  _deviceOpen = _frequency > 0 && _frameBytes > 0;
}

// The order matters: the hook goes first so Update cannot run again, and the channels are halted
// before FreeVoice releases the samples they read. Music is freed while the mixer is still open.
AudioSystem::~AudioSystem() {
  _world.RemoveHook(_hook);
  for (AudioSource* source : _tracked) source->ResetState();
  if (_deviceOpen) {
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
  }
  for (Voice& voice : _voices) FreeVoice(voice);
  if (_music) Mix_FreeMusic(_music);
  if (_deviceOpen) Mix_CloseAudio();
  if (_sdlAudio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool AudioSystem::Preload(std::string_view name) {
  if (_clips.find(std::string(name)) != _clips.end()) return true;
  std::string error;
  // Checked here first because LoadClip would log an error for a missing file.
  if (FindSoundAsset(name, &error).empty()) return false;
  return LoadClip(name) != nullptr;
}

// Only successful loads are cached, so a failing name is tried, and logged, again on each call.
std::shared_ptr<const AudioClip> AudioSystem::LoadClip(std::string_view name) {
  std::string key(name);
  if (auto it = _clips.find(key); it != _clips.end()) return it->second;

  std::string error;
  std::filesystem::path path = FindSoundAsset(name, &error);
  if (path.empty()) {
    Debug::LogError("AudioClip: cannot load sound '" + key + "': " + error);
    return nullptr;
  }
  std::shared_ptr<const AudioClip> clip;
  if (_deviceOpen) {
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (!chunk) {
      Debug::LogError("AudioClip: cannot decode '" + path.string() + "': " + Mix_GetError());
      return nullptr;
    }
    // The clip owns a copy of the samples, so the mixer's chunk can be freed at once; each voice
    // later builds its own chunk over that copy.
    std::vector<std::uint8_t> samples(chunk->abuf, chunk->abuf + chunk->alen);
    // At 44100 Hz and 4 bytes per frame, 176400 bytes make 1 second.
    float length = static_cast<float>(chunk->alen) / static_cast<float>(_frequency * _frameBytes);
    Mix_FreeChunk(chunk);
    clip = std::make_shared<AudioClip>(key, length, std::move(samples), _frameBytes, _frequency);
  } else {
    // No device to convert for: read only the length, from a WAV header.
    float length = 0;
    SDL_AudioSpec wavSpec;
    Uint8* buffer = nullptr;
    Uint32 bytes = 0;
    // Other file types keep length 0, which AudioSource treats as unknown.
    if (path.extension() == ".wav") {
      if (!SDL_LoadWAV(path.c_str(), &wavSpec, &buffer, &bytes)) {
        Debug::LogError("AudioClip: cannot decode '" + path.string() + "': " + SDL_GetError());
        return nullptr;
      }
      int frame = wavSpec.channels * static_cast<int>(SDL_AUDIO_BITSIZE(wavSpec.format) / 8);
      if (wavSpec.freq > 0 && frame > 0) length = static_cast<float>(bytes) / static_cast<float>(wavSpec.freq * frame);
      SDL_FreeWAV(buffer);
    }
    // With no samples, hasSamples() is false and StartVoice refuses the clip.
    clip = std::make_shared<AudioClip>(key, length, std::vector<std::uint8_t>{}, 0, 0);
  }
  _clips.emplace(std::move(key), clip);
  return clip;
}

bool AudioSystem::PlayMusic(std::string_view name, bool loop, float startSeconds, float volume) {
  std::string error;
  std::filesystem::path path = FindSoundAsset(name, &error);
  if (path.empty()) {
    Debug::LogError("AudioSystem.PlayMusic: cannot find music '" + std::string(name) + "': " + error);
    return false;
  }
  // Done only after the name has been resolved, so an unknown name leaves the current track
  // playing. A decoding failure further down comes too late for that.
  StopMusic();
  _musicVolume = std::clamp(volume, 0.0f, 1.0f);
  if (!_deviceOpen) return true;
  _music = Mix_LoadMUS(path.c_str());
  if (!_music) {
    Debug::LogError("AudioSystem.PlayMusic: cannot decode '" + path.string() + "': " + Mix_GetError());
    return false;
  }
  Mix_VolumeMusic(ToMixerVolume(_musicVolume * _masterVolume));
  // For music, 1 plays the track once, unlike Mix_PlayChannel, where 0 does.
  if (Mix_PlayMusic(_music, loop ? -1 : 1) != 0) {
    Debug::LogError("AudioSystem.PlayMusic: cannot play '" + path.string() + "': " + Mix_GetError());
    Mix_FreeMusic(_music);
    _music = nullptr;
    return false;
  }
  if (startSeconds > 0 && Mix_SetMusicPosition(startSeconds) != 0)
    Debug::LogWarning("AudioSystem.PlayMusic: '" + std::string(name) + "' cannot start " +
                      std::to_string(startSeconds) + " s in; playing from the start");
  return true;
}

void AudioSystem::StopMusic() {
  if (!_music) return;
  Mix_HaltMusic();
  Mix_FreeMusic(_music);
  _music = nullptr;
}

bool AudioSystem::isMusicPlaying() const { return _deviceOpen && _music && Mix_PlayingMusic(); }

// Music gets its new volume here because nothing updates it per frame; voices pick the change up
// in the next ApplyMix.
void AudioSystem::SetMasterVolume(float volume) {
  _masterVolume = std::clamp(volume, 0.0f, 1.0f);
  if (_deviceOpen) Mix_VolumeMusic(ToMixerVolume(_musicVolume * _masterVolume));
}

int AudioSystem::busyVoiceCount() const {
  int n = 0;
  for (const Voice& voice : _voices)
    if (voice.source) ++n;
  return n;
}

void AudioSystem::AddListener(AudioListener& listener) {
  // Removing first avoids a duplicate and moves a re-enabled listener to the back, where
  // activeListener looks.
  RemoveListener(listener);
  _listeners.push_back(&listener);
}

void AudioSystem::RemoveListener(AudioListener& listener) { std::erase(_listeners, &listener); }

void AudioSystem::Track(AudioSource& source) {
  // The flag keeps each source in the list at most once, so Update advances it once per frame.
  if (source._state.tracked) return;
  source._state.tracked = true;
  _tracked.push_back(&source);
}

void AudioSystem::Untrack(AudioSource& source) {
  if (!source._state.tracked) return;
  source._state.tracked = false;
  std::erase(_tracked, &source);
}

void AudioSystem::RefreshMix(AudioSource& source) {
  ListenerPose pose;
  AudioListener* listener = activeListener();
  if (listener) pose = listener->pose();
  source._state.mix =
      ComputeSpatialMix(source.spatialSettings(), source.transform().position(), listener ? &pose : nullptr);
}

int AudioSystem::StartVoice(AudioSource& source, const std::shared_ptr<const AudioClip>& clip, float offset,
                            bool loop, bool oneShot, float volumeScale) {
  // A clip with another frame size than the device's would be cut at the wrong byte positions.
  if (!_deviceOpen || !clip || !clip->hasSamples() || clip->frameBytes() != _frameBytes) return -1;
  int index = -1;
  for (int i = 0; i < kVoiceCount; ++i)
    if (!_voices[i].source) {
      index = i;
      break;
    }
  if (index < 0) {
    if (!_warnedBusy) {
      Debug::LogWarning("AudioSystem: all ", kVoiceCount, " voices are busy; '", clip->name(),
                        "' is not heard (warned once)");
      _warnedBusy = true;
    }
    return -1;
  }
  const auto& samples = clip->samples();
  std::size_t frames = samples.size() / static_cast<std::size_t>(_frameBytes);
  // Working in whole frames keeps the channels aligned: 0.5 s at 44100 Hz is frame 22050, or byte
  // 88200 with 4-byte frames.
  std::size_t startFrame = static_cast<std::size_t>(std::max(0.0f, offset) * static_cast<float>(_frequency));
  if (startFrame >= frames) return -1;

  Voice& voice = _voices[index];
  // This reference keeps the samples alive while the chunk points into them.
  voice.clip = clip;
  voice.source = &source;
  voice.oneShot = oneShot;
  voice.volumeScale = std::clamp(volumeScale, 0.0f, 1.0f);
  voice.chunk.allocated = 0;
  voice.chunk.abuf = const_cast<Uint8*>(samples.data()) + startFrame * _frameBytes;
  voice.chunk.alen = static_cast<Uint32>((frames - startFrame) * _frameBytes);
  voice.chunk.volume = MIX_MAX_VOLUME;
  // The mixer loops a whole chunk: a loop that starts part-way plays the
  // rest once and is restarted from the clip's start by Update.
  voice.looping = loop && startFrame == 0;
  // A sound with 1 s left gets 1.25 s before Update halts it.
  voice.secondsLeft =
      static_cast<float>(frames - startFrame) / static_cast<float>(_frequency) + kVoiceEndSlack;
  // -1 matches no real setting, so ApplyMix sends everything afresh instead of relying on what the
  // channel's last voice left.
  voice.appliedVolume = voice.appliedLeft = voice.appliedRight = -1;
  // Applied before playing, so that the sound does not begin at an old volume.
  ApplyMix(voice, index);
  if (Mix_PlayChannel(index, &voice.chunk, voice.looping ? -1 : 0) < 0) {
    Debug::LogWarning("AudioSystem: cannot play '" + clip->name() + "': " + Mix_GetError());
    voice.source = nullptr;
    voice.clip.reset();
    return -1;
  }
  // Counted only once the channel plays; the count keeps a source with just one-shots tracked, so
  // its mix stays current.
  ++source._state.voiceCount;
  Track(source);
  return index;
}

void AudioSystem::ApplyMix(Voice& voice, int index) {
  const AudioSource& source = *voice.source;
  const SpatialMix& mix = source._state.mix;
  // Muting only zeroes the gain, so the voice runs on and stays in step.
  float gain = source.mute ? 0.0f : source.volume * voice.volumeScale * mix.gain * _masterVolume;
  int volume = ToMixerVolume(gain);
  if (volume != voice.appliedVolume) {
    Mix_Volume(index, volume);
    voice.appliedVolume = volume;
  }
  // Only the side away from the sound is lowered: a pan of 0.5 gives left 128 and right 255. The
  // pan must lie within -1..1, or the casts to Uint8 would wrap.
  int left = static_cast<int>(std::lround(255.0f * std::min(1.0f, 1.0f - mix.pan)));
  int right = static_cast<int>(std::lround(255.0f * std::min(1.0f, 1.0f + mix.pan)));
  if (left != voice.appliedLeft || right != voice.appliedRight) {
    Mix_SetPanning(index, static_cast<Uint8>(left), static_cast<Uint8>(right));
    voice.appliedLeft = left;
    voice.appliedRight = right;
  }
}

// Call only when the channel has stopped, since this may release the last reference to the samples
// it reads.
void AudioSystem::FreeVoice(Voice& voice) {
  voice.source = nullptr;
  voice.clip.reset();
  voice.chunk = Mix_Chunk{};
}

void AudioSystem::StopVoice(int index) {
  Voice& voice = _voices[index];
  if (!voice.source) return;
  AudioSource& source = *voice.source;
  Mix_HaltChannel(index);  // the mixer no longer reads the clip once this returns
  // Stopping a one-shot leaves the source's main voice index alone.
  if (source._state.mainVoice == index) source._state.mainVoice = -1;
  --source._state.voiceCount;
  FreeVoice(voice);
}

void AudioSystem::StopVoices(AudioSource& source) {
  for (int i = 0; i < kVoiceCount; ++i)
    if (_voices[i].source == &source) StopVoice(i);
}

void AudioSystem::Update() {
  const float dt = Time::unscaledDeltaTime();
  // Advancing never adds or removes tracked sources; untracking waits.
  for (AudioSource* source : _tracked) {
    // Runs before the voice pass, so a playback that ends in this frame is no longer playing when
    // loop restarts are decided.
    source->Advance(dt);
    RefreshMix(*source);
  }
  if (_deviceOpen) {
    for (int i = 0; i < kVoiceCount; ++i) {
      Voice& voice = _voices[i];
      if (!voice.source) continue;
      AudioSource& source = *voice.source;
      // Halting makes Mix_Playing false, so the voice is freed just below in the same pass.
      if (!voice.looping && (voice.secondsLeft -= dt) <= 0) Mix_HaltChannel(i);
      if (!Mix_Playing(i)) {
        // True when the main voice ran out while its source still loops, as after a start
        // part-way; the new voice begins at 0 and can loop in the mixer.
        bool restartLoop = !voice.oneShot && source._state.mainVoice == i && source._state.playing && source.loop;
        // Copied because FreeVoice drops the voice's own reference before StartVoice needs the
        // clip.
        std::shared_ptr<const AudioClip> clip = voice.clip;
        --source._state.voiceCount;
        if (source._state.mainVoice == i) source._state.mainVoice = -1;
        FreeVoice(voice);
        if (restartLoop) source._state.mainVoice = StartVoice(source, clip, 0, true, false, 1);
        continue;
      }
      ApplyMix(voice, i);
    }
  }
  // The flag is cleared along with the entry, so that a later Track can add the source again.
  std::erase_if(_tracked, [](AudioSource* source) {
    if (source->_state.playing || source->_state.voiceCount > 0) return false;
    source->_state.tracked = false;
    return true;
  });
}

}  // namespace engine
