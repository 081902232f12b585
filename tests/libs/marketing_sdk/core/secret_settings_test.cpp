// No key, token or secret of the settings asset reaches the log or the
// placeholder analytics file, at the most verbose level, through a whole
// start-up with ads, a remote fetch that fails, a geolocation answer that
// asks for consent and the user's accept.

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "libs/marketing_sdk/core/marketing_sdk.h"
#include "platform/reflect/type_registry.h"
#include "platform/services/player_prefs.h"
#include "platform/ui/button.h"
#include "tests/libs/marketing_sdk/core/sdk_fixture.h"
#include "tests/support/local_http_server.h"

namespace {

using namespace Quorvel::MarketingSDK::Core;
using namespace std::chrono_literals;

TEST(SecretSettings, NoIdentifierAppearsInAMostVerboseRun) {
  testing_support::LocalHttpServer server;
  ASSERT_TRUE(server.started()) << server.error();
  // Every identifier field gets a value of its own.
  nlohmann::json configs = nlohmann::json::object();
  std::vector<std::string> secrets;
  for (const engine::FieldInfo* field : engine::TypeRegistry::Of<SDKConfigs>()->fields()) {
    if (field->name() == "PrivacyPolicyURL" || field->name() == "TermsOfUseURL") continue;
    secrets.push_back("S3CR3T-" + field->name() + "-7f1c");
    configs[field->name()] = secrets.back();
  }
  secrets.push_back("t0k3n-in-query");
  secrets.push_back("pa55w0rd");
  secrets.push_back("ge0-k3y");
  server.SetResponse("/geo", testing_support::LocalHttpServer::Response::Json(R"({"countryCode":"DE"})"));
  const auto dataDir = std::filesystem::temp_directory_path() / ("sdk-secret-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dataDir);
  engine::PlayerPrefs::Open(dataDir);
  sdk_test::SdkFixture f(nlohmann::json{
      {"SDKConfigs", configs},
      {"ShowDummyAds", true},
      {"DummyAnalyticsFileName", "analytics.jsonl"},
      {"GeolocationURL", "http://geo:ge0-k3y@127.0.0.1:" + std::to_string(server.port()) + "/geo?key=ge0-k3y"},
      {"RemoteConfigPlatformTypeName", "Quorvel.MarketingSDK.Core.RemoteConfig.WebRemoteConfigPlatform"},
      {"RemoteConfigURL", "http://user:pa55w0rd@127.0.0.1:" + std::to_string(server.port()) +
                              "/missing?key=t0k3n-in-query"}},
                         false);
  f.Build();
  ASSERT_EQ(SDKLog::GetLogLevel(), LogLevel::Debug);
  const auto until = std::chrono::steady_clock::now() + 5s;
  while (f.world.CountLogs("Remote config fetch from") == 0 && std::chrono::steady_clock::now() < until) {
    f.world.Step();
    std::this_thread::sleep_for(1ms);
  }
  ASSERT_EQ(f.world.CountLogs("Remote config fetch from http://127.0.0.1"), 1) << "the failure is reported";
  auto* panel = MarketingSDK::GDPRController()->privacyPolicyPanelInstance();
  ASSERT_NE(panel, nullptr) << "the geolocation answer asks for consent";
  panel->acceptButton->onClick.Invoke();
  f.world.Step(2);
  MarketingSDK::RemoteConfig()->SetLoadingCompleted();
  MarketingSDK::Ads()->ShowInterstitial(nullptr);
  MarketingSDK::GDPRController()->OpenPrivacyPolicyPage();
  f.world.StepSeconds(11.0f);
  ASSERT_GT(f.world.logs().size(), 15u);
  for (const auto& line : f.world.logs())
    for (const std::string& secret : secrets) EXPECT_EQ(line.text.find(secret), std::string::npos) << line.text;
  std::stringstream file;
  file << std::ifstream(dataDir / "analytics.jsonl").rdbuf();
  ASSERT_NE(file.str().find("UserAcceptedConsent"), std::string::npos) << file.str();
  for (const std::string& secret : secrets) EXPECT_EQ(file.str().find(secret), std::string::npos) << secret;
  engine::PlayerPrefs::Close();
  std::filesystem::remove_all(dataDir);
}

}  // namespace
