/*
 * Checks how ad impressions become attribution events and a conversion value. On iOS, within a day
 * of the first session, an impression adds its format's next factor to a stored float, whose
 * rounded and capped form goes to the attribution platform just before the event token; elsewhere
 * or later the token goes out alone. Start() launches the SDK on a chosen target and must run
 * before the accessors, which read the platforms it created. Most tests call the tracking manager
 * directly, while the last one goes through the ads facade and also follows the events into
 * analytics.
 */
#include "libs/marketing_sdk/core/app_tracking_manager.h"

#include <gtest/gtest.h>

#include "libs/marketing_sdk/core/marketing_sdk.h"
#include "platform/core/application.h"
#include "tests/libs/marketing_sdk/core/recording_platforms.h"
#include "tests/libs/marketing_sdk/core/sdk_fixture.h"

namespace {

using namespace Quorvel::MarketingSDK::Core;
using engine::PlayerPrefs;
using sdk_test::RecordingAnalyticsPlatform;
using sdk_test::RecordingAppTrackingPlatform;
using sdk_test::RelayAdPlatform;
using sdk_test::SdkFixture;

// A tick is 100 ns: 3,600 seconds times 10,000,000 ticks make 36,000,000,000 per hour.
constexpr UtcTicks kTicksPerHour = 36'000'000'000LL;

// Each event has its own token, so a recorded "track" line shows exactly which event was sent.
const nlohmann::json kTokens = {{"AttributionInterstitialClickEvent", "tok-iclick"},
                                {"AttributionInterstitialImpressionEvent", "tok-iimp"},
                                {"AttributionInterstitialMissedOpportunityEvent", "tok-imiss"},
                                {"AttributionRewardedImpressionEvent", "tok-rimp"},
                                {"AttributionRewardedMissedOpportunityEvent", "tok-rmiss"},
                                {"AttributionBannerImpressionEvent", "tok-bimp"}};

// The SDK with recording attribution and analytics platforms and an ad
// platform of the test's own, on the given target, run to its consent
// result; `firstSessionHoursAgo` >= 0 makes this a later launch whose first
// session began that long ago.
class AppTracking : public ::testing::Test {
 protected:
  void Start(engine::RuntimePlatform target, double firstSessionHoursAgo = -1) {
    // The target is set before the SDK is built, because start-up already depends on it: a first
    // launch on iOS resets the platform's conversion value.
    engine::Application::SetPlatform(target);
    nlohmann::json configs = kTokens;
    f = std::make_unique<SdkFixture>(nlohmann::json{{"SDKConfigs", configs},
                                                    {"AppTrackingPlatformTypeName", "Tests.RecordingAppTrackingPlatform"},
                                                    {"AnalyticsPlatformTypeName", {"Tests.RecordingAnalyticsPlatform"}},
                                                    {"AdPlatformTypeName", "Tests.RelayAdPlatform"}});
    // These values are written after the fixture exists and before Build(), so the SDK finds them
    // when it starts. With the default of -1 nothing is written and the launch counts as the
    // first.
    if (firstSessionHoursAgo >= 0) {
      PlayerPrefs::SetInt(MarketingSDK::FirstSessionFlagDataKey, 1);
      const auto ago = static_cast<UtcTicks>(firstSessionHoursAgo * kTicksPerHour);
      // The start of the first session is stored as a decimal tick count. For 25 hours,
      // 900,000,000,000 ticks are taken off the current time, which puts the launch outside the
      // first day.
      PlayerPrefs::SetString(MarketingSDK::FirstSessionDateTimeDataKey, std::to_string(MarketingSDK::UtcNowTicks() - ago));
    }
    f->Build();
    f->world.Step(2);
  }
  // The target is global state, so it is put back for the tests that run after this one.
  void TearDown() override { engine::Application::SetPlatform(engine::RuntimePlatform::LinuxPlayer); }

  AppTrackingManager& tracking() { return *MarketingSDK::AppTracking(); }
  std::vector<std::string>& attribution() { return RecordingAppTrackingPlatform::last->calls; }
  std::vector<std::string>& analytics() { return RecordingAnalyticsPlatform::all.at(0)->calls; }
  RelayAdPlatform& ads() { return *RelayAdPlatform::last; }
  // `calls` from the first one containing `from`, on.
  static std::vector<std::string> From(const std::vector<std::string>& calls, const std::string& from) {
    // When no call contains the text, the result is an empty list, and the comparison at the
    // caller fails with a readable difference.
    auto it = std::find_if(calls.begin(), calls.end(), [&](const std::string& c) { return c.find(from) != std::string::npos; });
    return {it, calls.end()};
  }

  std::unique_ptr<SdkFixture> f;
};

TEST(ConversionValueInt, RoundsHalvesToEvenAndStopsAt63) {
  // The halves show the rule: 2.5 goes down to 2 and 3.5 up to 4, both to the even neighbour. 63.5
  // would round to 64 and is held at 63, the same as 64 and 1e9.
  const std::pair<float, int> cases[] = {{0, 0},       {3, 3},   {5.85f, 6},   {8.56f, 9}, {2.5f, 2},
                                         {3.5f, 4},    {62.5f, 62}, {63.5f, 63}, {64, 63},  {1e9f, 63}};
  for (const auto& [stored, sent] : cases) EXPECT_EQ(AppTrackingManager::ConversionValueFor(stored), sent) << stored;
}

// One ad format's run of impressions. The two value lists run in parallel, one entry per
// impression, and must have the same length, because the loop over the first also indexes the
// second.
struct ImpressionCase {
  const char* name;
  void (AppTrackingManager::*track)();
  const char* countKey;
  std::vector<float> storedAfterEach;
  std::vector<int> sentAfterEach;
  const char* token;
};

class ConversionSequence : public AppTracking, public ::testing::WithParamInterface<ImpressionCase> {};

TEST_P(ConversionSequence, OnIOSWithinTheFirstDayEachImpressionAddsTheNextFactor) {
  const ImpressionCase& c = GetParam();
  Start(engine::RuntimePlatform::IPhonePlayer);
  ASSERT_EQ(attribution().at(1), "conversion 0") << "a first launch resets the platform's value after its start";
  // Drops the start-up calls, so the whole list can be compared with what the impressions alone
  // produce.
  attribution().clear();
  for (std::size_t i = 0; i < c.storedAfterEach.size(); ++i) {
    (tracking().*c.track)();
    // The stored value is a sum of floats, hence the tolerance; the sent value is an integer and
    // is compared exactly.
    EXPECT_NEAR(tracking().ConversionValue(), c.storedAfterEach[i], 1e-4) << c.name << " #" << i + 1;
    EXPECT_EQ(tracking().ConversionValueInt(), c.sentAfterEach[i]) << c.name << " #" << i + 1;
    EXPECT_EQ(PlayerPrefs::GetInt(c.countKey), static_cast<int>(i + 1));
  }
  // Each impression sends the new conversion value first and its token second, and the value is
  // sent even when it has not changed, as the banner case shows with three zeros.
  std::vector<std::string> expected;
  for (int sent : c.sentAfterEach) {
    expected.push_back("conversion " + std::to_string(sent));
    expected.push_back(std::string("track ") + c.token);
  }
  EXPECT_EQ(attribution(), expected);
}

// The stored values are running sums. Interstitials add 3, 2.85 and 2.71, giving 3, 5.85 and 8.56,
// sent as 3, 6 and 9. Rewarded ads add 3.5 and 3.33; 3.5 is sent as 4 because halves go to the
// even number. Banners add 0.2, 0.15 and 0.1, and 0.45 still rounds to 0.
INSTANTIATE_TEST_SUITE_P(
    Formats, ConversionSequence,
    ::testing::Values(
        ImpressionCase{"interstitial", &AppTrackingManager::TrackInterstitialImpressionEvent,
                       AppTrackingManager::ShownInterstitialCountDataKey, {3, 5.85f, 8.56f}, {3, 6, 9}, "tok-iimp"},
        ImpressionCase{"rewarded", &AppTrackingManager::TrackRewardedImpressionEvent,
                       AppTrackingManager::ShownRewardedCountDataKey, {3.5f, 6.83f}, {4, 7}, "tok-rimp"},
        ImpressionCase{"banner", &AppTrackingManager::TrackBannerImpressionEvent,
                       AppTrackingManager::ShownBannerCountDataKey, {0.2f, 0.35f, 0.45f}, {0, 0, 0}, "tok-bimp"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AppTracking, TheLastFactorRepeatsAndTheSentValueStaysAt63) {
  Start(engine::RuntimePlatform::IPhonePlayer);
  // 22 impressions use up the table and 21 more repeat its last factor: 40.59 + 21.42 = 62.01,
  // which is sent as 62.
  for (int i = 0; i < 43; ++i) tracking().TrackInterstitialImpressionEvent();
  // The 22 table entries add up to 40.59; every later interstitial adds the last one, 1.02.
  EXPECT_NEAR(tracking().ConversionValue(), 40.59f + 21 * 1.02f, 1e-3);
  EXPECT_EQ(tracking().ConversionValueInt(), 62);
  // These two bring the stored value to 63.03 and then 64.05. The first rounds to 63 by itself,
  // the second only stays there because of the cap.
  tracking().TrackInterstitialImpressionEvent();
  tracking().TrackInterstitialImpressionEvent();
  EXPECT_NEAR(tracking().ConversionValue(), 64.05f, 1e-3) << "the stored value keeps growing";
  EXPECT_EQ(tracking().ConversionValueInt(), 63);
  // The last entry is the token of the final impression, so its conversion value is the one before
  // it.
  EXPECT_EQ(attribution().at(attribution().size() - 2), "conversion 63");
}

TEST_F(AppTracking, ElsewhereOrAfterTheFirstDayOnlyTheAttributionEventIsSent) {
  // Two first launches on targets other than iOS, and one iOS launch 25 hours after the first
  // session: each case misses just one of the two conditions.
  const std::pair<engine::RuntimePlatform, double> cases[] = {{engine::RuntimePlatform::Android, -1},
                                                              {engine::RuntimePlatform::LinuxPlayer, -1},
                                                              {engine::RuntimePlatform::IPhonePlayer, 25}};
  for (const auto& [target, hoursAgo] : cases) {
    Start(target, hoursAgo);
    attribution().clear();
    tracking().TrackInterstitialImpressionEvent();
    tracking().TrackRewardedImpressionEvent();
    tracking().TrackBannerImpressionEvent();
    EXPECT_EQ(attribution(), (std::vector<std::string>{"track tok-iimp", "track tok-rimp", "track tok-bimp"}));
    EXPECT_EQ(tracking().ShownInterstitialCount() + tracking().ShownRewardedCount() + tracking().ShownBannerCount(), 0);
    EXPECT_EQ(tracking().ConversionValue(), 0);
    EXPECT_EQ(f->world.CountLogs("Updating conversion value."), 0);
    // Ends this SDK before the next Start(). Assigning a new fixture over the old one would build
    // the new SDK while the old one still existed.
    f.reset();
  }
}

TEST_F(AppTracking, ALaterLaunchWithinTheDayKeepsCountingWithoutResettingThePlatform) {
  Start(engine::RuntimePlatform::IPhonePlayer, 23.5);
  // The start-up calls are deliberately not cleared before this check, since a reset would be
  // among them. It belongs to a first launch only.
  EXPECT_EQ(std::count(attribution().begin(), attribution().end(), "conversion 0"), 0);
  tracking().TrackInterstitialImpressionEvent();
  EXPECT_EQ(tracking().ShownInterstitialCount(), 1);
}

// The facade's relay of a real ad platform: attribution, analytics and the
// conversion figures as user properties.
TEST_F(AppTracking, RealAdEventsReachAttributionAndAnalytics) {
  Start(engine::RuntimePlatform::IPhonePlayer);
  ASSERT_FALSE(MarketingSDK::Ads()->IsDummy());
  attribution().clear();
  analytics().clear();
  // The test plays the ad network's part: it asks for the ad through the facade, then reports the
  // click and the end of the show itself. The expected attribution list has the impression ahead
  // of the click and nothing for the finish.
  MarketingSDK::Ads()->ShowInterstitial(nullptr);
  ads().InterstitialClicked("I");
  ads().InterstitialShowFinished("I", true);
  EXPECT_EQ(attribution(), (std::vector<std::string>{"conversion 3", "track tok-iimp", "track tok-iclick"}));
  // The list is cut at the first conversion property. One interstitial has been counted, so the
  // value is 3 and the counts are 0 banners, 1 interstitial and 0 rewarded, all sent before the ad
  // events themselves.
  EXPECT_EQ(From(analytics(), "property ConversionValue"),
            (std::vector<std::string>{"property ConversionValue=3", "property ConversionBannerCount=0",
                                      "property ConversionInterstitialCount=1", "property ConversionRewardedCount=0",
                                      "ad InterstitialShown Relay/I", "ad InterstitialClicked Relay/I"}));
  EXPECT_EQ(f->world.CountLogs("Sending conversion value params as user property to analytics with the value : 3"), 1);

  attribution().clear();
  analytics().clear();
  // From here on no ad is available, so each show request below fails with NotReady.
  ads().ready = false;
  // An interstitial has just been shown; with no cooldown, the next request gets as far as the
  // readiness check and counts as a missed opportunity.
  MarketingSDK::Ads()->SetInterstitialCooldown(0);
  MarketingSDK::Ads()->ShowInterstitial(nullptr);
  MarketingSDK::Ads()->ShowRewarded(nullptr, "shop");
  f->world.StepSeconds(3.0f);
  MarketingSDK::Ads()->ShowRewarded(nullptr, "shop");  // within 5 s: a show failure only
  // Two rewarded requests failed, but the second came 3 seconds after the first, so there is one
  // missed-opportunity token and one RewardedMissed event against two show failures.
  EXPECT_EQ(attribution(), (std::vector<std::string>{"track tok-imiss", "track tok-rmiss"}));
  EXPECT_EQ(From(analytics(), "ad InterstitialMissed"),
            (std::vector<std::string>{"ad InterstitialMissed Relay/I", "ad InterstitialShowFailed Relay/I reason=NotReady",
                                      "ad RewardedMissed Relay/R origin=shop",
                                      "ad RewardedShowFailed Relay/R origin=shop reason=NotReady",
                                      "ad RewardedShowFailed Relay/R origin=shop reason=NotReady"}));
}

}  // namespace
