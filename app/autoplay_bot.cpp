#include "app/autoplay_bot.h"

#include <string>
#include <vector>

#include "game/audition/conversation.h"
#include "game/audition/director_audience_panel_controller.h"
#include "game/ui/ui_button.h"
#include "game/core/game_manager.h"
#include "game/core/gameplay_controller.h"
#include "game/core/level.h"
#include "game/core/player_pref_keys.h"
#include "game/canroll/accuracy_edited.h"
#include "game/canroll/can_roll_panel.h"
#include "game/legchallenge/leg_ik_controller.h"
#include "game/rewards/reward.h"
#include "game/ui/finish_fail_panel.h"
#include "game/ui/finish_success_panel.h"
#include "game/ui/menu_panel.h"
#include "libs/marketing_sdk/core/dummy_ad_views.h"
#include "platform/core/application.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/input/input_system.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/rect_transform_utility.h"

namespace app {
namespace {

constexpr float kThinkTime = 0.6f;       // seconds before each menu or finish tap
constexpr float kLevelTimeout = 60.0f;   // a level the bot cannot end in this time is given up as lost
constexpr std::int64_t kFinger = 0;

// The first T in `object` or below it, depth first, active or not.
template <class T>
T* FindBelow(const engine::GameObject& object) {
  if (T* found = object.GetComponent<T>()) return found;
  for (const auto& child : object.children())
    if (T* found = FindBelow<T>(*child)) return found;
  return nullptr;
}

// The first T in the loaded scenes. Walks them in place: the bot looks
// every frame, so the search allocates nothing.
template <class T>
T* FindInScenes() {
  engine::World& world = engine::World::Current();
  for (engine::Scene* scene : {&world.activeScene(), &world.keptScene()})
    for (const auto& root : scene->roots())
      if (T* found = FindBelow<T>(*root)) return found;
  return nullptr;
}

// The panels live as long as the game: once found, a panel is kept rather
// than searched for every frame.
template <class T>
T* FindInScenes(engine::Ref<T>& cache) {
  if (T* cached = cache.Get()) return cached;
  T* found = FindInScenes<T>();
  cache = engine::Ref<T>(found);
  return found;
}

}  // namespace

// The button that closes a placeholder full-screen ad on the screen (the
// rewarded one is claimed); nullptr while none is up. A full-screen ad
// stops the game's time while it is up, so while time runs the scenes are
// not searched (the views are only made when first shown).
engine::Button* AutoplayBot::AdViewButton() {
  using namespace Quorvel::MarketingSDK::Core;
  if (engine::Time::timeScale() != 0) return nullptr;
  if (auto* ad = FindInScenes(_interstitialAd); ad && ad->gameObject().activeInHierarchy())
    return ad->closeButton.Get();
  if (auto* ad = FindInScenes(_rewardedAd); ad && ad->gameObject().activeInHierarchy())
    return ad->claimButton.Get();
  return nullptr;
}

AutoplayBot::AutoplayBot(engine::World& world, int levels, std::FILE* out, unsigned seed)
    : _world(world), _levels(levels), _seed(seed), _out(out) {
  _hook = world.AddHook(engine::frame_slot::kAutoplay, [this] { Tick(); });
}

AutoplayBot::~AutoplayBot() { _world.RemoveHook(_hook); }

void AutoplayBot::TapScreen(engine::Vector2 point) {
  auto& input = _world.GetService<engine::InputSystem>();
  input.QueuePointerDown(kFinger, point);
  _tapPoint = point;
  _pendingUp = 1;
  _actionTime = 0;
}

bool AutoplayBot::TapButton(engine::Button* button) {
  if (!button || _pendingUp >= 0) return false;
  auto* rect = dynamic_cast<engine::RectTransform*>(&button->transform());
  if (!rect) return false;
  engine::Vector3 corners[4];
  rect->GetWorldCorners(corners);
  engine::Canvas* canvas = button->gameObject().GetComponentInParent<engine::Canvas>();
  const engine::Camera* camera = canvas ? canvas->worldCamera.Get() : nullptr;
  engine::Vector3 center = (corners[0] + corners[2]) * 0.5f;
  TapScreen(engine::RectTransformUtility::WorldToScreenPoint(camera, center));
  return true;
}

void AutoplayBot::Tick() {
  const float dt = engine::Time::unscaledDeltaTime();
  _stateTime += dt;
  _actionTime += dt;
  if (_pendingUp >= 0 && _pendingUp-- == 0) {
    _world.GetService<engine::InputSystem>().QueuePointerUp(kFinger, _tapPoint);
    _pendingUp = -1;
  }
  if (!_manager) {
    _manager = engine::Ref<GameManager>(GameManager::Instance());
    if (!_manager) return;
    _manager->OnGameStateChanged.Subscribe([this](GameState, GameState n) { OnStateChanged(n); });
    _state = _manager->CurrentGameState();
  }
  if (_finished || _pendingUp >= 0) return;
  // A full-screen ad covers the game: look at it, then close it like a player.
  if (engine::Button* close = AdViewButton()) {
    if (_actionTime > kThinkTime * 2 && TapButton(close)) engine::Debug::Trace("autoplay: closed an ad");
    return;
  }

  switch (_state) {
    case GameState::Menu:
      if (_played >= _levels) {
        _finished = true;
        return;
      }
      if (GameplayController* controller = GameManager::Gameplay(); !controller || !controller->HasPlayableLevel()) {
        // The controller has said why; waiting would never end.
        _noPlayableLevel = true;
        _finished = true;
        return;
      }
      if (_stateTime > kThinkTime && _actionTime > kThinkTime) {
        if (auto* menu = FindInScenes(_menuPanel)) TapButton(menu->startButton.Get());
      }
      break;
    case GameState::Gameplay: PlayLevel(); break;
    case GameState::FinishSuccess:
    case GameState::FinishFail:
      if (!_recorded) {
        _recorded = true;
        bool won = _state == GameState::FinishSuccess;
        ++_played;
        (won ? _won : _lost)++;
        std::fprintf(_out, "level %d id %d %s %s\n", _levelNumber, _levelId, _levelType.c_str(), won ? "won" : "lost");
        std::fflush(_out);
      }
      if (_stateTime > kThinkTime * 2 && _actionTime > kThinkTime) {
        if (_state == GameState::FinishSuccess) {
          if (auto* panel = FindInScenes(_successPanel)) TapButton(panel->doneButton.Get());
        } else if (auto* panel = FindInScenes(_failPanel)) {
          TapButton(panel->retryButton.Get());
        }
      }
      break;
    default: break;
  }
}

void AutoplayBot::OnStateChanged(GameState newState) {
  _state = newState;
  _stateTime = 0;
  if (newState == GameState::Gameplay) {
    _decided = false;
    _recorded = false;
    GameplayController* controller = GameManager::Gameplay();
    Level* level = controller ? controller->currentLevel.Get() : nullptr;
    _levelNumber = controller ? controller->levelCount : 0;
    _levelId = controller ? controller->currentLevelID : 0;
    _levelType = level ? LevelTypeName(level->levelType) : "?";
    // Room for the audition's question graph now, in the frame the level
    // starts, not at the first answer.
    if (auto* conversation = level ? Level::Entry<Conversation>(level->conversation) : nullptr)
      _reaches.reserve(conversation->conservationDiagram.questions.size());
    engine::Debug::Trace("autoplay: playing level ", _levelNumber);
  }
}

void AutoplayBot::PlayLevel() {
  GameplayController* controller = GameManager::Gameplay();
  Level* level = controller ? controller->currentLevel.Get() : nullptr;
  if (!level || !controller->IsActive()) return;
  if (_stateTime > kLevelTimeout) {
    engine::Debug::LogWarning("autoplay: level " + std::to_string(_levelNumber) + " did not end; finishing it as lost");
    level->FinishLevel(false);
    return;
  }
  switch (level->levelType) {
    case Level::LevelType::Audience: PlayAudience(*level); break;
    case Level::LevelType::LegChallenge: PlayLegChallenge(*level); break;
    case Level::LevelType::CanRoll: PlayCanRoll(*level); break;
  }
}

void AutoplayBot::PlayAudience(Level& level) {
  auto* conversation = Level::Entry<Conversation>(level.conversation);
  auto* panel = FindInScenes(_audiencePanel);
  if (!conversation || !panel) {
    if (_stateTime > 1.5f) level.FinishLevel(false);
    return;
  }
  if (!_decided) {
    // The opening question is shown as gameplay starts; every later one is announced.
    _decided = true;
    _aimBadly = (_seed + static_cast<unsigned>(_levelNumber)) % 3 == 0;
    _questionReady = true;
    _actionTime = 0;
    conversation->newQuestionStarted.Subscribe(*conversation, [this] {
      _questionReady = true;
      _actionTime = 0;
    });
  }
  // Read the question, then tap an answer.
  if (!_questionReady || _actionTime < 1.2f) return;
  const bool left = ChooseAnswerLeft(*conversation);
  UIButton* answer = (left ? panel->leftButton : panel->rightButton).Get();
  if (answer && TapButton(answer->GetComponent<engine::Button>())) {
    _questionReady = false;
    engine::Debug::Trace("autoplay: answer ", left ? "left" : "right");
  }
}

// True for the left answer of the question on display (see the header).
// Walks the graph as the conversation does: a continuing answer leads to
// the first question with its nextQuestionID, or back to the opening one.
bool AutoplayBot::ChooseAnswerLeft(Conversation& conversation) const {
  const std::vector<Question>& questions = conversation.conservationDiagram.questions;
  const Question* current = conversation.GetCurrentQuestion();
  const Answer::AnswerType goal = _aimBadly ? Answer::AnswerType::Fail : Answer::AnswerType::Success;
  auto continues = [](const Answer& a) {
    return a.answerType == Answer::AnswerType::Positive || a.answerType == Answer::AnswerType::Negative;
  };
  auto next = [&](const Answer& a) {
    for (std::size_t i = 0; i < questions.size(); ++i)
      if (questions[i].ID == a.nextQuestionID) return i;
    return std::size_t{0};
  };
  // reaches[i]: the goal can be reached from question i (grown to a fixed point; graphs may loop).
  std::vector<bool>& reaches = _reaches;  // kept: the bot allocates nothing in a steady frame
  reaches.assign(questions.size(), false);
  for (bool grown = true; grown;) {
    grown = false;
    for (std::size_t i = 0; i < questions.size(); ++i) {
      if (reaches[i]) continue;
      for (const Answer* a : {&questions[i].answerLeft, &questions[i].answerRight})
        if (a->answerType == goal || (continues(*a) && reaches[next(*a)])) {
          reaches[i] = grown = true;
          break;
        }
    }
  }
  bool leads[2] = {false, false};  // left, right
  if (current) {
    int side = 0;
    for (const Answer* a : {&current->answerLeft, &current->answerRight})
      leads[side++] = a->answerType == goal || (continues(*a) && reaches[next(*a)]);
  }
  if (leads[0] != leads[1]) return leads[0];
  return engine::Random::Range(0, 2) == 0;
}

void AutoplayBot::PlayLegChallenge(Level& level) {
  // Found once per level: the search allocates.
  if (_legsLevel != level.GetInstanceId() || !_legs) {
    _legsLevel = level.GetInstanceId();
    _legs = engine::Ref<LegIKController>(level.gameObject().GetComponentInChildren<LegIKController>());
  }
  LegIKController* legs = _legs.Get();
  if (!legs) {
    if (_stateTime > 1.5f) level.FinishLevel(false);
    return;
  }
  if (!_decided) {
    // Each leg level is stepped onto the cash and onto a cake by turns,
    // starting either way at random, so a run that meets a level twice both
    // wins and loses it.
    _decided = true;
    auto turn = _legTurns.try_emplace(_levelId, engine::Random::Range(0, 2)).first;
    _aimBadly = (turn->second++ % 2) == 1;
  }
  if (!legs->isActive || legs->IsStepping() || _stateTime < 0.8f || _actionTime < 0.5f) return;
  if (!legs->IsLegOverStairs()) return;
  Reward* reward = legs->RewardBelowLeg();
  if (!reward) return;
  const bool cash = reward->rewardType == Reward::RewardType::Cash;
  const bool cake = reward->rewardType == Reward::RewardType::Cake;
  // The tap reaches the game at the next frame's input, while the foot is where the bot saw it.
  if (_aimBadly ? cake : cash) {
    TapScreen({engine::Screen::width() * 0.5f, engine::Screen::height() * 0.5f});
    engine::Debug::Trace("autoplay: step onto the ", cash ? "cash" : "cake");
  }
}

void AutoplayBot::PlayCanRoll(Level& level) {
  auto* panel = FindInScenes(_canRollPanel);
  AccuracyEdited* bar = panel ? panel->accuracyMechanicWidget.Get() : nullptr;
  if (!bar) {
    if (_stateTime > 1.5f) level.FinishLevel(false);
    return;
  }
  if (!_decided) {
    // Each can-roll level is thrown well and badly by turns (outside the
    // green band on purpose), starting either way at random, so a run that
    // meets a level twice both wins and loses it.
    _decided = true;
    _tapped = false;
    auto [turn, first] = _canRollTurns.try_emplace(_levelId, engine::Random::Range(0, 2));
    _aimBadly = (turn->second++ % 2) == 1;
    (void)first;
  }
  if (_tapped || _stateTime < 1.0f) return;
  // The tap is seen at the next frame's input: judge the pin where it will be then.
  const float score = bar->ScoreIn(engine::Time::deltaTime());
  if (_aimBadly ? score == 0.0f : score == 1.0f) {
    TapScreen({engine::Screen::width() * 0.5f, engine::Screen::height() * 0.35f});
    _tapped = true;
  }
}

void AutoplayBot::PrintSummary() const {
  std::fprintf(_out, "autoplay: %d levels, %d won, %d lost, level number %d, coins %d\n", _played, _won, _lost,
               PlayerPrefKeys::GetLevel(), PlayerPrefKeys::GetCoin());
  std::fflush(_out);
}

}  // namespace app
