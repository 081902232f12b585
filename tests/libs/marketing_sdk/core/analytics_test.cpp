/*
 * Drives the analytics manager through the SDK facade and compares the exact calls its platforms
 * recorded. A test builds a fixture and steps its world once, and that step delivers the consent
 * result that starts analytics; calls made earlier reach no platform. The recorded calls are then
 * read from the static platform list, in creation order. Tests that launch twice open the
 * in-memory preferences themselves and pass false to the fixture, so the first-session flag and
 * the reported experiment carry over from one launch to the next.
 */
#include "libs/marketing_sdk/core/analytics_manager.h"

#include <gtest/gtest.h>

#include "libs/marketing_sdk/core/marketing_sdk.h"
#include "tests/libs/marketing_sdk/core/recording_platforms.h"
#include "tests/libs/marketing_sdk/core/sdk_fixture.h"

namespace {

using namespace Quorvel::MarketingSDK::Core;
using engine::PlayerPrefs;
using sdk_test::RecordingAnalyticsPlatform;
using sdk_test::SdkFixture;
using Calls = std::vector<std::string>;

// Returns a reference, so a test can clear the list as well as read it. A platform that was not
// created makes at() throw, which fails the test instead of reading past the end.
Calls& CallsOf(std::size_t i) { return RecordingAnalyticsPlatform::all.at(i)->calls; }

TEST(Analytics, EveryCallReachesEachReadyPlatformInOrderAndNothingIsQueued) {
  SdkFixture f(nlohmann::json{{"AnalyticsPlatformTypeName", {"Tests.RecordingAnalyticsPlatform", "Tests.LateAnalyticsPlatform"}}});
  f.Build();
  AnalyticsManager& analytics = *MarketingSDK::Analytics();
  analytics.LogGenericEvent("BeforeStart");  // before the consent result starts analytics
  f.world.Step();
  ASSERT_EQ(RecordingAnalyticsPlatform::all.size(), 2u);
  const std::string hour = AnalyticsManager::YyMMddHH(MarketingSDK::UtcNowTicks());
  analytics.LogGenericEvent("WhileOneIsLate");
  RecordingAnalyticsPlatform::all[1]->Ready();
  analytics.SetUserProperty("ExperimentID", "");
  // Parameters are passed as alternating names and values of mixed types; the recorder shows them
  // as text in the same order, with true written as True.
  analytics.LogGenericEventWithParams("Shop", "item", "hat", "price", 3, "ratio", 0.5, "sale", true);
  analytics.LogLevelEvent(4, "level_04", LevelStatus::Success);
  analytics.LogLevelEvent(5, "level_05", LevelStatus::Fail, 12.5f, {{"tries", 2}});
  const Calls common = {"property ExperimentID=", "event Shop item=hat price=3 ratio=0.5 sale=True",
                        "level 4 level_04 Success time=0.00", "level 5 level_05 Fail time=12.5 tries=2"};
  // Only the first platform was ready for WhileOneIsLate, so the two expected lists differ by that
  // one event.
  Calls first = {"event FirstSession", "property FirstSessionStartTime=" + hour, "event WhileOneIsLate"};
  first.insert(first.end(), common.begin(), common.end());
  Calls late = {"event FirstSession", "property FirstSessionStartTime=" + hour};
  late.insert(late.end(), common.begin(), common.end());
  EXPECT_EQ(CallsOf(0), first);
  EXPECT_EQ(CallsOf(1), late) << "a platform ready later gets the first-session pair then, and no earlier call";
  EXPECT_EQ(f.world.CountLogs("Setting user property with name-value 'ExperimentID' : '' "), 1);
  // BeforeStart is in neither expected list, yet its log line is counted: logging does not depend
  // on a platform receiving the event.
  EXPECT_EQ(f.world.CountLogs("Sending generic log event with key 'BeforeStart'"), 1);
  EXPECT_EQ(f.world.CountLogs("Sending level event with"), 2);
}

TEST(Analytics, LaterLaunchesSendNoFirstSessionAndAnEmptyListOnlyLogs) {
  PlayerPrefs::OpenInMemory();
  // The flag has to be stored before the SDK is built, so that both launches below count as later
  // ones.
  PlayerPrefs::SetInt(MarketingSDK::FirstSessionFlagDataKey, 1);
  {
    SdkFixture f({{"AnalyticsPlatformTypeName", {"Tests.RecordingAnalyticsPlatform"}}}, false);
    f.Build();
    f.world.Step();
    EXPECT_TRUE(CallsOf(0).empty());
  }
  {
    SdkFixture f({{"AnalyticsPlatformTypeName", nlohmann::json::array()}}, false);
    f.Build();
    f.world.Step();
    EXPECT_TRUE(MarketingSDK::Analytics()->analyticsPlatforms().empty());
    MarketingSDK::Analytics()->LogGenericEvent("Alone");
    EXPECT_EQ(f.world.CountLogs("Sending generic log event with key 'Alone'"), 1);
  }
  PlayerPrefs::Close();
}

TEST(Analytics, AnUnknownPlatformNameFallsBackToThePlaceholder) {
  SdkFixture f(nlohmann::json{{"AnalyticsPlatformTypeName", {"No.Such.Platform"}}});
  f.Build();
  ASSERT_EQ(MarketingSDK::Analytics()->analyticsPlatforms().size(), 1u);
  EXPECT_EQ(f.world.CountLogs("Creating analytics platform with name No.Such.Platform."), 1);
  EXPECT_EQ(f.world.CountLogs(engine::LogType::Error), 0);
}

TEST(Analytics, TheExperimentIsReportedOnAFirstSessionOrWhenItChanges) {
  PlayerPrefs::OpenInMemory();
  // Returns the calls caused by one completed loading. The deduced return type is a value, so the
  // result is a copy that the next clear() cannot empty.
  auto loadingCompletedCalls = [](const char* id) {
    MarketingSDKRemoteConfigs::ExperimentID = id;
    CallsOf(0).clear();
    MarketingSDK::RemoteConfig()->SetLoadingCompleted();
    return CallsOf(0);
  };
  {
    SdkFixture f({{"AnalyticsPlatformTypeName", {"Tests.RecordingAnalyticsPlatform"}}}, false);
    f.Build();
    f.world.Step();
    EXPECT_EQ(loadingCompletedCalls(""), (Calls{"event Experiment_", "property ExperimentID="}));
    EXPECT_EQ(loadingCompletedCalls(""), (Calls{"event Experiment_", "property ExperimentID="})) << "first session";
  }
  {
    SdkFixture f({{"AnalyticsPlatformTypeName", {"Tests.RecordingAnalyticsPlatform"}}}, false);
    f.Build();
    f.world.Step();
    // The first launch left its reported ID in the store, so the same ID is silent here; "b" is
    // then reported once and not repeated.
    EXPECT_EQ(loadingCompletedCalls(""), Calls{});
    EXPECT_EQ(loadingCompletedCalls("b"), (Calls{"event Experiment_b", "property ExperimentID=b"}));
    EXPECT_EQ(loadingCompletedCalls("b"), Calls{});
  }
  // The ID is static and outlives the fixtures, so it is put back for the tests that follow.
  MarketingSDKRemoteConfigs::ExperimentID = "";
  PlayerPrefs::Close();
}

}  // namespace
