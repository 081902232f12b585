/*
 * Follows the consent check from its inputs (a stored decision, a setting, or a country looked up
 * over HTTP) to its outcome: a result passed on to the SDK's managers, or a panel that waits for
 * the user. Launch() starts an SDK against a local server and steps the world until one of the two
 * appears, since the answer arrives in real time while the SDK advances only when stepped. The
 * preferences are opened per test, not per launch, so a decision can carry over to the next
 * launch. The combining of statuses, the parsing of the answer and the tracking prompt are tested
 * without the server.
 */
#include "libs/marketing_sdk/core/gdpr_controller.h"

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "libs/marketing_sdk/core/marketing_sdk.h"
#include "platform/services/recording_browser.h"
#include "platform/services/web.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "tests/libs/marketing_sdk/core/recording_platforms.h"
#include "tests/libs/marketing_sdk/core/sdk_fixture.h"
#include "tests/support/local_http_server.h"

namespace {

using namespace Quorvel::MarketingSDK::Core;
using namespace std::chrono_literals;
using engine::PlayerPrefs;
using sdk_test::RecordingAnalyticsPlatform;
using sdk_test::SdkFixture;
using testing_support::LocalHttpServer;
using Response = LocalHttpServer::Response;

// The SDK pointed at a geolocation address, with a recording analytics
// platform, run until its consent check has an outcome (a result or the
// panel) or a few seconds of real time have passed.
class Consent : public ::testing::Test {
 protected:
  std::unique_ptr<SdkFixture> Launch(const std::string& url, nlohmann::json extra = nlohmann::json::object(),
                                     bool freshStore = false) {
    // The limits are small so that failures come quickly: the delayed answer in these tests takes
    // 3 seconds against a timeout of 0.5, and the oversized body has over 2,048 bytes against a
    // cap of 1,024.
    extra["GeolocationURL"] = url;
    extra["GeolocationTimeout"] = 0.5;
    extra["GeolocationMaxBytes"] = 1024;
    extra["AnalyticsPlatformTypeName"] = {"Tests.RecordingAnalyticsPlatform"};
    // A decision left by an earlier launch would end the check without a request, so tests that
    // loop over answers wipe the store first.
    if (freshStore) PlayerPrefs::DeleteAll();
    auto f = std::make_unique<SdkFixture>(extra, false);
    f->Build();
    // Bounds the wait in real time, so a check that never ends fails the test's own expectations
    // and does not hang the run.
    const auto until = std::chrono::steady_clock::now() + 4s;
    f->world.Step();
    // Either outcome ends the loop: the completion log line, or a panel, in which case the check
    // stays open until the user answers. The short sleep gives the request time to progress
    // between steps.
    while (f->world.CountLogs("GDPR consent check procedure completed") == 0 && !controller().privacyPolicyPanelInstance() &&
           std::chrono::steady_clock::now() < until) {
      f->world.Step();
      std::this_thread::sleep_for(1ms);
    }
    // Two more steps let the work that follows the outcome run before the test looks at it.
    f->world.Step(2);
    return f;
  }
  // The store belongs to the test and outlives each fixture created in it, which is what makes a
  // second launch within one test a later launch.
  void SetUp() override { PlayerPrefs::OpenInMemory(); }
  void TearDown() override { PlayerPrefs::Close(); }

  static GDPRController& controller() { return *MarketingSDK::GDPRController(); }
  static PrivacyPolicyPanel* panel() { return controller().privacyPolicyPanelInstance(); }
  // Reads the stored number directly, not through the controller. With nothing stored it gives
  // None, so a test that must tell the two apart asks HasKey instead.
  static ConsentStatus stored() { return static_cast<ConsentStatus>(PlayerPrefs::GetInt("GDPRConsentStatus")); }
  static std::vector<std::string>& analytics() { return RecordingAnalyticsPlatform::all.at(0)->calls; }
  // True only if every manager may share data; a single one left out of the consent result makes
  // it false.
  static bool DataShared() {
    bool all = true;
    for (ManagerBase* m : MarketingSDK::Instance()->allManagers()) all = all && m->DataSharable;
    return all;
  }
  // Acts like a user's press: a disabled button does nothing. Invoking onClick directly would skip
  // that check.
  static void Click(const engine::Ref<engine::Button>& button) {
    if (button->interactable()) button->onClick.Invoke();
  }

  LocalHttpServer server;
};

TEST_F(Consent, TheCountryDecidesExactlyAsListed) {
  struct Case {
    const char* country;
    bool asked;
  };
  // The match is exact and case-sensitive: DE asks but de does not. The United Kingdom and Greece
  // are matched as UK and EL, while GB and GR count as countries where no consent is needed.
  const Case cases[] = {{"DE", true}, {"UK", true}, {"EL", true}, {"US", false},
                        {"de", false}, {"GR", false}, {"GB", false}};
  for (const Case& c : cases) {
    // The address stays the same and only its answer is replaced, so each launch meets the next
    // country.
    server.SetResponse("/geo", Response::Json(std::string(R"({"status":"success","countryCode":")") + c.country + "\"}"));
    auto f = Launch(server.Url("/geo"), {}, true);
    if (c.asked) {
      ASSERT_NE(panel(), nullptr) << c.country;
      EXPECT_EQ(stored(), ConsentStatus::None) << c.country << ": nothing is stored before the user answers";
      EXPECT_EQ(f->world.CountLogs("GDPR consent check procedure completed"), 0) << c.country;
      EXPECT_FALSE(MarketingSDK::Analytics()->analyticsPlatforms()[0]->IsInitialized()) << "analytics waits";
    } else {
      EXPECT_EQ(panel(), nullptr) << c.country;
      EXPECT_EQ(stored(), ConsentStatus::NotRequired) << c.country;
      EXPECT_EQ(f->world.CountLogs("completed with result NotRequired."), 1) << c.country;
      EXPECT_TRUE(DataShared()) << c.country;
    }
    EXPECT_EQ(f->world.CountLogs(engine::LogType::Error), 0) << c.country;
  }
  // One request for each of the seven cases: with a fresh store no launch could reuse an earlier
  // decision.
  EXPECT_EQ(server.requestCount(), 7);
}

TEST_F(Consent, AnUnreadableOrMissingAnswerAsksForConsentWithItsReason) {
  server.SetResponse("/down", Response::Text("busy", 500));
  // The delayed answer has a server of its own, because on the shared one it would keep the
  // connection busy after the client's timeout and hold up the cases that follow.
  LocalHttpServer slowServer;  // it answers one connection at a time
  slowServer.SetResponse("/slow", Response::Json(R"({"countryCode":"US"})").Delayed(3s));
  server.SetResponse("/html", Response::Text("<html>not json</html>"));
  // Apart from its length this answer is valid and names a country that needs no consent, so only
  // the size cap can lead to the panel.
  server.SetResponse("/big", Response::Json(R"({"countryCode":"US","pad":")" + std::string(2048, 'x') + "\"}"));
  server.SetResponse("/nocountry", Response::Json(R"({"status":"fail","message":"private range"})"));
  server.SetResponse("/null", Response::Json(R"({"countryCode":null})"));
  server.SetResponse("/list", Response::Json(R"(["DE"])"));
  // Nothing listens on this port, so the connection itself fails and no HTTP status is ever
  // received.
  const std::string closed = "http://127.0.0.1:" + std::to_string(testing_support::UnusedLocalPort()) + "/geo";
  // A failure is sorted into one of two reasons. parseErrorLines separates a body that could not
  // be parsed, which is logged, from one that parsed but held no usable countryCode, which is not.
  struct Case {
    std::string url;
    const char* why;
    const char* reason;
    int parseErrorLines;
  };
  const Case cases[] = {
      {server.Url("/down"), "HTTP 500", "NetworkError", 0},
      {closed, "closed port", "NetworkError", 0},
      {slowServer.Url("/slow"), "slower than the timeout", "NetworkError", 0},
      {server.Url("/html"), "not JSON", "GeoDataJsonError", 1},
      {server.Url("/big"), "over the size cap", "GeoDataJsonError", 1},
      {server.Url("/nocountry"), "no countryCode", "GeoDataJsonError", 0},
      {server.Url("/null"), "countryCode not text", "GeoDataJsonError", 0},
      {server.Url("/list"), "not an object", "GeoDataJsonError", 0},
  };
  for (const Case& c : cases) {
    auto f = Launch(c.url, {}, true);
    ASSERT_NE(panel(), nullptr) << c.why;
    EXPECT_EQ(f->world.CountLogs("Geo location check json could not be parsed! Forcing GDPR consent panel!"),
              c.parseErrorLines)
        << c.why;
    const bool network = std::string(c.reason) == "NetworkError";
    // A network failure logs one error of its own. Otherwise the parse message is the only error:
    // one for the HTML page, none for the answer without a country.
    EXPECT_EQ(f->world.CountLogs(engine::LogType::Error), network ? 1 : c.parseErrorLines) << c.why;
    // The reason reaches analytics once it has started: accept.
    Click(panel()->acceptButton);
    f->world.Step();
    // The first-session calls come earlier in the list, so only the last two entries are compared.
    const std::vector<std::string> consentEvents(analytics().end() - 2, analytics().end());
    EXPECT_EQ(consentEvents, (std::vector<std::string>{std::string("event ConsentPanelShown ConsentRequirmentReason=") +
                                                           c.reason,
                                                       "event UserAcceptedConsent"}))
        << c.why;
    EXPECT_EQ(stored(), ConsentStatus::Accepted) << c.why;
  }
}

TEST_F(Consent, AStoredDecisionFinishesInsideTheCheckWithoutARequest) {
  server.SetResponse("/geo", Response::Json(R"({"countryCode":"DE"})"));
  // The status is stored before each launch. The completion line is matched together with its
  // frame prefix, so a result that arrived in a later frame would not count. Of the three statuses
  // only Rejected keeps the managers from sharing data.
  for (ConsentStatus status : {ConsentStatus::Rejected, ConsentStatus::Accepted, ConsentStatus::NotRequired}) {
    PlayerPrefs::SetInt("GDPRConsentStatus", static_cast<int>(status));
    auto f = Launch(server.Url("/geo"));
    EXPECT_EQ(f->world.CountLogs(std::string("[Fr:1] GDPR consent check procedure completed with result ") +
                                 ConsentStatusName(status) + "."),
              1);
    EXPECT_EQ(panel(), nullptr);
    EXPECT_EQ(DataShared(), status != ConsentStatus::Rejected);
  }
  // The loop left NotRequired in the store. It has to go, or that decision would end the check
  // before the DiscardConsentPanel setting could.
  PlayerPrefs::DeleteAll();
  auto discarded = Launch(server.Url("/geo"), {{"DiscardConsentPanel", true}});
  EXPECT_EQ(discarded->world.CountLogs("completed with result Accepted."), 1);
  EXPECT_TRUE(DataShared());
  // Covers all four launches, including the one with nothing stored: discarding the panel also
  // skips the lookup.
  EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(Consent, RejectIsStoredAndTheNextLaunchFinishesAtOnceWithIt) {
  server.SetResponse("/geo", Response::Json(R"({"countryCode":"DE"})"));
  {
    auto f = Launch(server.Url("/geo"));
    ASSERT_NE(panel(), nullptr);
    EXPECT_EQ(f->world.CountLogs("GDPR panel created by request to ask user for consent."), 1);
    Click(panel()->rejectButton);
    f->world.Step(2);
    EXPECT_EQ(panel(), nullptr);
    EXPECT_EQ(stored(), ConsentStatus::Rejected);
    EXPECT_EQ(f->world.CountLogs("GDPR panel closed with result False"), 1);
    EXPECT_FALSE(DataShared());
    EXPECT_TRUE(MarketingSDK::Ads()->IsInitialized()) << "ads start, without sharing data";
    // The second entry contains a time, so it is compared with itself; what the test fixes is its
    // place, the other two entries and the total of three. The panel event is there, but the
    // rejection adds no event of its own.
    EXPECT_EQ(analytics(), (std::vector<std::string>{"event FirstSession", analytics().at(1),
                                                     "event ConsentPanelShown ConsentRequirmentReason=UserCountryObligation"}));
  }
  // The first SDK is gone with its block, while the store stays open. The rejection is read from
  // there, which is why the request count stays at one.
  auto again = Launch(server.Url("/geo"));
  EXPECT_EQ(again->world.CountLogs("[Fr:1] GDPR consent check procedure completed with result Rejected."), 1);
  EXPECT_EQ(panel(), nullptr);
  EXPECT_EQ(server.requestCount(), 1);
}

TEST_F(Consent, ThePanelAcceptsOnlyWithEveryToggleOn) {
  server.SetResponse("/geo", Response::Json(R"({"countryCode":"FR"})"));
  auto f = Launch(server.Url("/geo"));
  ASSERT_NE(panel(), nullptr);
  ASSERT_EQ(panel()->consentToggles.size(), 2u);
  EXPECT_EQ(panel()->gameTitleText->text(), engine::Application::productName());
  engine::Toggle& first = *panel()->consentToggles[0];
  EXPECT_TRUE(first.isOn());
  EXPECT_TRUE(panel()->acceptButton->interactable());
  // One toggle switched off is enough to disable the button. The handler is then called directly
  // to show that it checks the toggles itself: the panel stays and nothing is stored.
  first.SetIsOn(false);
  EXPECT_FALSE(panel()->acceptButton->interactable());
  panel()->AcceptButton_OnClick();  // even when called directly
  f->world.Step();
  ASSERT_NE(panel(), nullptr);
  EXPECT_EQ(stored(), ConsentStatus::None);
  first.SetIsOn(true);
  EXPECT_TRUE(panel()->acceptButton->interactable());
  // A second requirement while the panel is open is ignored.
  PrivacyPolicyPanel* shown = panel();
  // Starts a second lookup while the panel from the first is still open. Its answer also calls for
  // consent, but the pointer comparison below shows that the same panel is kept.
  controller().StartConsentCheck();
  f->world.Step(3);
  EXPECT_EQ(panel(), shown);
  Click(panel()->acceptButton);
  // The second answer arrives after the user's: it changes nothing.
  const auto until = std::chrono::steady_clock::now() + 2s;
  // The server counts a request before the client has handled the answer, so after the count
  // reaches two, 50 more steps of about 2 ms give a late answer time to do harm if it could. The
  // deadline ends the loop if the second request never comes.
  for (int settled = 0; settled < 50 && std::chrono::steady_clock::now() < until;) {
    f->world.Step();
    std::this_thread::sleep_for(2ms);
    if (server.requestCount() == 2) ++settled;
  }
  EXPECT_EQ(server.requestCount(), 2);
  EXPECT_EQ(stored(), ConsentStatus::Accepted);
  EXPECT_TRUE(DataShared());
  EXPECT_EQ(f->world.CountLogs("GDPR panel closed with result True"), 1);
  // Both answers asked for consent, yet one panel was made in all, even after the first one had
  // closed.
  EXPECT_EQ(f->world.CountLogs("GDPR panel created"), 1);
}

TEST_F(Consent, TheStatusChangeEventCarriesEachWrite) {
  server.SetResponse("/geo", Response::Json(R"({"countryCode":"US"})"));
  // Declared before the fixture so that it outlives the SDK, whose event handler holds a reference
  // to it.
  std::vector<ConsentStatus> changes;
  // Launch() is not used here, because it would run the check to its end before a handler could be
  // added. The subscription has to be in place before the first step.
  auto f = std::make_unique<SdkFixture>(nlohmann::json{{"GeolocationURL", server.Url("/geo")}}, false);
  MarketingSDK& sdk = f->Build();
  controller().OnConsentStatusChanged.Subscribe(sdk, [&](ConsentStatus s) { changes.push_back(s); });
  const auto until = std::chrono::steady_clock::now() + 4s;
  while (changes.empty() && std::chrono::steady_clock::now() < until) {
    f->world.Step();
    std::this_thread::sleep_for(1ms);
  }
  // The whole list is compared, so a second write or an intermediate status would fail as well.
  EXPECT_EQ(changes, std::vector<ConsentStatus>{ConsentStatus::NotRequired});
}

TEST(ConsentStatus, TheFinalStatusCombinesTheStoredOneWithTheTrackingPermission) {
  using C = ConsentStatus;
  using A = ATTStatus;
  // The order matters: each row below lists its results in the order of these columns.
  const A columns[] = {A::NotAvailable, A::Denied, A::Restricted, A::Authorized, A::NotDetermined};
  // A stored rejection stands whatever the permission says. Denied and Restricted turn any other
  // status into Rejected, and NotDetermined turns it into None. Authorized raises NotRequired to
  // Accepted but does not stand in for a missing answer, so None stays None. NotAvailable leaves
  // the stored status as it is.
  const std::pair<C, std::vector<C>> rows[] = {
      {C::Rejected, {C::Rejected, C::Rejected, C::Rejected, C::Rejected, C::Rejected}},
      {C::NotRequired, {C::NotRequired, C::Rejected, C::Rejected, C::Accepted, C::None}},
      {C::Accepted, {C::Accepted, C::Rejected, C::Rejected, C::Accepted, C::None}},
      {C::None, {C::None, C::Rejected, C::Rejected, C::None, C::None}},
  };
  for (const auto& [gdpr, finals] : rows)
    for (std::size_t i = 0; i < 5; ++i)
      EXPECT_EQ(GDPRController::CombineConsentStatus(gdpr, columns[i]), finals[i])
          << ConsentStatusName(gdpr) << " with " << ATTStatusName(columns[i]);
}

TEST_F(Consent, PagesOpenFromThePanelAndTheControllerAndEmptyAddressesOpenNothing) {
  server.SetResponse("/geo", Response::Json(R"({"countryCode":"IT"})"));
  auto f = Launch(server.Url("/geo"));
  // Puts a recording launcher in place before anything is clicked, so the pages end up in a list
  // and no real browser opens.
  auto& browser = engine::Web::Current().UseLauncher<engine::RecordingBrowser>();
  ASSERT_NE(panel(), nullptr);
  Click(panel()->termsOfUseButton);
  Click(panel()->privacyPolicyButton);
  EXPECT_NE(panel(), nullptr) << "the panel stays";
  controller().OpenTermsOfUsePage();
  // The first two addresses come from the panel's buttons and the third from the controller, which
  // opens pages without needing the panel.
  EXPECT_EQ(browser.opened, (std::vector<std::string>{"https://quorvel.example/terms", "https://quorvel.example/privacy",
                                                      "https://quorvel.example/terms"}));
  f.reset();
  auto empty = Launch(server.Url("/geo"), {{"SDKConfigs", {{"TermsOfUseURL", ""}, {"PrivacyPolicyURL", ""}}}}, true);
  // The recorder is requested again for the second launch, and the first reference is not used
  // after its fixture is gone.
  auto& second = engine::Web::Current().UseLauncher<engine::RecordingBrowser>();
  Click(panel()->termsOfUseButton);
  Click(panel()->privacyPolicyButton);
  controller().OpenPrivacyPolicyPage();
  EXPECT_TRUE(second.opened.empty());
  EXPECT_EQ(empty->world.CountLogs(engine::LogType::Error), 0);
}

TEST_F(Consent, WithoutAnAddressNothingIsAskedOrStored) {
  auto f = Launch("");
  EXPECT_EQ(f->world.CountLogs("completed with result NotRequired."), 1);
  EXPECT_EQ(f->world.CountLogs("No geolocation address is set"), 1);
  // The result is NotRequired, but it is not written down, so a later launch that does have an
  // address still performs the lookup.
  EXPECT_FALSE(PlayerPrefs::HasKey("GDPRConsentStatus"));
  EXPECT_TRUE(DataShared());
}

TEST(GeoData, ReadsTheCountryAndIgnoresTheRest) {
  // Starts as true to show that a successful read clears the flag and does not merely leave it
  // alone.
  bool parseError = true;
  const auto geo = ReadGeoData(R"({"query":"203.0.113.9","countryCode":"DE","lat":52.5})", &parseError);
  ASSERT_TRUE(geo);
  EXPECT_EQ(geo->countryCode, "DE");
  EXPECT_FALSE(parseError);
  // Bodies that are not JSON: nothing at all, two objects cut off before their closing brace, and
  // bytes that are not valid UTF-8. Each gives no result and sets the flag.
  for (const char* body : {"", "{", R"({"countryCode":"")", "\xff\xfe"}) {
    EXPECT_FALSE(ReadGeoData(body, &parseError)) << body;
    EXPECT_TRUE(parseError) << body;
  }
  // This body parses but yields no country, so the result is missing while the flag is false. That
  // difference decides whether the parse error is logged.
  EXPECT_FALSE(ReadGeoData(R"({"countryCode":""})", &parseError));
  EXPECT_FALSE(parseError);
}

}  // namespace

namespace {

// The tracking path is entered only on iOS 14.5 and later, which this engine
// never reports; driven directly it asks the platform's prompt and takes its
// answer into the final status.
TEST(ConsentTrackingPath, ThePromptsAnswerDecidesTheFinalStatus) {
  // With the panel discarded the stored side is Accepted, so the rejection expected at the end can
  // only come from the prompt.
  SdkFixture f(nlohmann::json{{"AppTrackingPlatformTypeName", "Tests.RecordingAppTrackingPlatform"},
                              {"DiscardConsentPanel", true}});
  MarketingSDK& sdk = f.Build();
  f.world.Step();
  GDPRController& gdpr = *MarketingSDK::GDPRController();
  EXPECT_FALSE(gdpr.ATTConsentRequired());
  EXPECT_EQ(gdpr.ATTConsentStatus, ATTStatus::NotAvailable);
  int finished = 0;
  // Subscribed after the ordinary check has already finished in the first step, so the counter
  // sees only the completion caused by the direct call.
  gdpr.OnConsentCheckFinished.Subscribe(sdk, [&] { ++finished; });
  // The answer has to be set before the call, because the prompt's result is expected as soon as
  // the call returns, with no further step.
  sdk_test::RecordingAppTrackingPlatform::last->attStatus = ATTStatus::Denied;
  gdpr.ATTConsentDialogResultRequired(true);  // no pre-information template: straight to the prompt
  const auto& calls = sdk_test::RecordingAppTrackingPlatform::last->calls;
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "att prompt"), 1);
  EXPECT_EQ(f.world.CountLogs("ATT native dialog result received as : Denied."), 1);
  // Accepted combined with Denied gives Rejected, the same rule as in the table of combined
  // statuses.
  EXPECT_EQ(gdpr.FinalConsentStatus(), ConsentStatus::Rejected);
  EXPECT_EQ(finished, 1);
}

}  // namespace
