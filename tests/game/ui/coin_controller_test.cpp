// The coin counter: coins fly from the pool one per frame, every arrival
// is stored at once, payments in flight together all pay, and the bump
// restarts only once the running one is past 20 %.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <memory>
#include <vector>

#include "game/core/game_audio.h"
#include "game/core/object_pool.h"
#include "game/core/player_pref_keys.h"
#include "game/rewards/cash_reward.h"
#include "game/ui/coin_controller.h"
#include "platform/anim/animator.h"
#include "platform/anim/animator_controller.h"
#include "platform/services/player_prefs.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"
#include "game/core/game_manager.h"
#include "game/core/gameplay_controller.h"
#include "game/core/level.h"
#include "game/core/level_data.h"
#include "platform/services/haptics.h"
#include "platform/services/recording_haptics.h"
#include "tests/support/test_world.h"

namespace ui_test {
namespace {

using engine::GameObject;
using engine::PlayerPrefs;
using engine::RectTransform;

// The game core with one plain level, on an in-memory store with recording
// haptics; each frame lasts one physics step.
class CoinGameTest : public ::testing::Test {
protected:
  static constexpr float kFrame = 0.02f;

  CoinGameTest() {
    PlayerPrefs::OpenInMemory();
    ResetWorld();
  }
  ~CoinGameTest() override {
    _world.reset();
    PlayerPrefs::Close();
  }

  // A fresh engine world (the store is kept): for tables whose cases each
  // need a game of their own.
  void ResetWorld() {
    _world.reset();
    _world = std::make_unique<testing_support::TestWorld>(kFrame);
    haptics = &engine::Haptics::Current().UseBackend<engine::RecordingHaptics>();
  }
  testing_support::TestWorld &world() { return *_world; }

  // The game manager and its gameplay controller; the level exists on return.
  void CreateGame() {
    _level = GameObject::CreateDetached("Level");
    _level->AddComponent<Level>().levelType = Level::LevelType::CanRoll;
    _levelData = std::make_unique<LevelData>();
    _levelData->level = engine::Ref<GameObject>(*_level);
    GameObject &game = world().Create("Game");
    game.SetActive(false);
    auto &controller = game.AddComponent<GameplayController>();
    controller.levels.emplace_back(_levelData.get());
    game.AddComponent<GameManager>().gameplayController =
        engine::Ref<GameplayController>(controller);
    game.SetActive(true);
    world().Step(2);
  }

  // Steps until `done` holds or `seconds` have passed; true when it held.
  template <class F> bool StepUntil(F done, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
      if (done())
        return true;
      world().Step();
    }
    return done();
  }

  engine::RecordingHaptics *haptics = nullptr;

private:
  std::unique_ptr<testing_support::TestWorld> _world;
  std::unique_ptr<GameObject> _level;
  std::unique_ptr<LevelData> _levelData;
};

class CoinControllerTest : public CoinGameTest {
protected:
  // The game, then a canvas with the counter, its pool and its animator.
  // `animatorController`: give the animator a "Scale" state of the test's
  // own; otherwise the counter's built-in bump is used.
  void CreateCounter(int poolSize = 10, bool animatorController = true) {
    CreateGame();
    GameObject &canvas = world().Create("Canvas");
    canvas.AddComponent<engine::Canvas>();
    GameObject &panel = GameObject::Create("CoinPanel", &canvas.transform());
    panel.AddComponent<RectTransform>().SetAnchoredPosition({300, 800});
    text = &GameObject::Create("CoinText", &panel.transform())
                .AddComponent<engine::Text>();
    GameObject &target = GameObject::Create("Target", &canvas.transform());
    target.AddComponent<RectTransform>().SetAnchoredPosition({300, 800});

    _coinTemplate = GameObject::CreateDetached("Coin");
    _coinTemplate->AddComponent<RectTransform>();
    _coinTemplate->AddComponent<engine::UIImage>();
    GameObject &poolObject =
        GameObject::Create("CoinPool", &canvas.transform());
    poolObject.SetActive(false);
    pool = &poolObject.AddComponent<ObjectPool>();
    pool->poolSize = poolSize;
    pool->poolObject = engine::Ref<GameObject>(*_coinTemplate);
    pool->poolParent = engine::Ref<engine::Transform>(canvas.transform());
    poolObject.SetActive(true);

    auto controllerAsset =
        std::make_shared<engine::AnimatorController>("Counter");
    engine::AnimatorControllerLayer &layer = controllerAsset->AddLayer("Base");
    layer.AddState("Idle");
    layer.AddState(CoinController::Scale); // no clip: one second long
    animator = &panel.AddComponent<engine::Animator>();
    if (animatorController)
      animator->SetController(controllerAsset);

    GameObject &counterObject = world().Create("CoinController");
    counterObject.SetActive(false);
    counter = &counterObject.AddComponent<CoinController>();
    counter->coinPool = engine::Ref<ObjectPool>(pool);
    counter->coinPanel = engine::Ref<GameObject>(panel);
    counter->targetPoint = engine::Ref<RectTransform>(
        dynamic_cast<RectTransform *>(&target.transform()));
    counter->coinText = engine::Ref<engine::Text>(text);
    counter->coinAnimator = engine::Ref<engine::Animator>(animator);
    counter->defaultCoin = 1;
    counter->moveTime = 0.6f;
    counter->scaleTime = 0.5f;
    counterObject.SetActive(true);
    world().Step();
  }

  int Stored() const { return PlayerPrefs::GetInt("Coin"); }
  int LightHaptics() const {
    return haptics->Count(engine::HapticType::LightImpact);
  }

  CoinController *counter = nullptr;
  ObjectPool *pool = nullptr;
  engine::Text *text = nullptr;
  engine::Animator *animator = nullptr;

private:
  std::unique_ptr<GameObject> _coinTemplate;
};

TEST_F(CoinControllerTest, WithNoStoredTotalTheCounterShowsZeroAndStoresIt) {
  ASSERT_FALSE(PlayerPrefs::HasKey("Coin"));
  CreateCounter();
  EXPECT_TRUE(PlayerPrefs::HasKey("Coin"));
  EXPECT_EQ(Stored(), 0);
  EXPECT_EQ(text->text(), "0");
}

TEST_F(CoinControllerTest, FiftyCoinsArriveOnePerFrameAndEachArrivalIsStored) {
  CreateCounter();
  int coinSounds = 0;
  GameAudio::Instance()->OnSoundPlayed.Subscribe([&](const std::string& clip) { coinSounds += clip == GameAudio::Coin; });
  counter->CreateCoin(50);
  std::vector<int> stored;
  for (int frame = 0; frame < 120; ++frame) {
    world().Step();
    stored.push_back(Stored());
  }
  const auto first =
      std::find_if(stored.begin(), stored.end(), [](int v) { return v > 0; });
  ASSERT_NE(first, stored.end());
  EXPECT_GT(first - stored.begin(), 20); // the flight takes 0.72 s
  for (int i = 0; i < 50; ++i)
    EXPECT_EQ(*(first + i), i + 1) << "arrival " << i;
  EXPECT_EQ(stored.back(), 50);
  EXPECT_EQ(counter->ShownCoin(), 50);
  EXPECT_EQ(text->text(), "50");
  EXPECT_EQ(LightHaptics(), 50);
  // One arrival a 0.02 s frame, a coin sound at most every 0.05 s: every third arrival.
  EXPECT_GE(coinSounds, 16);
  EXPECT_LE(coinSounds, 17);
  EXPECT_EQ(counter->CoinsInFlight(), 0);
  // Every coin came back; the pool grew only to what was out at once (one
  // flight of 36 frames), copies being reused after that.
  EXPECT_GE(pool->IdleCount(), 30);
  EXPECT_LT(pool->IdleCount(), 50);
}

// Pays from its Update, as the cash reward's delayed call does.
class PayInUpdate : public engine::Component {
public:
  CoinController *counter = nullptr;
  int count = 0;
  void Update() override {
    if (count > 0)
      counter->CreateCoin(count);
    count = 0;
  }
};

TEST_F(CoinControllerTest, APaymentInAnUpdateLaunchesItsSecondCoinAtThatFramesEnd) {
  CreateCounter();
  auto &payer = world().Create("Payer").AddComponent<PayInUpdate>();
  payer.counter = counter;
  payer.count = 4;
  std::vector<int> inFlight;
  for (int frame = 0; frame < 4; ++frame) {
    world().Step();
    inFlight.push_back(counter->CoinsInFlight());
  }
  EXPECT_EQ(inFlight, (std::vector<int>{2, 3, 4, 4}))
      << "one coin at the call, one at the end of the same frame, then one a frame";
}

TEST_F(CoinControllerTest, TwoPaymentsInFlightBothPayInFull) {
  PlayerPrefs::SetInt("Coin", 7);
  CreateCounter();
  EXPECT_EQ(text->text(), "7");
  counter->CreateCoin(50);
  world().Step(10);
  counter->CreateCoin(30);
  EXPECT_TRUE(StepUntil(
      [&] { return counter->CoinsInFlight() == 0 && Stored() == 87; }, 5.0f));
  world().Step(30);
  EXPECT_EQ(Stored(), 87);
  EXPECT_EQ(PlayerPrefKeys::GetCoin(), 87);
  EXPECT_EQ(LightHaptics(), 80);
}

TEST_F(CoinControllerTest, TheBumpRestartsOnlyOncePastAFifthOfItsLength) {
  for (bool ownController : {true, false}) {
    SCOPED_TRACE(ownController ? "the scene's controller" : "the built-in bump");
    ResetWorld();
    CreateCounter(10, ownController);
    counter->CreateCoin(50);
    int starts = 0;
    float last = 0;
    bool inBump = false;
    for (int frame = 0; frame < 120; ++frame) {
      world().Step();
      const engine::AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
      if (!info.IsName(CoinController::Scale)) continue;
      if (!inBump || info.normalizedTime < last) {
        ++starts;
        if (inBump) EXPECT_GT(last, CoinController::kBumpRestartTime) << "restarted too early, frame " << frame;
      }
      inBump = true;
      last = info.normalizedTime;
    }
    // 50 arrivals on 50 frames: far fewer bumps, each run past its first fifth.
    EXPECT_GE(starts, 3);
    EXPECT_LT(starts, 50);
    EXPECT_EQ(world().CountLogs(engine::LogType::Warning), 0);
  }
}

// The total is an exact int as stored: large totals still count every
// coin, and a sum past the int limit stops at it.
TEST_F(CoinControllerTest, LargeTotalsStayExactAndSaturate) {
  struct Case {
    int stored;
    int coins;
    int defaultCoin;
    int expected;
  };
  const Case cases[] = {
      {16777216, 2, 1, 16777218},  // a float total stops rising here
      {2147483000, 3, 100, 2147483300},
      {INT_MAX - 10, 50, 1, INT_MAX},
      {0, 2, INT_MAX, INT_MAX},  // the payment's own product passes the limit
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.stored);
    ResetWorld();
    PlayerPrefs::SetInt("Coin", c.stored);
    CreateCounter();
    EXPECT_EQ(text->text(), std::to_string(c.stored));
    counter->defaultCoin = c.defaultCoin;
    counter->CreateCoin(c.coins);
    EXPECT_TRUE(StepUntil([&] { return counter->CoinsInFlight() == 0 && Stored() != c.stored; }, 3.0f));
    world().Step(2);
    EXPECT_EQ(Stored(), c.expected);
    EXPECT_EQ(counter->ShownCoin(), c.expected);
    EXPECT_EQ(text->text(), std::to_string(c.expected));
  }
}

TEST_F(CoinControllerTest, TheCashRewardsPaymentReachesTheCounter) {
  CreateCounter();
  CashReward::createCoin.Invoke(50);
  EXPECT_TRUE(StepUntil([&] { return Stored() == 50; }, 5.0f));
}

} // namespace
} // namespace ui_test
