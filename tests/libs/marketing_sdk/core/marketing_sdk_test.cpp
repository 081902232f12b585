/*
 * Drives the SDK facade through whole launches in a simulated world and checks what it logs,
 * stores and lets managers do. A test normally prepares settings, preferences or network state,
 * builds the facade through the fixture, steps the world by frames or seconds and then reads the
 * log, PlayerPrefs or the managers. Preparation comes before Build wherever start-up reads the
 * value. Preferences, network state and remote values are static, so a test that alters remote
 * values puts them back. The last two tests cover the fading message panel.
 */
#include "libs/marketing_sdk/core/marketing_sdk.h"

#include <gtest/gtest.h>

#include "libs/marketing_sdk/core/info_dialog_panel.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/text.h"
#include "tests/libs/marketing_sdk/core/sdk_fixture.h"

namespace {

using namespace Quorvel::MarketingSDK::Core;
using engine::PlayerPrefs;
using sdk_test::SdkFixture;

// The message part of an SDK line ("[Quorvel-INFO] [Fr:1] text | Tag" -> "text | Tag").
std::string Body(const std::string& line) { return line.substr(line.find("] ", line.find("[Fr:")) + 2); }

TEST(MarketingSDK, StartsUpInOrderOnALaunchWithNetwork) {
  SdkFixture f;
  f.Build();
  // Runs past 1 s because remote configuration starts last, 1 s after the first frame; a shorter
  // run would miss the final two expected lines.
  f.world.StepSeconds(1.2f);
  std::vector<std::string> lines;
  // The level and frame prefix is cut off so that the comparison covers text and order. Frame
  // numbers are checked separately below for the two delayed managers.
  for (const std::string& line : f.Lines("[Quorvel-")) lines.push_back(Body(line));
  const std::string startHour = AnalyticsManager::YyMMddHH(MarketingSDK::UtcNowTicks());
  const std::vector<std::string> expected = {
      "App Tracking Manager created. | .ctor",
      "Ad Manager created. | .ctor",
      "Creating analytics platform with name Quorvel.MarketingSDK.Dummy.Analytics.DummyAnalyticsPlatform. | .ctor",
      "Analytics Manager created. | .ctor",
      "Remote Config Manager created. | .ctor",
      "GDPR Controller created with saved GDPR consent status None. | .ctor",
      "Marketing SDK created with Version 2.0.0. | Awake",
      "Started Marketing SDK initialization. | SDKInitialize",
      "Initializing App Tracking Manager. | Initialize",
      "Started checking internet connection. | CheckInternetAndStartSDK",
      "Internet connection exists. | CheckInternetAndStartSDK",
      "Starting GDPR consent check procedure. | OnInternetConnectionValidated",
      "No geolocation address is set; consent counts as not required for this run. | StartConsentCheck",
      "GDPR consent check procedure completed with result NotRequired. | GDPRController_OnConsentCheckFinished",
      "Initializing Analytics Manager. | Initialize",
      "Analytics event 'FirstSession' | DummyAnalyticsPlatform",
      "Analytics user property 'FirstSessionStartTime' = '" + startHour + "' | DummyAnalyticsPlatform",
      "Initializing Ad Manager. | Initialize",
      "Loading banner ad. | LoadBanner",
      "Loading interstitial ad. | LoadInterstitial",
      "Loading rewarded ad. | LoadRewarded",
      "Initializing Remote Config Manager. | Initialize",
      "Remote config fetched. | RemoteConfigPlatform_OnRemoteFetched",
  };
  // Comparing the whole list makes an extra, missing or reordered SDK line fail, not just a wrong
  // text.
  EXPECT_EQ(lines, expected);
  // Ads one frame after the consent result (frame 1), remote configuration 1 s after the first frame.
  EXPECT_NE(f.Lines("Initializing Ad Manager.").at(0).find("[Fr:2]"), std::string::npos);
  // The world runs 60 frames per simulated second, so 1 s after frame 1 is frame 1 + 60 = 61.
  EXPECT_NE(f.Lines("Initializing Remote Config Manager.").at(0).find("[Fr:61]"), std::string::npos);
}

TEST(MarketingSDK, RecordsTheFirstSessionOnceAndReadsItBackLater) {
  // The store is opened before both fixtures and closed after them, so what the first launch
  // writes is still there when the second one starts.
  PlayerPrefs::OpenInMemory();  // one store for both launches
  UtcTicks firstTicks = 0;
  {
    SdkFixture f({}, false);
    MarketingSDK& sdk = f.Build();
    EXPECT_TRUE(sdk.IsFirstSession());
    EXPECT_EQ(PlayerPrefs::GetInt(MarketingSDK::FirstSessionFlagDataKey), 1);
    const std::string ticks = PlayerPrefs::GetString(MarketingSDK::FirstSessionDateTimeDataKey);
    const std::string yy = PlayerPrefs::GetString(MarketingSDK::FirstSessionTimeDataKey);
    // stoll throws when the text does not start with a number, so a malformed stored value ends
    // the test here instead of comparing as zero.
    firstTicks = std::stoll(ticks);
    // One second is 10,000,000 ticks, so the tolerance of 10e7 (100,000,000) allows 10 s between
    // the recorded start and this check.
    EXPECT_NEAR(static_cast<double>(firstTicks), static_cast<double>(MarketingSDK::UtcNowTicks()), 10e7);
    EXPECT_EQ(yy, std::to_string(MarketingSDK::YyMMddHHmm(firstTicks)));
    EXPECT_EQ(sdk.FirstSessionTime(), std::stoll(yy));
    EXPECT_EQ(sdk.FirstSessionDateTime(), firstTicks);
    // The replacement differs from the minute just recorded, so the second launch would reveal
    // itself if it wrote the first-session time again.
    PlayerPrefs::SetString(MarketingSDK::FirstSessionTimeDataKey, "2612180407");  // an older launch
  }
  {
    SdkFixture f({}, false);
    MarketingSDK& sdk = f.Build();
    EXPECT_FALSE(sdk.IsFirstSession());
    EXPECT_TRUE(sdk.FirstSessionFlagData());
    EXPECT_EQ(sdk.FirstSessionTime(), 2612180407LL) << "nothing is rewritten on a later launch";
    EXPECT_EQ(sdk.FirstSessionDateTime(), firstTicks);
    // Both getters read the store when called, so damaged text shows at once. The date falls back
    // to the current time and the ten-digit time to 0; "12ab" does not count as 12.
    PlayerPrefs::SetString(MarketingSDK::FirstSessionDateTimeDataKey, "not ticks");
    PlayerPrefs::SetString(MarketingSDK::FirstSessionTimeDataKey, "12ab");
    EXPECT_NEAR(static_cast<double>(sdk.FirstSessionDateTime()), static_cast<double>(MarketingSDK::UtcNowTicks()),
                10e7);
    EXPECT_EQ(sdk.FirstSessionTime(), 0);
    EXPECT_EQ(sdk.LastExperimentID(), "");
  }
  PlayerPrefs::Close();
}

TEST(MarketingSDK, UtcTimeAsTenDigits) {
  // 2026-12-18 04:07:30 UTC.
  const UtcTicks ticks = 621355968000000000LL + 1797566850LL * 10'000'000LL;
  // The first term of ticks is the Unix epoch and the second adds Unix seconds at 10,000,000 ticks
  // each. The result joins 26, 12, 18, 04 and 07 as two-digit pairs; the 30 seconds are dropped.
  EXPECT_EQ(MarketingSDK::YyMMddHHmm(ticks), 2612180407LL);
}

TEST(MarketingSDK, WithoutNetworkRechecksEverySecondAndHoldsConsentAndAds) {
  SdkFixture f;
  // Set before Build so that the very first check already finds no network.
  engine::Application::SetInternetReachability(engine::NetworkReachability::NotReachable);
  f.Build();
  // The extra 0.05 s takes the run past the check at 3 s while staying well short of the one at 4
  // s, which makes the count exactly four.
  f.world.StepSeconds(3.05f);
  EXPECT_EQ(f.world.CountLogs("No internet connection found rechecking in 1 sec."), 4);  // at 0, 1, 2 and 3 s
  EXPECT_EQ(f.world.CountLogs("Starting GDPR consent check"), 0);
  EXPECT_FALSE(MarketingSDK::Ads()->IsInitialized());
  EXPECT_TRUE(MarketingSDK::RemoteConfig()->IsInitialized()) << "due at start-up, it does not wait for the network";
  engine::Application::SetInternetReachability(engine::NetworkReachability::ReachableViaCarrierDataNetwork);
  // This takes the run from 3.05 s to 4.05 s, enough for the recheck at 4 s to succeed and for
  // consent and ads to follow in the frames after it.
  f.world.StepSeconds(1.0f);
  EXPECT_EQ(f.world.CountLogs("Internet connection exists."), 1);
  EXPECT_TRUE(MarketingSDK::Ads()->IsInitialized());
}

struct DelayCase {
  // Negative values are a number of frames, rounded to the nearest whole: -1 waits one frame, -0.4
  // none and -2.6 three. Zero starts the manager in the same frame as the consent result.
  float delay;
  int framesBeforeInitialize;  // frames after the first frame
};

class InitializeDelay : public ::testing::TestWithParam<DelayCase> {};

TEST_P(InitializeDelay, NegativeValuesCountRoundedFrames) {
  const DelayCase c = GetParam();
  SdkFixture f;
  MarketingSDK& sdk = f.Build();
  // The delay must be in place before the first step, since consent finishes in that frame and the
  // wait for ads starts from there.
  MarketingSDK::Ads()->InitializeDelay = c.delay;
  (void)sdk;
  int frames = 0;
  f.world.Step();  // the first frame: consent finishes at once
  // The limit of ten frames turns a manager that never initialises into a failed comparison
  // instead of an endless loop.
  while (!MarketingSDK::Ads()->IsInitialized() && frames < 10) {
    f.world.Step();
    ++frames;
  }
  EXPECT_EQ(frames, c.framesBeforeInitialize);
}

INSTANTIATE_TEST_SUITE_P(Delays, InitializeDelay,
                         ::testing::Values(DelayCase{-1.0f, 1}, DelayCase{-0.4f, 0}, DelayCase{0.0f, 0},
                                           DelayCase{-2.6f, 3}));

TEST(MarketingSDK, ARejectedConsentTellsEveryManagerNoDataSharing) {
  SdkFixture f;
  // The saved status is read while the GDPR controller is being created, so it has to be stored
  // before Build.
  PlayerPrefs::SetInt(GDPRController::ConsentStatusPrefsKey, static_cast<int>(ConsentStatus::Rejected));
  f.Build();
  f.world.StepSeconds(1.2f);
  EXPECT_EQ(f.world.CountLogs("completed with result Rejected."), 1);
  for (ManagerBase* manager : MarketingSDK::Instance()->allManagers()) EXPECT_FALSE(manager->DataSharable);
  EXPECT_EQ(f.world.CountLogs(engine::LogType::Error), 0);
}

TEST(MarketingSDK, ASecondFacadeIsRefusedAndTheFirstStaysInCharge) {
  SdkFixture f;
  MarketingSDK& first = f.Build();
  // The second facade is built while the first is alive. Its reference is not used afterwards,
  // because the SDK announces that it destroys that instance.
  MarketingSDK& second = f.Build();
  EXPECT_EQ(f.world.CountLogs("Can only have one Marketing SDK component at a time! Destroying second instance!"), 1);
  // A frame passes before the check, so the refused facade must not have replaced or cleared the
  // shared instance pointer by then.
  f.world.Step();
  EXPECT_EQ(MarketingSDK::Instance(), &first);
  (void)second;
  EXPECT_EQ(f.world.CountLogs("Marketing SDK created"), 1);
}

TEST(MarketingSDK, WithoutItsSettingsNothingIsCreated) {
  SdkFixture f;
  std::filesystem::remove(f.root / "MarketingSettings.json");
  // Dropping loaded resources makes Build look for the settings again, so a copy loaded before the
  // file was removed cannot stand in for it.
  engine::Resources::UnloadAll();
  f.Build();
  f.world.Step(3);
  EXPECT_EQ(f.world.CountLogs("Could not find Marketing Settings file in Resources folder. You can use top bar menu "
                              "to create one. Aborting Marketing SDK initialization!"),
            1);
  // A refused start leaves the static accessors returning null, which callers have to expect when
  // the settings are missing.
  EXPECT_EQ(MarketingSDK::Instance(), nullptr);
  EXPECT_EQ(MarketingSDK::Ads(), nullptr);
  EXPECT_EQ(MarketingSDK::RemoteConfig(), nullptr);
}

TEST(MarketingSDK, LoadingCompletedAppliesTheCooldownAndStoresAChangedExperiment) {
  SdkFixture f;
  f.Build();
  f.world.StepSeconds(1.5f);
  // Values are written straight into the remote fields, as a fetch would do, after the placeholder
  // fetch at 1 s is over.
  MarketingSDKRemoteConfigs::InterstitialCooldown = 12;
  MarketingSDKRemoteConfigs::ExperimentID = "b";
  // This call is what carries the fields onward: the cooldown goes to the ad manager and the
  // experiment to PlayerPrefs. Changing the fields alone does neither.
  MarketingSDK::RemoteConfig()->SetLoadingCompleted();
  EXPECT_FLOAT_EQ(MarketingSDK::Ads()->InterstitialCooldown, 12);
  EXPECT_EQ(f.world.CountLogs("Interstitial cooldown set to 12 | SetInterstitialCooldown"), 1);
  EXPECT_EQ(PlayerPrefs::GetString(MarketingSDK::LastExperimentIDDataKey), "b");
  // The remote fields are static and outlive the fixture; other tests rely on a cooldown of 30.
  MarketingSDKRemoteConfigs::InterstitialCooldown = 30;
  MarketingSDKRemoteConfigs::ExperimentID = "";
}

TEST(MarketingSDK, AManagersMessagesShowOnlyOnceItIsInitialised) {
  SdkFixture f;
  f.Build();
  f.world.Step();
  InfoDialogPanel* panel = MarketingSDK::Instance()->infoDialogPanel();
  ASSERT_NE(panel, nullptr);
  // Remote configuration waits 1 s after the first frame.
  RemoteConfigManager& remote = *MarketingSDK::RemoteConfig();
  // After one frame the manager is still waiting for its 1 s delay, so its message must not reach
  // the panel even though the panel exists.
  remote.ShowUserMessage("too early");
  EXPECT_NE(panel->infoMessageText->text(), "too early");
  f.world.StepSeconds(1.1f);
  ASSERT_EQ(f.Lines("Initializing Remote Config Manager.").size(), 1u);
  remote.ShowUserMessage("in time");
  EXPECT_EQ(panel->infoMessageText->text(), "in time");
  MarketingSDK::Analytics()->ShowUserMessage("from analytics");  // initialised with the consent result
  EXPECT_EQ(panel->infoMessageText->text(), "from analytics");
}

TEST(InfoDialogPanel, FadesInStaysAndFadesOut) {
  // Alpha is halfway up at 0.2 s, full at 0.4 s, still full at 1.0 s, halfway down at 1.7 s and
  // gone from 2.0 s on.
  const std::pair<float, float> curve[] = {{0, 0},   {0.2f, 0.5f}, {0.4f, 1}, {1.0f, 1},
                                           {1.7f, 0.5f}, {2.0f, 0}, {5.0f, 0}};
  for (auto [t, alpha] : curve) EXPECT_NEAR(InfoDialogPanel::AlphaAt(t), alpha, 1e-5f) << t;
}

TEST(InfoDialogPanel, ANewMessageRestartsAtAlphaZeroAndAnUnreadyPanelDropsIt) {
  SdkFixture f;
  f.Build();
  f.world.Step();
  InfoDialogPanel* panel = MarketingSDK::Instance()->infoDialogPanel();
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(panel->IsInitialized());
  engine::CanvasGroup* group = panel->infoMessagePanel.Get();
  ASSERT_NE(group, nullptr);
  EXPECT_FLOAT_EQ(group->alpha(), 0);
  panel->ShowInfoMessage("first");
  // One second falls in the fully visible stretch, so the second message interrupts a panel whose
  // alpha is 1.
  f.world.StepSeconds(1.0f);
  EXPECT_FLOAT_EQ(group->alpha(), 1);
  panel->ShowInfoMessage("second");
  // Checked without a step in between: showing a message resets alpha and text immediately, not on
  // the next frame.
  EXPECT_FLOAT_EQ(group->alpha(), 0);
  EXPECT_EQ(panel->infoMessageText->text(), "second");
  f.world.StepSeconds(3.0f);
  EXPECT_FLOAT_EQ(group->alpha(), 0);
  // The panel hides through alpha alone; its object stays active after the fade.
  EXPECT_TRUE(panel->gameObject().activeSelf());

  // A panel added by hand to a bare object has not been initialised, so its message is dropped
  // with one log line.
  InfoDialogPanel& unready = f.world.Create("Loose").AddComponent<InfoDialogPanel>();
  unready.ShowInfoMessage("dropped");
  EXPECT_EQ(f.world.CountLogs("Info Dialog Panel not initialized. Canceling show info message request."), 1);
}

}  // namespace
