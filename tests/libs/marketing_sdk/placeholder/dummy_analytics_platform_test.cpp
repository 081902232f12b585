#include "libs/marketing_sdk/placeholder/dummy_analytics_platform.h"

#include <fstream>

#include <gtest/gtest.h>

#include "libs/marketing_sdk/core/marketing_sdk.h"
#include "libs/marketing_sdk/placeholder/dummy_app_tracking_platform.h"
#include "tests/libs/marketing_sdk/core/sdk_fixture.h"

namespace {

using namespace Quorvel::MarketingSDK::Core;
using Quorvel::MarketingSDK::Dummy::DummyAnalyticsPlatform;
using engine::PlayerPrefs;
using sdk_test::SdkFixture;
namespace fs = std::filesystem;

std::vector<nlohmann::json> ReadLines(const fs::path& path) {
  std::vector<nlohmann::json> out;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
  return out;
}

// A store in a data directory of the test's own.
class DummyAnalyticsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dataDir = fs::temp_directory_path() / ("sdk-analytics-" + std::to_string(::getpid()));
    fs::remove_all(dataDir);
    PlayerPrefs::Open(dataDir);
  }
  void TearDown() override {
    PlayerPrefs::Close();
    fs::remove_all(dataDir);
  }
  fs::path dataDir;
};

TEST_F(DummyAnalyticsFile, AppendsOneObjectPerCallBesideTheStore) {
  {
    SdkFixture f(nlohmann::json{{"DummyAnalyticsFileName", "funnel.jsonl"}}, false);
    f.Build();
    f.world.Step();
    AnalyticsManager& analytics = *MarketingSDK::Analytics();
    analytics.LogGenericEventWithParams("ConsentPanelShown", "ConsentRequirmentReason", "UserCountryObligation");
    analytics.LogLevelEvent(3, "level_03", LevelStatus::Start);
    analytics.LogRewardedAdShowFailedEvent("Dummy", "unit-secret", "shop", AdFailReason::NotReady);
    EXPECT_EQ(f.world.CountLogs("Analytics event 'ConsentPanelShown' {\"ConsentRequirmentReason\":\"UserCountryObligation\"}"), 1);
  }
  {
    SdkFixture again(nlohmann::json{{"DummyAnalyticsFileName", "funnel.jsonl"}}, false);
    again.Build();
    again.world.Step();
    MarketingSDK::Analytics()->LogGenericEvent("UserAcceptedConsent");
  }
  const auto lines = ReadLines(dataDir / "funnel.jsonl");
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0]["name"], "FirstSession");
  EXPECT_EQ(lines[1]["kind"], "userProperty");
  EXPECT_EQ(lines[1]["name"], "FirstSessionStartTime");
  EXPECT_EQ(lines[2]["params"], nlohmann::json({{"ConsentRequirmentReason", "UserCountryObligation"}}));
  EXPECT_EQ(lines[3]["name"], "LevelEvent");
  EXPECT_EQ(lines[3]["params"], nlohmann::json({{"LevelProgressIndex", 3}, {"LevelID", "level_03"},
                                                {"LevelStatus", "Start"}, {"LevelTime", 0.0}}));
  EXPECT_EQ(lines[4]["name"], "RewardedAdShowFailed");
  EXPECT_EQ(lines[4]["params"], nlohmann::json({{"AdPlatform", "Dummy"}, {"AdOrigin", "shop"}, {"AdFailReason", "NotReady"}}));
  EXPECT_EQ(lines[4].dump().find("unit-secret"), std::string::npos) << "ad unit ids are not written";
  EXPECT_EQ(lines[5]["name"], "UserAcceptedConsent") << "a later launch appends";
  for (const auto& line : lines) {
    EXPECT_TRUE(line["utc"].is_string());
    EXPECT_TRUE(line["frame"].is_number_integer());
  }
}

TEST_F(DummyAnalyticsFile, ANameWithAPathOrAStoreInMemoryWritesNothingWithOneError) {
  fs::create_directories(dataDir / "sub");
  for (const char* name : {"../escape.jsonl", "sub/x.jsonl", "..", "/tmp/abs.jsonl"}) {
    SdkFixture f(nlohmann::json{{"DummyAnalyticsFileName", name}}, false);
    f.Build();
    f.world.Step();
    MarketingSDK::Analytics()->LogGenericEvent("A");
    MarketingSDK::Analytics()->LogGenericEvent("B");
    EXPECT_EQ(f.world.CountLogs("DummyAnalyticsFileName must be a plain file name"), 1) << name;
  }
  EXPECT_FALSE(fs::exists(dataDir.parent_path() / "escape.jsonl"));
  EXPECT_TRUE(fs::is_empty(dataDir / "sub"));
  PlayerPrefs::OpenInMemory();
  SdkFixture memory(nlohmann::json{{"DummyAnalyticsFileName", "funnel.jsonl"}}, false);
  memory.Build();
  memory.world.Step();
  MarketingSDK::Analytics()->LogGenericEvent("A");
  EXPECT_EQ(memory.world.CountLogs("The persisted store has no data directory; no analytics file is written."), 1);
}

TEST(DummyAppTrackingPlatform, ReportsTrackingAuthorisedAndNeverInitialises) {
  SdkFixture f;
  f.Build();
  f.world.Step();
  AppTrackingManager& tracking = *MarketingSDK::AppTracking();
  EXPECT_FALSE(tracking.appTrackingPlatform().IsInitialized());
  EXPECT_EQ(tracking.GetATTStatus(), ATTStatus::Authorized);
  ATTStatus answered = ATTStatus::NotDetermined;
  tracking.ShowATTDialogOrGetStatus([&](ATTStatus s) { answered = s; });
  EXPECT_EQ(answered, ATTStatus::Authorized);
  tracking.ShowATTDialogOrGetStatus(nullptr);
}

}  // namespace
