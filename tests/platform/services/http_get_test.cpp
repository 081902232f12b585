#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/services/fake_http_backend.h"
#include "platform/services/http_get.h"
#include "platform/services/web_address.h"
#include "tests/support/local_http_server.h"
#include "tests/support/test_world.h"

namespace {

using engine::FakeHttpBackend;
using engine::Http;
using engine::HttpError;
using engine::HttpGetHandle;
using engine::HttpRequest;
using engine::HttpResult;
using testing_support::LocalHttpServer;
using Response = testing_support::LocalHttpServer::Response;
using testing_support::TestWorld;
using namespace std::chrono_literals;

// Runs frames, as a routine awaiting the request would, until it is done
// (at most `limit` of real time).
bool AwaitInFrames(TestWorld& world, const HttpGetHandle& handle, std::chrono::milliseconds limit = 10s) {
  auto until = std::chrono::steady_clock::now() + limit;
  while (!handle.IsDone() && std::chrono::steady_clock::now() < until) {
    world.Step();
    std::this_thread::sleep_for(1ms);
  }
  return handle.IsDone();
}

class HttpGetTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(server.started()) << server.error(); }

  HttpGetHandle Get(std::string path, float timeout = 5.0f, std::size_t maxBytes = 64 * 1024) {
    HttpRequest request;
    request.url = server.Url(path);
    request.timeout = timeout;
    request.maxBytes = maxBytes;
    return Http::Current().Get(request);
  }

  TestWorld world;
  LocalHttpServer server;
};

TEST_F(HttpGetTest, AGoodAnswerArrivesOffTheMainThread) {
  server.SetResponse("/geo", Response::Json(R"({"countryCode":"DE","city":"Berlin"})"));
  HttpGetHandle request = Get("/geo");
  ASSERT_TRUE(AwaitInFrames(world, request));
  const HttpResult& result = request.result();
  EXPECT_TRUE(result.ok()) << result.errorText;
  EXPECT_EQ(result.statusCode, 200);
  EXPECT_EQ(result.body, R"({"countryCode":"DE","city":"Berlin"})");
  EXPECT_TRUE(result.errorText.empty());
  EXPECT_EQ(server.requestedPaths(), (std::vector<std::string>{"/geo"}));
  EXPECT_EQ(world.CountLogs(engine::LogType::Error), 0);
}

TEST_F(HttpGetTest, ErrorStatusesAreProtocolErrors) {
  server.SetResponse("/down", Response::Text("busy", 503));
  HttpGetHandle missing = Get("/missing");
  HttpGetHandle down = Get("/down");
  ASSERT_TRUE(AwaitInFrames(world, missing));
  ASSERT_TRUE(AwaitInFrames(world, down));
  EXPECT_EQ(missing.result().error, HttpError::ProtocolError);
  EXPECT_EQ(missing.result().statusCode, 404);
  EXPECT_EQ(down.result().error, HttpError::ProtocolError);
  EXPECT_EQ(down.result().statusCode, 503);
  EXPECT_NE(down.result().errorText.find("503"), std::string::npos);
}

TEST_F(HttpGetTest, ASlowAnswerTimesOut) {
  server.SetResponse("/slow", Response::Json("{}").Delayed(5s));
  HttpGetHandle request = Get("/slow", 0.3f);
  ASSERT_TRUE(AwaitInFrames(world, request, 4s));
  EXPECT_EQ(request.result().error, HttpError::Timeout) << request.result().errorText;
  EXPECT_TRUE(request.result().body.empty());
}

TEST_F(HttpGetTest, AConnectionThatIsNeverSetUpHitsTheConnectTimeout) {
  testing_support::UnansweredLocalPort unanswered;
  ASSERT_TRUE(unanswered.started());
  HttpRequest request{unanswered.Url("/geo")};
  request.connectTimeout = 0.3f;
  request.timeout = 20.0f;
  HttpGetHandle handle = Http::Current().Get(request);
  ASSERT_TRUE(AwaitInFrames(world, handle, 5s)) << "the total timeout would take 20 s";
  EXPECT_EQ(handle.result().error, HttpError::Timeout) << handle.result().errorText;
}

TEST_F(HttpGetTest, AnOversizedAnswerIsCutOff) {
  const std::string kilobyte(1024, 'x');
  server.SetResponse("/big", Response::Text(kilobyte).Repeated(4096));  // 4 MiB, announced
  server.SetResponse("/big-unannounced", Response::Text(kilobyte).Repeated(4096, false));
  server.SetResponse("/fits", Response::Text(kilobyte).Repeated(64));  // exactly the cap
  for (const char* path : {"/big", "/big-unannounced"}) {
    HttpGetHandle request = Get(path, 5.0f, 64 * 1024);
    ASSERT_TRUE(AwaitInFrames(world, request)) << path;
    EXPECT_EQ(request.result().error, HttpError::TooLarge) << path << ": " << request.result().errorText;
    EXPECT_TRUE(request.result().body.empty()) << path;
  }
  HttpGetHandle fits = Get("/fits", 5.0f, 64 * 1024);
  ASSERT_TRUE(AwaitInFrames(world, fits));
  EXPECT_TRUE(fits.result().ok()) << fits.result().errorText;
  EXPECT_EQ(fits.result().body.size(), 64u * 1024u);
}

TEST_F(HttpGetTest, ARefusedConnectionIsAConnectionError) {
  HttpRequest request;
  request.url = "http://127.0.0.1:" + std::to_string(testing_support::UnusedLocalPort()) + "/geo";
  HttpGetHandle handle = Http::Current().Get(request);
  ASSERT_TRUE(AwaitInFrames(world, handle));
  EXPECT_EQ(handle.result().error, HttpError::ConnectionError);
  EXPECT_FALSE(handle.result().errorText.empty());
}

TEST_F(HttpGetTest, OtherSchemesAreRefusedWithoutTraffic) {
  for (const char* url : {"ftp://127.0.0.1/geo", "file:///etc/passwd", "gopher://127.0.0.1", "127.0.0.1/geo"}) {
    world.ClearLogs();
    HttpGetHandle handle = Http::Current().Get({url});
    ASSERT_TRUE(handle.IsDone()) << url;
    EXPECT_EQ(handle.result().error, HttpError::RefusedAddress) << url;
    EXPECT_EQ(world.CountLogs("Http.Get: refused"), 1) << url;
  }
  EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(HttpGetTest, RedirectsAreFollowedToWebAddressesOnly) {
  server.SetResponse("/geo", Response::Json(R"({"countryCode":"US"})"));
  server.SetResponse("/moved", Response::Redirect("/geo"));
  server.SetResponse("/to-file", Response::Redirect("file:///etc/passwd"));
  HttpGetHandle moved = Get("/moved");
  ASSERT_TRUE(AwaitInFrames(world, moved));
  EXPECT_TRUE(moved.result().ok()) << moved.result().errorText;
  EXPECT_EQ(moved.result().body, R"({"countryCode":"US"})");

  HttpGetHandle toFile = Get("/to-file");
  ASSERT_TRUE(AwaitInFrames(world, toFile));
  EXPECT_FALSE(toFile.result().ok());
  EXPECT_EQ(toFile.result().body.find("root:"), std::string::npos);
}

TEST(HttpGet, RedirectsNeverLeaveHttpsForHttp) {
  EXPECT_STREQ(engine::RedirectProtocolsFor("https://example.com/config"), "https");
  EXPECT_STREQ(engine::RedirectProtocolsFor("HTTPS://example.com/config"), "https");
  EXPECT_STREQ(engine::RedirectProtocolsFor("http://example.com/config"), "http,https");
}

TEST_F(HttpGetTest, ErrorTextsCarryNoQueryOrUserInfo) {
  HttpGetHandle missing = Get("/missing?token=s3cret");
  ASSERT_TRUE(AwaitInFrames(world, missing));
  EXPECT_EQ(missing.result().error, HttpError::ProtocolError);
  EXPECT_NE(missing.result().errorText.find("/missing?..."), std::string::npos) << missing.result().errorText;
  EXPECT_EQ(missing.result().errorText.find("s3cret"), std::string::npos);

  HttpRequest refused;
  refused.url = "http://me:pa55@127.0.0.1:" + std::to_string(testing_support::UnusedLocalPort()) + "/c?key=s3cret";
  HttpGetHandle handle = Http::Current().Get(refused);
  ASSERT_TRUE(AwaitInFrames(world, handle));
  EXPECT_EQ(handle.result().error, HttpError::ConnectionError);
  EXPECT_EQ(handle.result().errorText.find("s3cret"), std::string::npos) << handle.result().errorText;
  EXPECT_EQ(handle.result().errorText.find("pa55"), std::string::npos) << handle.result().errorText;
}

TEST_F(HttpGetTest, CancelEndsAWaitingRequest) {
  server.SetResponse("/slow", Response::Json("{}").Delayed(5s));
  HttpGetHandle request = Get("/slow", 8.0f);
  world.Step(3);
  request.Cancel();
  ASSERT_TRUE(AwaitInFrames(world, request, 4s));
  EXPECT_EQ(request.result().error, HttpError::Canceled);
}

TEST(HttpGet, AWorldEndingMidRequestCancelsIt) {
  LocalHttpServer server;
  ASSERT_TRUE(server.started()) << server.error();
  server.SetResponse("/slow", Response::Json("{}").Delayed(20s));
  auto world = std::make_unique<TestWorld>();
  HttpRequest request{server.Url("/slow")};
  request.timeout = 30;
  HttpGetHandle handle = Http::Current().Get(request);
  world->Step(2);
  world.reset();  // waits for the worker, which gives up at once
  ASSERT_TRUE(handle.IsDone());
  EXPECT_EQ(handle.result().error, HttpError::Canceled);
}

TEST(FakeHttpBackend, AnswersWithCannedResultsAndRecordsRequests) {
  TestWorld world;
  auto& fake = Http::Current().UseBackend<FakeHttpBackend>();
  fake.SetResponse("https://geo.example/json", {HttpError::None, 200, R"({"countryCode":"FR"})", {}});

  HttpGetHandle known = Http::Current().Get({"https://geo.example/json"});
  ASSERT_TRUE(known.IsDone());
  EXPECT_EQ(known.result().body, R"({"countryCode":"FR"})");

  HttpGetHandle unknown = Http::Current().Get({"https://other.example/"});
  EXPECT_EQ(unknown.result().error, HttpError::ConnectionError);

  HttpRequest small{"https://geo.example/json"};
  small.maxBytes = 4;
  EXPECT_EQ(Http::Current().Get(small).result().error, HttpError::TooLarge);

  fake.completeAtOnce = false;
  HttpGetHandle waiting = Http::Current().Get({"https://geo.example/json"});
  HttpGetHandle canceled = Http::Current().Get({"https://geo.example/json"});
  canceled.Cancel();
  world.Step(3);
  EXPECT_FALSE(waiting.IsDone());
  EXPECT_EQ(fake.CompletePending(), 2);
  EXPECT_TRUE(waiting.result().ok());
  EXPECT_EQ(canceled.result().error, HttpError::Canceled);
  EXPECT_EQ(fake.requests.size(), 5u);
  EXPECT_EQ(fake.requests[2].maxBytes, 4u);
}

}  // namespace
