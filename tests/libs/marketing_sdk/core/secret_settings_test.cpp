// No key, token or secret of the settings asset reaches the log, at the
// most verbose level, through a whole start-up with ads and a remote fetch
// that fails.

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "libs/marketing_sdk/core/marketing_sdk.h"
#include "platform/reflect/type_registry.h"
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
  sdk_test::SdkFixture f(nlohmann::json{
      {"SDKConfigs", configs},
      {"ShowDummyAds", true},
      {"RemoteConfigPlatformTypeName", "Quorvel.MarketingSDK.Core.RemoteConfig.WebRemoteConfigPlatform"},
      {"RemoteConfigURL", "http://user:pa55w0rd@127.0.0.1:" + std::to_string(server.port()) +
                              "/missing?key=t0k3n-in-query"}});
  f.Build();
  ASSERT_EQ(SDKLog::GetLogLevel(), LogLevel::Debug);
  const auto until = std::chrono::steady_clock::now() + 5s;
  while (f.world.CountLogs("Remote config fetch from") == 0 && std::chrono::steady_clock::now() < until) {
    f.world.Step();
    std::this_thread::sleep_for(1ms);
  }
  ASSERT_EQ(f.world.CountLogs("Remote config fetch from http://127.0.0.1"), 1) << "the failure is reported";
  MarketingSDK::RemoteConfig()->SetLoadingCompleted();
  MarketingSDK::Ads()->ShowInterstitial(nullptr);
  MarketingSDK::GDPRController()->OpenPrivacyPolicyPage();
  f.world.StepSeconds(11.0f);
  ASSERT_GT(f.world.logs().size(), 15u);
  for (const auto& line : f.world.logs())
    for (const std::string& secret : secrets) EXPECT_EQ(line.text.find(secret), std::string::npos) << line.text;
}

}  // namespace
