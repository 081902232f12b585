/*
 * Drives the ad manager through a scripted platform that answers loads and shows inside the call,
 * while the world's simulated clock moves cooldowns and retry delays without real waiting. The
 * settings name the platform by its registered type, and initialising it stores the instance where
 * the tests can reach it. A test sets the platform's flags, asks the manager for an ad and closes
 * it by hand, then checks callbacks, events, counters and log lines. The SDK has to be built and
 * stepped two frames before ads can be used. A separate table checks how tablets are told from
 * phones.
 */
#include "libs/marketing_sdk/core/ad_manager.h"

#include <gtest/gtest.h>

#include "platform/core/application.h"
#include "platform/reflect/type_builder.h"
#include "platform/ui/text.h"
#include "tests/libs/marketing_sdk/core/sdk_fixture.h"

namespace sdk_test {

using namespace Quorvel::MarketingSDK::Core;

// An ad platform the test scripts: loads fail while `failLoads` is set,
// shows answer as missed opportunities while `ready` is false, and a shown
// ad stays up until the test closes it.
class ScriptedAdPlatform : public AdPlatformBase {
 public:
  using AdPlatformBase::AdPlatformBase;
  // Static because the SDK creates the platform from its type name, so a test never holds the
  // object itself. It doesn't own the instance and points to whichever was initialised last, so
  // use it only while that fixture lives.
  static inline ScriptedAdPlatform* last = nullptr;

  bool failLoads = false;
  bool ready = true;
  int interstitialLoads = 0, rewardedLoads = 0;

  std::string PlatformID() const override { return "Scripted"; }
  void SetPlatformID(std::string) override {}
  // Stores the instance before reporting completion, so whatever InitializeFinished sets off can
  // already find it.
  void Initialize(bool) override {
    last = this;
    InitializeFinished();
  }
  void DataSharableChanged(bool) override {}
  void LoadBanner() override {}
  void ShowBanner() override {}
  void HideBanner() override {}
  float GetBannerHeight() override { return 0; }
  // Counts attempts, failed ones included, and reports the outcome before returning. The retry
  // test compares these counts.
  void LoadInterstitial() override {
    ++interstitialLoads;
    InterstitialLoadFinished("I", !failLoads);
  }
  bool IsInterstitialAvailable() override { return ready; }
  // Without a ready ad it reports only the missed opportunity. Otherwise the ad counts as shown
  // and the request stays open until CloseInterstitial.
  void ShowInterstitial() override {
    if (!ready) return InterstitialMissedOpportunity("I");
    InterstitialShowed("I");
  }
  void LoadRewarded() override {
    ++rewardedLoads;
    RewardedLoadFinished("R", !failLoads);
  }
  bool IsRewardedAvailable() override { return ready; }
  void ShowRewarded() override {
    if (!ready) return RewardedMissedOpportunity("R");
    RewardedShowStarted();
    RewardedShowed("R");
  }
  void CloseInterstitial(bool success) { InterstitialShowFinished("I", success); }
  // The two flags are separate: success says the ad was displayed, earned says the reward was won.
  // An ad closed early is (true, false).
  void CloseRewarded(bool success, bool earned) { RewardedShowFinished("R", success, earned); }
};

// Makes the class available under the name used in the AdPlatformTypeName setting, so the two
// strings must match. The registered constructor is the one inherited from the base.
QUORVEL_TYPE(ScriptedAdPlatform, "Tests.ScriptedAdPlatform") {
  type.Base<AdPlatformBase>().Constructor<engine::Component&, const Quorvel::MarketingSDK::Core::Settings&>();
}

namespace {

class AdManagerTest : public ::testing::Test {
 protected:
  AdManagerTest() : f(nlohmann::json{{"AdPlatformTypeName", "Tests.ScriptedAdPlatform"}}) {
    f.Build();
    f.world.Step(2);  // consent at frame 1, ads one frame later
  }
  AdManager& ads() { return *MarketingSDK::Ads(); }
  // Valid only after the steps in the constructor, since the pointer is set during initialisation.
  ScriptedAdPlatform& platform() { return *ScriptedAdPlatform::last; }

  SdkFixture f;
};

TEST_F(AdManagerTest, TheCooldownHoldsBackOnlyTheSecondOfTwoCloseInterstitials) {
  ASSERT_TRUE(ads().IsInitialized());
  EXPECT_FALSE(ads().IsDummy());
  int calls = 0;
  ads().ShowInterstitial([&] { ++calls; });
  EXPECT_EQ(f.world.CountLogs("Showing interstitial ad. | ShowInterstitial"), 1) << "the first is never held back";
  EXPECT_EQ(calls, 0) << "the callback waits for the close";
  platform().CloseInterstitial(true);
  EXPECT_EQ(calls, 1);
  // The cooldown is 30 seconds, so 10 seconds after the first ad about 20 are left.
  f.world.StepSeconds(10.0f);
  ads().ShowInterstitial([&] { ++calls; });
  EXPECT_EQ(calls, 2) << "held back: called at once";
  const auto held = f.Lines("Interstitial cooldown not finished. ");
  ASSERT_EQ(held.size(), 1u);
  // Skips the ten characters of "finished. " to reach the number. stof then stops at the first
  // character that isn't part of it.
  const float left = std::stof(held[0].substr(held[0].find("finished. ") + 10));
  EXPECT_NEAR(left, 20.0f, 0.1f);
  EXPECT_EQ(f.world.CountLogs("Showing interstitial ad."), 1);
  f.world.StepSeconds(20.1f);
  ads().ShowInterstitial(nullptr);
  EXPECT_EQ(f.world.CountLogs("Showing interstitial ad."), 2);
}

TEST_F(AdManagerTest, CooldownSettings) {
  // A negative value is refused with a message and the old 30 seconds stay in force.
  ads().SetInterstitialCooldown(-5);
  EXPECT_EQ(f.world.CountLogs("Interstitial cooldown tried to be set as -5 but must be >= 0."), 1);
  EXPECT_FLOAT_EQ(ads().InterstitialCooldown, 30);
  ads().SetInterstitialCooldown(0);
  for (int i = 0; i < 3; ++i) {
    ads().ShowInterstitial(nullptr);
    platform().CloseInterstitial(true);
  }
  EXPECT_EQ(f.world.CountLogs("Showing interstitial ad."), 3) << "cooldown 0: every call shows";
}

// Uses its own SdkFixture because the setting has to be in the JSON before Build, and
// AdManagerTest builds with a fixed set.
TEST(AdManagerDiscard, DiscardInterstitialCooldownShowsEveryTime) {
  SdkFixture f(nlohmann::json{{"AdPlatformTypeName", "Tests.ScriptedAdPlatform"}, {"DiscardInterstitialCooldown", true}});
  f.Build();
  f.world.Step(2);
  for (int i = 0; i < 3; ++i) {
    MarketingSDK::Ads()->ShowInterstitial(nullptr);
    ScriptedAdPlatform::last->CloseInterstitial(true);
  }
  EXPECT_EQ(f.world.CountLogs("Showing interstitial ad."), 3);
  EXPECT_EQ(f.world.CountLogs("cooldown not finished"), 0);
}

// The delay is 2 to the power of the attempt, capped at 64: attempt 6 reaches the cap, and attempt
// 7 stays there instead of going to 128.
TEST(AdManagerBackOff, DelayDoublesFromTwoUpToSixtyFourSeconds) {
  const std::pair<int, float> table[] = {{1, 2}, {2, 4}, {3, 8}, {4, 16}, {5, 32}, {6, 64}, {7, 64}, {20, 64}};
  for (auto [attempt, delay] : table) EXPECT_FLOAT_EQ(AdManager::RetryDelay(attempt), delay) << attempt;
}

TEST_F(AdManagerTest, FailedLoadsRetryWithBackOffAndASuccessResetsTheCount) {
  platform().failLoads = true;
  f.world.ClearLogs();
  // A baseline, so loads made during start-up don't count.
  const int before = platform().interstitialLoads;
  ads().LoadInterstitial();  // failure 1: retry in 2 s
  EXPECT_EQ(f.world.CountLogs("Retrying interstitial load in 2 seconds. Retry attempt no 1."), 1);
  // The extra 0.05 seconds carries the clock just past the retry time. Failures fall at about 0, 2
  // and 6 seconds, which makes three loads.
  f.world.StepSeconds(2.05f);  // failure 2: 4 s
  f.world.StepSeconds(4.05f);  // failure 3: 8 s
  EXPECT_EQ(f.world.CountLogs("Retrying interstitial load in 8 seconds. Retry attempt no 3."), 1);
  EXPECT_EQ(platform().interstitialLoads - before, 3);
  EXPECT_EQ(f.world.CountLogs(engine::LogType::Warning), 3) << "the rewarded retry writes no message";
  platform().failLoads = false;
  // The third retry succeeds, and that puts the attempt count back to 0, so a later failure would
  // start again at 2 seconds.
  f.world.StepSeconds(8.05f);
  EXPECT_EQ(ads().interstitialRetryAttempt(), 0);
  EXPECT_EQ(ads().rewardedRetryAttempt(), 0);
}

TEST_F(AdManagerTest, RewardedWithNoAdReadyShowsTheInfoAndAnswersFalse) {
  platform().ready = false;
  int answers = 0, failures = 0;
  // Starts as true, so only a callback that really passes false can satisfy the check.
  bool rewarded = true;
  ads().OnRewardedShowFailed.Subscribe([&](std::string id, std::string, std::string origin, AdFailReason reason) {
    // Adds 1 only when platform, origin and reason all match. The origin "shop" has to travel from
    // ShowRewarded to the event.
    failures += id == "Scripted" && origin == "shop" && reason == AdFailReason::NotReady;
  });
  ads().ShowRewarded([&](bool r) { ++answers, rewarded = r; }, "shop");
  EXPECT_EQ(answers, 1);
  EXPECT_FALSE(rewarded);
  EXPECT_EQ(failures, 1);
  InfoDialogPanel* panel = MarketingSDK::Instance()->infoDialogPanel();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->infoMessageText->text(), "No ads available yet");
}

TEST_F(AdManagerTest, ARewardedMissedOpportunityCountsAtMostOncePerFiveSeconds) {
  MarketingSDK& sdk = *MarketingSDK::Instance();
  EXPECT_TRUE(sdk.CanTrackRewardedMissedOpportunity()) << "the first one always counts";
  platform().ready = false;
  ads().ShowRewarded(nullptr);
  EXPECT_FALSE(sdk.CanTrackRewardedMissedOpportunity());
  f.world.StepSeconds(3.0f);
  ads().ShowRewarded(nullptr);  // 3 s later: not counted, so the window does not move
  // Now 5.1 seconds after the first miss but only 2.1 after the second. Had the second restarted
  // the window, the answer would still be false.
  f.world.StepSeconds(2.1f);
  EXPECT_TRUE(sdk.CanTrackRewardedMissedOpportunity());
}

TEST_F(AdManagerTest, CallbacksNeverHangAndEventsTellTheOutcome) {
  int earned = 0, failed = 0;
  std::vector<bool> answers;
  ads().OnRewardedRewardEarned.Subscribe([&](std::string, std::string, std::string) { ++earned; });
  ads().OnRewardedShowFailed.Subscribe([&](std::string, std::string, std::string, AdFailReason) { ++failed; });
  auto answer = [&](bool r) { answers.push_back(r); };

  // The three closes cover each outcome. Closing early answers false with no event counted, a full
  // view answers true and counts as earned, and a display failure answers false and counts as
  // failed. Each request gets exactly one answer, in order.
  ads().ShowRewarded(answer);
  platform().CloseRewarded(true, false);  // closed early: no reward, no failure
  ads().ShowRewarded(answer);
  platform().CloseRewarded(true, true);
  ads().ShowRewarded(answer);
  platform().CloseRewarded(false, false);  // display failure
  EXPECT_EQ(answers, (std::vector<bool>{false, true, false}));
  EXPECT_EQ(earned, 1);
  EXPECT_EQ(failed, 1);

  int interstitialFailures = 0, calls = 0;
  ads().OnInterstitialShowFailed.Subscribe([&](std::string, std::string, AdFailReason r) {
    interstitialFailures += r == AdFailReason::DisplayFailed;
  });
  // Taken just before the show, so the difference is the one load that follows the failed display.
  const int loads = platform().interstitialLoads;
  ads().ShowInterstitial([&] { ++calls; });
  platform().CloseInterstitial(false);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(interstitialFailures, 1);
  EXPECT_EQ(platform().interstitialLoads, loads + 1) << "the next load starts";
  EXPECT_GT(ads().InterstitialCooldownLeft(), 29.0f) << "a failed display restarts the cooldown too";
}

TEST_F(AdManagerTest, AMissedInterstitialCallsBackButKeepsTheCooldownOpen) {
  // A negative value means the cooldown has already run out. This must hold first, or the call
  // would be held back and never reach the platform.
  ASSERT_LT(ads().InterstitialCooldownLeft(), 0);
  platform().ready = false;
  int calls = 0, missed = 0;
  ads().OnInterstitialShowFailed.Subscribe([&](std::string, std::string, AdFailReason r) {
    missed += r == AdFailReason::NotReady;
  });
  ads().ShowInterstitial([&] { ++calls; });
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(missed, 1);
  // Still negative, so the next request may show at once. A miss displayed nothing and costs no
  // waiting time, unlike the display failure in the test above.
  EXPECT_LT(ads().InterstitialCooldownLeft(), 0);
}

TEST(AdPlatformBase, TabletsAreLargeScreensOfPhonesOnly) {
  struct Case {
    engine::RuntimePlatform platform;
    int w, h;
    float dpi;
    bool tablet;
  };
  // The size is the screen diagonal in pixels divided by dpi: 2400 x 1080 has a diagonal of about
  // 2632, so 400 dpi gives 6.6 inches and 480 gives 5.5. The 790 x 400 screen would measure almost
  // 18 inches but is rejected for its pixel size, and the Linux one, at 26 inches, for its
  // platform.
  const Case cases[] = {
      {engine::RuntimePlatform::Android, 2400, 1080, 400, true},  // about 6.6 inches
      {engine::RuntimePlatform::Android, 2400, 1080, 480, false},  // about 5.5 inches
      {engine::RuntimePlatform::IPhonePlayer, 2048, 1536, 264, true},
      {engine::RuntimePlatform::Android, 790, 400, 50, false},  // below 800 px
      {engine::RuntimePlatform::LinuxPlayer, 2400, 1080, 100, false},
  };
  testing_support::TestWorld world;
  for (const Case& c : cases) {
    engine::Application::SetPlatform(c.platform);
    engine::Screen::SetSize(c.w, c.h);
    engine::Screen::SetDpi(c.dpi);
    EXPECT_EQ(AdPlatformBase::IsTablet(), c.tablet) << c.w << "x" << c.h << " at " << c.dpi;
  }
  // Platform and screen are global state, so they are set back for the tests that run afterwards.
  engine::Application::SetPlatform(engine::RuntimePlatform::LinuxPlayer);
  engine::Screen::SetSize(540, 960);
  engine::Screen::SetDpi(engine::Screen::kDefaultDpi);
}

}  // namespace
}  // namespace sdk_test
