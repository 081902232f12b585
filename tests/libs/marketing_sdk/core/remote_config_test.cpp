/*
 * Tests how remote values get from text or JSON into static fields. Two registered classes supply
 * fields of the supported types and a repeated key; codec tests call the conversion functions
 * directly, while manager tests run the SDK with its placeholder platform. The web tests start the
 * SDK against a local server or file, wait in real time for the fetch and then compare the fields.
 * Those fields are static, so they must be reset around tests that change them.
 */
#include "libs/marketing_sdk/core/remote_config_manager.h"

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "libs/marketing_sdk/core/web_remote_config_platform.h"
#include "platform/reflect/type_builder.h"
#include "tests/libs/marketing_sdk/core/sdk_fixture.h"
#include "tests/support/local_http_server.h"

// Remote values of every supported type, and a second class repeating a key.
struct TestRemoteValues {
  static inline bool Flag = true;
  static inline int Count = 3;
  static inline float Ratio = 0.5f;
  static inline std::string Name = "plain";
  static inline std::vector<float> Floats = {0.2f, 0.15f, 0.1f};
  static inline std::vector<bool> Bools = {true, false};
  // No elements by default, so that the encoding of an empty array is covered and a rejected
  // remote array can be seen to leave it empty.
  static inline std::vector<int> Ints;
  // The spaces around the letters show that encoding trims them: the default text is "a_b".
  static inline std::vector<std::string> Strings = {" a ", "b  "};

  // Repeats the initial values above; the two must be changed together, since tests expect the
  // same defaults before and after a reset.
  static void Reset() {
    Flag = true, Count = 3, Ratio = 0.5f, Name = "plain";
    Floats = {0.2f, 0.15f, 0.1f}, Bools = {true, false}, Ints.clear(), Strings = {" a ", "b  "};
  }
};
struct TestRemoteRepeats {
  // The value 99 differs from the 3 in the first class, so a lookup of "Count" shows which
  // definition won.
  static inline int Count = 99;
};

// The attribute marks the class as a source of remote values, and the registered names serve as
// the keys looked up in the document.
QUORVEL_TYPE(TestRemoteValues, "Tests.TestRemoteValues") {
  type.StaticClass()
      .Attribute<Quorvel::MarketingSDK::Core::RemoteConfigDefinitionClassAttribute>()
      .StaticField("Flag", &TestRemoteValues::Flag)
      .StaticField("Count", &TestRemoteValues::Count)
      .StaticField("Ratio", &TestRemoteValues::Ratio)
      .StaticField("Name", &TestRemoteValues::Name)
      .StaticField("Floats", &TestRemoteValues::Floats)
      .StaticField("Bools", &TestRemoteValues::Bools)
      .StaticField("Ints", &TestRemoteValues::Ints)
      .StaticField("Strings", &TestRemoteValues::Strings);
}
// The duplicate test expects the first definition to win with 3, so this class has to come after
// TestRemoteValues when fields are gathered.
QUORVEL_TYPE(TestRemoteRepeats, "Tests.TestRemoteRepeats") {
  type.StaticClass()
      .Attribute<Quorvel::MarketingSDK::Core::RemoteConfigDefinitionClassAttribute>()
      .StaticField("Count", &TestRemoteRepeats::Count);
}

namespace {

using namespace Quorvel::MarketingSDK::Core;
using sdk_test::SdkFixture;
using testing_support::LocalHttpServer;
using Response = LocalHttpServer::Response;
using namespace std::chrono_literals;

const engine::FieldInfo& Field(const char* name) {
  // The lookups are dereferenced without a check, so name must be one of the fields registered for
  // TestRemoteValues.
  return *engine::TypeRegistry::Find("Tests.TestRemoteValues")->FindStaticField(name);
}

TEST(RemoteConfigCodec, DefaultsEncodeArraysAsText) {
  TestRemoteValues::Reset();
  // Elements are joined with underscores, bools become 1 or 0, and floats use short text such as
  // 0.15 rather than padded decimals.
  const std::pair<const char*, const char*> table[] = {
      {"Floats", "0.2_0.15_0.1"}, {"Bools", "1_0"}, {"Ints", ""}, {"Strings", "a_b"}};
  for (auto [name, text] : table) EXPECT_EQ(RemoteConfigPlatformBase::GetArrayDefaultData(Field(name)), text) << name;
}

TEST(RemoteConfigCodec, ParsingSplitsAtEverySeparator) {
  struct Case {
    const char* field;
    const char* text;
    std::vector<engine::Variant> expected;
  };
  using V = engine::Variant;
  // Spaces are removed before parsing. For bools, "1" reads true while "0" and "2" read false. For
  // floats, "1e3" is accepted as 1000 but "nan" reads 0. A trailing separator still yields a last
  // element, so " a _b_" has three.
  const Case cases[] = {
      {"Ints", "1_ 2_3", {V(1), V(2), V(3)}},
      {"Ints", " 4 2 _x", {V(42), V(0)}},  // inner spaces go; text that is no number reads 0
      {"Ints", "99999999999", {V(0)}},     // does not fit an int
      {"Bools", "1_0_2", {V(true), V(false), V(false)}},
      {"Floats", "0.5_ 1e3_nan", {V(0.5), V(1000.0), V(0.0)}},
      {"Strings", " a _b_", {V("a"), V("b"), V("")}},
      {"Floats", "", {}},
  };
  for (const Case& c : cases) {
    const engine::Variant parsed = RemoteConfigPlatformBase::ParseArrayData(Field(c.field), c.text);
    // An assertion rather than an expectation: the comparison below makes sense only once the
    // result is known to be a list.
    ASSERT_EQ(parsed.kind(), engine::Variant::Kind::List) << c.text;
    EXPECT_EQ(parsed, engine::Variant(c.expected)) << c.field << " " << c.text;
  }
  EXPECT_TRUE(RemoteConfigPlatformBase::ParseArrayData(Field("Count"), "1_2").IsNone()) << "not an array";
}

TEST(RemoteConfigCodec, TheDefaultsTableTakesBoolsAsIntegersAndKeepsTheFirstOfADuplicate) {
  testing_support::TestWorld world;
  // The duplicate message is still expected at this level, so it has to be logged as an error.
  SDKLog::SetLogLevel(LogLevel::Error);
  TestRemoteValues::Reset();
  const RemoteDefaults table = RemoteConfigPlatformBase::GetDefaultValuesDictionary(RemoteConfigPlatformBase::RemoteFields());
  // Returns the first match, or an empty variant when the key is absent, so a missing key fails
  // the comparisons instead of being overlooked.
  auto find = [&](const std::string& key) {
    for (const auto& [k, v] : table)
      if (k == key) return v;
    return engine::Variant();
  };
  // The kind is checked besides the value, because a bool default must enter the table as an
  // integer 1 or 0.
  EXPECT_EQ(find("Flag").kind(), engine::Variant::Kind::Integer);
  EXPECT_EQ(find("Flag"), engine::Variant(1));
  EXPECT_EQ(find("Count"), engine::Variant(3)) << "the first definition's default stays";
  EXPECT_EQ(find("Floats"), engine::Variant("0.2_0.15_0.1"));
  EXPECT_EQ(find("InterstitialCooldown"), engine::Variant(30));
  EXPECT_EQ(find("ExperimentID"), engine::Variant(""));
  EXPECT_EQ(world.CountLogs("Remote config has duplicate field named -> Count | GetDefaultValuesDictionary"), 1);
}

TEST(RemoteConfigManager, ThePlaceholderReportsFetchedOneSecondAfterStartUp) {
  SdkFixture f;
  f.Build();
  EXPECT_FALSE(MarketingSDK::RemoteConfig()->IsRemoteFetched()) << "read before initialisation";
  // The two steps land on either side of 1 s: at 0.95 s nothing is fetched yet, at 1.05 s the
  // placeholder has reported.
  f.world.StepSeconds(0.95f);
  EXPECT_FALSE(MarketingSDK::RemoteConfig()->IsRemoteFetched());
  f.world.StepSeconds(0.1f);
  EXPECT_TRUE(MarketingSDK::RemoteConfig()->IsRemoteFetched());
  EXPECT_EQ(MarketingSDKRemoteConfigs::InterstitialCooldown, 30);
}

TEST(RemoteConfigManager, LoadingCompletedLateIsReportedAtTenSecondsAndStillWorks) {
  SdkFixture f;
  f.Build();
  int completed = 0;
  MarketingSDK::RemoteConfig()->OnLoadingCompleted.Subscribe([&] { ++completed; });
  // The first stretch ends just before ten seconds and the second reaches 12 s, so the warning has
  // to fall between them.
  f.world.StepSeconds(9.9f);
  EXPECT_EQ(f.world.CountLogs("Loading completed flag not set"), 0);
  f.world.StepSeconds(2.1f);
  EXPECT_EQ(f.world.CountLogs("Loading completed flag not set for Remote Config Manager! | LoadingCompletedCheck"), 1);
  // The value 5 differs from the default of 30, so the later comparison proves that
  // SetLoadingCompleted overwrote it.
  MarketingSDK::Ads()->InterstitialCooldown = 5;
  MarketingSDK::RemoteConfig()->SetLoadingCompleted();
  EXPECT_EQ(completed, 1);
  EXPECT_TRUE(RemoteConfigManager::IsLoadingCompleted());
  EXPECT_FLOAT_EQ(MarketingSDK::Ads()->InterstitialCooldown, 30) << "the SDK's values are applied";
  MarketingSDK::RemoteConfig()->SetLoadingCompleted();
  // The event is raised again on a repeated call; a subscriber must therefore cope with more than
  // one notification.
  EXPECT_EQ(completed, 2);
  // Longer than the first watch needed, so a watch that started over would have logged a second
  // line by now.
  f.world.StepSeconds(12.0f);
  EXPECT_EQ(f.world.CountLogs("Loading completed flag not set"), 1) << "the watch runs once";
}

// The web platform against a local server.
class WebRemoteConfig : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp skips the test body, so no test waits on a server that never
    // started.
    ASSERT_TRUE(server.started()) << server.error();
    TestRemoteValues::Reset();
  }
  void TearDown() override {
    // The static fields keep fetched values after the SDK is gone, so defaults are restored here
    // even when a test stopped halfway.
    TestRemoteValues::Reset();
    MarketingSDKRemoteConfigs::InterstitialCooldown = 30;
    MarketingSDKRemoteConfigs::ExperimentID = "";
  }

  // Starts the SDK with the document at `url` and runs it until the fetch
  // has ended (at most a few seconds of real time).
  std::unique_ptr<SdkFixture> Run(const std::string& url, nlohmann::json extra = nlohmann::json::object()) {
    // Written over whatever the caller passed, so extra can add limits such as a timeout but
    // cannot change the platform or the address.
    extra["RemoteConfigPlatformTypeName"] = "Quorvel.MarketingSDK.Core.RemoteConfig.WebRemoteConfigPlatform";
    extra["RemoteConfigURL"] = url;
    auto f = std::make_unique<SdkFixture>(extra);
    f->Build();
    // Remote configuration starts 1 s after the first frame; 1.05 s makes sure the fetch has been
    // started before the wait begins.
    f->world.StepSeconds(1.05f);
    const auto until = std::chrono::steady_clock::now() + 6s;
    // The wait ends on success, on a log line from the web platform, which is how a failure shows,
    // or after 6 s of real time. Frames are simulated but the transfer is not, so the 1 ms sleep
    // gives it time to progress.
    while (!MarketingSDK::RemoteConfig()->IsRemoteFetched() && f->world.CountLogs("WebRemoteConfigPlatform") == 0 &&
           std::chrono::steady_clock::now() < until) {
      f->world.Step();
      std::this_thread::sleep_for(1ms);
    }
    return f;
  }

  // Run must have finished before this is called. It checks both the untouched fields and that the
  // game can still complete loading; why names the failing case in the output.
  void ExpectDefaultsKept(SdkFixture& f, const char* why) {
    EXPECT_FALSE(MarketingSDK::RemoteConfig()->IsRemoteFetched()) << why;
    EXPECT_EQ(f.world.CountLogs("every remote value keeps its default"), 1) << why;
    EXPECT_EQ(TestRemoteValues::Count, 3) << why;
    EXPECT_EQ(MarketingSDKRemoteConfigs::InterstitialCooldown, 30) << why;
    // The game goes on: loading completes and the SDK's defaults apply.
    MarketingSDK::RemoteConfig()->SetLoadingCompleted();
    EXPECT_FLOAT_EQ(MarketingSDK::Ads()->InterstitialCooldown, 30) << why;
  }

  LocalHttpServer server;
};

TEST_F(WebRemoteConfig, FetchedValuesReachTheFieldsByNameAndType) {
  // Arrays may come as JSON arrays or as underscore text, as Bools does here with "0_1_1". The
  // whole number 2 is accepted for the float Ratio.
  server.SetResponse("/config", Response::Json(R"({"InterstitialCooldown": 12, "ExperimentID": "exp-b",
      "Flag": false, "Count": 7, "Ratio": 2, "Name": "remote", "Floats": [0.5, 0.25], "Bools": "0_1_1",
      "Ints": [4, 5], "Strings": ["x"]})"));
  auto f = Run(server.Url("/config"));
  ASSERT_TRUE(MarketingSDK::RemoteConfig()->IsRemoteFetched());
  EXPECT_FALSE(TestRemoteValues::Flag);
  EXPECT_EQ(TestRemoteValues::Count, 7);
  EXPECT_FLOAT_EQ(TestRemoteValues::Ratio, 2);
  EXPECT_EQ(TestRemoteValues::Name, "remote");
  EXPECT_EQ(TestRemoteValues::Floats, (std::vector<float>{0.5f, 0.25f}));
  EXPECT_EQ(TestRemoteValues::Bools, (std::vector<bool>{false, true, true}));
  EXPECT_EQ(TestRemoteValues::Ints, (std::vector<int>{4, 5}));
  EXPECT_EQ(TestRemoteValues::Strings, (std::vector<std::string>{"x"}));
  EXPECT_EQ(f->world.CountLogs(engine::LogType::Error), 0);
  MarketingSDK::RemoteConfig()->SetLoadingCompleted();
  EXPECT_FLOAT_EQ(MarketingSDK::Ads()->InterstitialCooldown, 12);
  EXPECT_EQ(engine::PlayerPrefs::GetString(MarketingSDK::LastExperimentIDDataKey), "exp-b");
}

TEST_F(WebRemoteConfig, AnUnknownKeyOrAWrongTypeKeepsThatDefaultWithOneLine) {
  // A wrong type costs only its own key: Ratio still becomes 0.75. The text "seven", 2 for a bool
  // and 1.5 for an int are refused, and a single bad element refuses the whole Ints array, unlike
  // underscore text, where it reads 0.
  server.SetResponse("/config", Response::Json(R"({"Count": "seven", "Flag": 2, "Ratio": 0.75, "Typo": 1,
      "Ints": [1, "x"], "InterstitialCooldown": 1.5})"));
  auto f = Run(server.Url("/config"));
  // Refused keys do not make the fetch fail; it still counts as fetched.
  ASSERT_TRUE(MarketingSDK::RemoteConfig()->IsRemoteFetched());
  EXPECT_FLOAT_EQ(TestRemoteValues::Ratio, 0.75f);
  EXPECT_EQ(TestRemoteValues::Count, 3);
  EXPECT_TRUE(TestRemoteValues::Flag);
  EXPECT_TRUE(TestRemoteValues::Ints.empty());
  EXPECT_EQ(MarketingSDKRemoteConfigs::InterstitialCooldown, 30);
  for (const char* key : {"Count expects", "Flag expects", "Ints expects", "InterstitialCooldown expects",
                          "Typo is not a remote value"})
    EXPECT_EQ(f->world.CountLogs(std::string("Remote config key ") + key), 1) << key;
}

TEST_F(WebRemoteConfig, FailedFetchesKeepEveryDefault) {
  server.SetResponse("/down", Response::Text("busy", 500));
  // Ten times the 0.5 s timeout used below, so the timeout ends the fetch long before the answer
  // arrives.
  server.SetResponse("/slow", Response::Json(R"({"Count": 8})").Delayed(5s));
  // Valid JSON padded with 4096 spaces, so it can fail only because it exceeds the 1024-byte
  // limit. Its Count of 8 would give away a body that was applied anyway.
  server.SetResponse("/big", Response::Json(R"({"Count": 8})" + std::string(4096, ' ')));
  server.SetResponse("/broken", Response::Json(R"({"Count": 8)"));
  // Well-formed, but an array at the top level; the values must sit in an object.
  server.SetResponse("/list", Response::Json(R"([{"Count": 8}])"));
  const std::string closed = "http://127.0.0.1:" + std::to_string(testing_support::UnusedLocalPort()) + "/config";
  const std::pair<std::string, const char*> cases[] = {
      {server.Url("/down"), "HTTP 500"},     {closed, "closed port"},
      {server.Url("/slow"), "slow server"},  {server.Url("/big"), "oversized body"},
      {server.Url("/broken"), "malformed JSON"}, {server.Url("/list"), "not an object"},
  };
  // The SDK is started afresh for each case, and the fixture is gone before the next one because
  // only one facade may exist at a time.
  for (const auto& [url, why] : cases) {
    auto f = Run(url, {{"RemoteConfigTimeout", 0.5}, {"RemoteConfigMaxBytes", 1024}});
    ExpectDefaultsKept(*f, why);
  }
}

TEST_F(WebRemoteConfig, ALocalFileServesAsTheDocument) {
  // The process ID in the name keeps test runs in parallel from sharing or deleting the same file.
  const auto path = std::filesystem::temp_directory_path() / ("sdk-remote-" + std::to_string(::getpid()) + ".json");
  std::ofstream(path) << R"({"Count": 11})";
  auto f = Run("file://" + path.string());
  EXPECT_TRUE(MarketingSDK::RemoteConfig()->IsRemoteFetched());
  EXPECT_EQ(TestRemoteValues::Count, 11);
  std::filesystem::remove(path);
  // The first facade must be gone before Run builds another, or the second would be refused as a
  // duplicate.
  f.reset();
  // Count is still 11 from the first run; without the reset, the check that it keeps its default
  // of 3 would fail.
  TestRemoteValues::Reset();
  auto missing = Run("file://" + path.string());
  ExpectDefaultsKept(*missing, "missing file");
}

TEST_F(WebRemoteConfig, AnEmptyAddressKeepsTheDefaultsAndCountsAsFetched) {
  auto f = Run("");
  EXPECT_TRUE(MarketingSDK::RemoteConfig()->IsRemoteFetched());
  // The server is running and would have counted a request, so zero shows that nothing was sent to
  // it.
  EXPECT_EQ(server.requestCount(), 0);
}

}  // namespace
