#include "libs/marketing_sdk/core/settings.h"

#include <gtest/gtest.h>

#include "libs/marketing_sdk/core/privacy_policy_panel.h"

#include "libs/marketing_sdk/core/ad_platform_base.h"
#include "libs/marketing_sdk/core/dummy_ad_views.h"
#include "libs/marketing_sdk/core/generic_utilities.h"
#include "libs/marketing_sdk/core/info_dialog_panel.h"
#include "libs/marketing_sdk/core/remote_config_platform_base.h"
#include "platform/reflect/data_file.h"
#include "platform/services/resources.h"
#include "tests/support/test_world.h"

namespace {

using namespace Quorvel::MarketingSDK::Core;

TEST(Settings, TheShippedAssetUsesThePlaceholdersAndTheirViews) {
  testing_support::TestWorld world;
  const auto* settings = engine::Resources::Load<Settings>("MarketingSettings");
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(settings->logLevel, LogLevel::Error);
  EXPECT_FALSE(settings->ShowDummyAds);
  EXPECT_EQ(settings->AdPlatformTypeName, "Quorvel.MarketingSDK.Dummy.Ads.DummyAdPlatform");
  EXPECT_EQ(settings->RemoteConfigPlatformTypeName, "Quorvel.MarketingSDK.Dummy.RemoteConfig.DummyRemoteConfigPlatform");
  EXPECT_NE(settings->InfoDialogPanelPrefab.Get(), nullptr);
  EXPECT_NE(settings->DummyBannerAdPrefab.Get(), nullptr);
  EXPECT_NE(settings->DummyInterstitialAdPrefab.Get(), nullptr);
  EXPECT_NE(settings->DummyRewardedAdPrefab.Get(), nullptr);
  EXPECT_NE(settings->PrivacyPolicyPanelPrefab.Get(), nullptr);
  EXPECT_EQ(settings->AppTrackingPlatformTypeName, "Quorvel.MarketingSDK.Dummy.AppTracking.DummyAppTrackingPlatform");
  EXPECT_TRUE(settings->GeolocationURL.empty()) << "runs of this build make no outside request";
  EXPECT_TRUE(settings->sdkConfigs.MediationSdkKey.empty()) << "keys are per-game configuration, none ship";
  EXPECT_EQ(world.CountLogs(engine::LogType::Error), 0);
}

TEST(Settings, ANewAssetStartsWithTheCodeDefaults) {
  const Settings s;
  EXPECT_EQ(s.logLevel, LogLevel::Error);
  EXPECT_EQ(s.AttributionEnvironment, TrackingEnvironment::Sandbox);
  EXPECT_FALSE(s.ShowDummyAds);
  EXPECT_FALSE(s.DiscardInterstitialCooldown);
  EXPECT_FLOAT_EQ(s.InfoDialogVerticalPosition, 0.5f);
  EXPECT_TRUE(s.ShowInfoForUnavailableRewarded);
  EXPECT_FALSE(s.DiscardConsentPanel);
  EXPECT_FALSE(s.DontShowATTPreInformPanel);
  EXPECT_EQ(s.ATTDescriptionText, "This ensures your app stays free and the ads you will see are personalized.");
  EXPECT_EQ(s.GeolocationURL.rfind("https://", 0), 0u);
  EXPECT_TRUE(s.DummyAnalyticsFileName.empty());
}

// A loader error inside a secret field names the field but never shows the value.
TEST(Settings, LoaderMessagesNeverPrintASecretValue) {
  struct Case {
    const char* fields;
    const char* field;   // named in the message
    const char* secret;  // never in the message
  };
  const Case cases[] = {
      {R"("SDKConfigs": {"MediationSdkKey": 918273645})", "SDKConfigs.MediationSdkKey", "918273645"},
      {R"("SDKConfigs": {"AnalyticsIOSSecretKey": ["k3y-in-a-list"]})", "SDKConfigs.AnalyticsIOSSecretKey",
       "k3y-in-a-list"},
      {R"("SDKConfigs": {"AttributionAppToken": {"t": "t0ken-object"}})", "SDKConfigs.AttributionAppToken",
       "t0ken-object"},
      {R"("RemoteConfigURL": 4242424242)", "RemoteConfigURL", "4242424242"},
  };
  for (const Case& c : cases) {
    const std::string text =
        std::string(R"({"kind": "asset", "type": "Quorvel.MarketingSDK.Core.Settings", "fields": {)") + c.fields + "}}";
    engine::DataFileResult r = engine::DataFile::Parse(text, "MarketingSettings.json", nullptr);
    ASSERT_FALSE(r.ok()) << c.fields;
    EXPECT_NE(r.error.find(c.field), std::string::npos) << r.error;
    EXPECT_EQ(r.error.find(c.secret), std::string::npos) << r.error;
  }
  // A syntax error inside a secret value says where, not what was read.
  engine::DataFileResult broken = engine::DataFile::Parse(
      "{\"kind\": \"asset\", \"type\": \"Quorvel.MarketingSDK.Core.Settings\", \"fields\": {\"SDKConfigs\": "
      "{\"MediationSdkKey\": \"k3y-with\nnewline\"}}}",
      "MarketingSettings.json", nullptr);
  ASSERT_FALSE(broken.ok());
  EXPECT_NE(broken.error.find("parse error at line 2, column 0"), std::string::npos) << broken.error;
  EXPECT_EQ(broken.error.find("k3y"), std::string::npos) << broken.error;
  // Other fields keep showing the bad value, which helps whoever edits the file.
  engine::DataFileResult plain = engine::DataFile::Parse(
      R"({"kind": "asset", "type": "Quorvel.MarketingSDK.Core.Settings", "fields": {"ShowDummyAds": "yes"}})",
      "MarketingSettings.json", nullptr);
  EXPECT_NE(plain.error.find("\"yes\""), std::string::npos) << plain.error;
}

TEST(GenericUtilities, AnUnknownPlatformNameFallsBackToThePlaceholderSilently) {
  testing_support::TestWorld world;
  engine::GameObject& host = world.Create("Host");
  Settings settings;
  auto ads = GenericUtilities::CreateInstanceFromTypeName<AdPlatformBase>(
      "Quorvel.MarketingSDK.Ads.NoSuchPlatform", "Quorvel.MarketingSDK.Dummy.Ads.DummyAdPlatform",
      host.transform(), settings);
  ASSERT_NE(ads, nullptr);
  EXPECT_EQ(ads->PlatformID(), "Dummy");
  auto none = GenericUtilities::CreateInstanceFromTypeName<AdPlatformBase>("No.Such.Type", "", host.transform(),
                                                                            settings);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(world.logs().size(), 0u);

  const engine::TypeInfo* base = engine::TypeRegistry::Of<RemoteConfigPlatformBase>();
  ASSERT_NE(base, nullptr);
  std::vector<std::string> names;
  for (const engine::TypeInfo* t : GenericUtilities::GetInheritedClassTypes(*base)) names.push_back(t->fullName());
  EXPECT_NE(std::find(names.begin(), names.end(), "Quorvel.MarketingSDK.Dummy.RemoteConfig.DummyRemoteConfigPlatform"),
            names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "Quorvel.MarketingSDK.Core.RemoteConfig.WebRemoteConfigPlatform"),
            names.end());
}

TEST(GenericUtilities, RemoveWhitespaceTakesInnerSpacesToo) {
  EXPECT_EQ(GenericUtilities::RemoveWhitespace("  1 2\t3\n "), "123");
  EXPECT_EQ(GenericUtilities::RemoveWhitespace(""), "");
}

}  // namespace
