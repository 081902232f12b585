/*
 * Plays clips by name on one shared source, loops clips on a caller's source and switches the menu
 * music with the game state. The static entry points find the component through the game manager,
 * so without a manager Play does nothing, while PlayLoop still starts the loop and only skips the
 * event. Both raise OnSoundPlayed after a successful start. PlayClip needs the source that Awake
 * sets up and returns silently before that.
 */
#include "game/core/game_audio.h"

#include <limits>

#include "game/core/game_manager.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/reflect/type_builder.h"

using namespace engine;

GameAudio* GameAudio::Instance() {
  GameManager* manager = GameManager::Instance();
  return manager ? manager->GetComponent<GameAudio>() : nullptr;
}

void GameAudio::Play(std::string_view clip, float minInterval) {
  if (GameAudio* audio = Instance()) audio->PlayClip(clip, minInterval);
}

void GameAudio::PlayLoop(AudioSource& source, std::string_view clip) {
  auto loaded = World::Current().GetService<AudioSystem>().LoadClip(clip);
  if (!loaded) return;  // the reason is logged
  source.clip = loaded;
  source.loop = true;
  source.Play();
  Debug::Trace("sound ", clip, " (loop)");
  if (GameAudio* audio = Instance()) audio->OnSoundPlayed.Invoke(std::string(clip));
}

void GameAudio::Awake() {
  AudioSource* source = GetComponent<AudioSource>();
  if (!source) source = &gameObject().AddComponent<AudioSource>();
  // Reuses a source already on the object and adds one only when there is none.
  _source = Ref<AudioSource>(source);
  // The sounds load with the game, not in the frame each first plays.
  AudioSystem& audio = World::Current().GetService<AudioSystem>();
  for (const char* clip : {Tap, Answer, Step, Throw, CanRoll, Coin, Success, Fail}) {
    audio.Preload(clip);
    // With minus infinity the elapsed time is infinite, so the first play passes whatever
    // minInterval is.
    _lastPlayed.emplace(clip, -std::numeric_limits<float>::infinity());  // never played
  }
}

void GameAudio::OnDestroy() {
  if (!_music.empty()) {
    // Uses FindService with a null check, unlike the GetService calls elsewhere, so teardown also
    // works when no audio system is found.
    if (AudioSystem* audio = World::Current().FindService<AudioSystem>()) audio->StopMusic();
  }
}

void GameAudio::PlayClip(std::string_view clip, float minInterval) {
  AudioSource* source = _source.Get();
  if (!source) return;
  const float now = Time::unscaledTime();
  auto last = _lastPlayed.find(clip);
  // Skipped calls leave the stored time alone. With 0.05 and a start at 10.00, a call at 10.03 is
  // skipped and one at 10.06 plays.
  if (last != _lastPlayed.end() && minInterval > 0 && now - last->second < minInterval) return;
  auto loaded = World::Current().GetService<AudioSystem>().LoadClip(clip);
  if (!loaded) return;  // the reason is logged
  source->PlayOneShot(loaded);
  Debug::Trace("sound ", clip);
  // Clips outside the preloaded list get their entry at their first successful play; a failed load
  // records nothing.
  if (last != _lastPlayed.end())
    last->second = now;
  else
    _lastPlayed.emplace(std::string(clip), now);
  OnSoundPlayed.Invoke(std::string(clip));
}

void GameAudio::SetSoundEnabled(bool enabled) {
  World::Current().GetService<AudioSystem>().SetMasterVolume(enabled ? 1.0f : 0.0f);
}

void GameAudio::GameStateChanged(GameState newState) {
  AudioSystem& audio = World::Current().GetService<AudioSystem>();
  if (newState == GameState::Menu) {
    // _music is set only once PlayMusic succeeds, so a failed start is tried again at the next
    // entry into Menu, and entering Menu while it plays does not restart it.
    if (_music != MenuMusic && audio.PlayMusic(MenuMusic, true)) {
      _music = MenuMusic;
      Debug::Trace("music ", MenuMusic);
    }
  } else if (!_music.empty()) {
    audio.StopMusic();
    Debug::Trace("music stopped");
    _music.clear();
  }
  if (newState == GameState::FinishSuccess) PlayClip(Success, 0);
  if (newState == GameState::FinishFail) PlayClip(Fail, 0);
}

QUORVEL_TYPE(GameAudio, "GameAudio") {}
