#pragma once
// AutoplayBot: plays N levels from the menu as a player would, through the
// same input the player uses: it taps the start button, answers auditions,
// times the taps of the leg and can-roll levels (on purpose sometimes badly)
// and taps through the finish screens (after a loss the fail screen's
// button, which goes on to the next level like a win). It prints one line
// per level ("level 3 id 12 Audience won") and a summary line. It stops
// early when the game has no level it can play. Runs after each frame's end
// (FramePhase::EndOfFrame); taps it queues reach the game at the next
// frame's input sampling.
//
// Auditions: the bot reads the question graph like a player who knows it.
// One audition in three it plays to lose, chosen by (seed + level number)
// mod 3 == 0, so that over three seeds in a row every audition is played to
// lose once and to win twice; otherwise to win. Each answer is drawn with
// the engine's seeded random numbers from those that still lead where it
// aims (an ending answer of that kind, or a question from which one can be
// reached); when none does it draws from both.

#include <cstdio>
#include <string>
#include <unordered_map>

#include "game/core/game_state.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace engine {
class World;
class Button;
}  // namespace engine
class GameManager;
class Level;
class MenuPanel;
class FinishSuccessPanel;
class FinishFailPanel;
class DirectorAudiencePanelController;
class Conversation;
class CanRollPanel;
class LegIKController;
namespace Quorvel::MarketingSDK::Core {
class DummyInterstitialAd;
class DummyRewardedAd;
}  // namespace Quorvel::MarketingSDK::Core

namespace app {

class AutoplayBot {
 public:
  // `seed` is the run's seed of the engine's random numbers (--seed).
  AutoplayBot(engine::World& world, int levels, std::FILE* out = stdout, unsigned seed = 1);
  ~AutoplayBot();
  AutoplayBot(const AutoplayBot&) = delete;

  // True once N levels were played, or when no level can be played.
  bool Finished() const { return _finished; }
  // The game has no level to play (an empty list, or no entry can be
  // created): the bot finished early, having played what it could.
  bool NoPlayableLevel() const { return _noPlayableLevel; }
  int played() const { return _played; }
  int won() const { return _won; }
  void PrintSummary() const;

 private:
  void Tick();
  void OnStateChanged(GameState newState);
  void PlayLevel();
  void PlayAudience(Level& level);
  void PlayLegChallenge(Level& level);
  void PlayCanRoll(Level& level);
  bool ChooseAnswerLeft(Conversation& conversation) const;
  bool TapButton(engine::Button* button);
  engine::Button* AdViewButton();
  void TapScreen(engine::Vector2 point);

  engine::World& _world;
  int _levels;
  unsigned _seed;
  std::FILE* _out;
  int _hook = -1;
  engine::Ref<GameManager> _manager;
  // Found once, then kept (see FindInScenes).
  engine::Ref<MenuPanel> _menuPanel;
  engine::Ref<FinishSuccessPanel> _successPanel;
  engine::Ref<FinishFailPanel> _failPanel;
  engine::Ref<DirectorAudiencePanelController> _audiencePanel;
  engine::Ref<CanRollPanel> _canRollPanel;
  engine::Ref<Quorvel::MarketingSDK::Core::DummyInterstitialAd> _interstitialAd;
  engine::Ref<Quorvel::MarketingSDK::Core::DummyRewardedAd> _rewardedAd;
  engine::Ref<LegIKController> _legs;  // of the level _legsLevel
  engine::ObjectId _legsLevel{};
  std::unordered_map<int, int> _legTurns;  // leg level id -> steps so far (+ a random start)
  GameState _state = GameState::None;
  float _stateTime = 0;   // unscaled seconds in the current state
  float _actionTime = 0;  // unscaled seconds since the bot last acted
  int _pendingUp = -1;    // frames until the queued tap's release
  engine::Vector2 _tapPoint{0};
  bool _decided = false;  // this level's timing decision is made
  bool _aimBadly = false;
  bool _questionReady = false;  // an audition question waits for an answer
  bool _tapped = false;         // the can-roll throw is made
  int _levelNumber = 0;
  int _levelId = 0;
  std::string _levelType;
  bool _recorded = false;
  int _played = 0, _won = 0, _lost = 0;
  bool _finished = false;
  bool _noPlayableLevel = false;
};

}  // namespace app
