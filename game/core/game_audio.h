#pragma once
// GameAudio: the game's sounds, one component on the game manager's object
// (the game manager adds it at creation). Sounds are 2D one-shots on its
// AudioSource; the menu music is the audio system's streamed track. The
// sound setting (GameManager::IsSoundEnabled, stored under
// "IsSoundEnabled") is the audio system's master volume: 1 when on, 0 when
// off, so a muted game keeps playing everything without being heard.
//
// Where each sound plays:
//   "tap"        a button of the menu, the settings popup or a finish panel
//   "answer"     an answer chosen on the audition panel
//   "step"       the stepping foot touching a stair
//   "whoosh"     the can leaving the hand
//   "can_roll"   the can rolling, looped on the can's own source from its
//                first ground contact until it comes to rest
//   "coin"       a flying coin arriving at the counter (at most one every
//                kCoinInterval s)
//   "success"    entering FinishSuccess; "fail" entering FinishFail
//   "menu_music" looped while in Menu, stopped when the menu is left
// Each sound started is a trace line ("trace: sound coin", "trace: music
// menu_music"). Headless runs use SDL's dummy audio driver, so nothing reaches a device.
// Main thread only.

#include <map>
#include <string>
#include <string_view>

#include "game/core/game_state.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/ref.h"

namespace engine {
class AudioSource;
}

class GameAudio : public engine::Component {
 public:
  static constexpr const char* Tap = "tap";
  static constexpr const char* Answer = "answer";
  static constexpr const char* Step = "step";
  static constexpr const char* Throw = "whoosh";
  static constexpr const char* CanRoll = "can_roll";
  static constexpr const char* Coin = "coin";
  static constexpr const char* Success = "success";
  static constexpr const char* Fail = "fail";
  static constexpr const char* MenuMusic = "menu_music";
  static constexpr float kCoinInterval = 0.05f;  // seconds of real time between two coin sounds

  // The game manager's GameAudio, or nullptr without one.
  static GameAudio* Instance();
  // Plays `clip` once through Instance(); nothing without one. A clip that
  // started less than `minInterval` seconds of real time ago is skipped.
  static void Play(std::string_view clip, float minInterval = 0.0f);
  // Plays `clip` looped on `source` (a sound that follows its object, like
  // the rolling can) until the source is stopped, disabled or destroyed.
  // Raises Instance()'s OnSoundPlayed when there is one.
  static void PlayLoop(engine::AudioSource& source, std::string_view clip);

  // Raised with the clip's name for every sound played, after it started.
  engine::Event<std::string> OnSoundPlayed;

  // The music asked for by the game state ("" when none).
  const std::string& currentMusic() const { return _music; }

  // Master volume 1 (on) or 0 (off).
  void SetSoundEnabled(bool enabled);
  // Music and jingles for the state just entered.
  void GameStateChanged(GameState newState);

  void Awake() override;
  void OnDestroy() override;

 private:
  void PlayClip(std::string_view clip, float minInterval);

  engine::Ref<engine::AudioSource> _source;
  std::map<std::string, float, std::less<>> _lastPlayed;  // unscaled time of each clip's last start
  std::string _music;
};
