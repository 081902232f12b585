/*
 * Checks the in-app review flow by replacing the review service with one whose operations stay
 * open until the test completes them. A popup request first asks for a ticket, then launches the
 * flow with it, and each stage moves on only when the world is stepped after Complete. That lets
 * the tests interleave two requests, fail either stage and compare the tickets and errors. A
 * desktop run covers the platform that just logs.
 */
#include "libs/marketing_sdk/core/native_controller.h"

#include <gtest/gtest.h>

#include "libs/marketing_sdk/core/marketing_sdk.h"
#include "platform/core/application.h"
#include "platform/services/in_app_review.h"
#include "tests/libs/marketing_sdk/core/sdk_fixture.h"

namespace {

using namespace Quorvel::MarketingSDK::Core;
using engine::ReviewErrorCode;
using sdk_test::SdkFixture;

// A review service whose operations finish when the test says, with the
// outcome it chose.
class ScriptedReview : public engine::ReviewBackend {
 public:
  void RequestReviewFlow(std::shared_ptr<engine::ReviewOperation> operation) override {
    // Keeping the operation without completing it holds the caller at this stage until the test
    // finishes it.
    requests.push_back(operation);
  }
  void LaunchReviewFlow(std::shared_ptr<const engine::ReviewTicket> ticket,
                        std::shared_ptr<engine::ReviewOperation> operation) override {
    // A missing ticket is noted as -1, so a launch without one would show up in the comparison
    // instead of crashing.
    launchedTickets.push_back(ticket ? ticket->id : -1);
    launches.push_back(operation);
  }
  std::vector<std::shared_ptr<engine::ReviewOperation>> requests, launches;
  std::vector<int> launchedTickets;
};

class NativeRateUs : public ::testing::Test {
 protected:
  void SetUp() override {
    // The platform has to be Android before Build, because the facade picks its native platform
    // while it is created.
    engine::Application::SetPlatform(engine::RuntimePlatform::Android);
    f = std::make_unique<SdkFixture>();
    f->Build();
    // The fixture keeps just a plain pointer to the backend; it does not own it.
    review = &engine::InAppReview::Current().UseBackend<ScriptedReview>();
  }
  void TearDown() override {
    // The facade goes away before the platform is switched back, so it is torn down under the
    // platform it was built for.
    f.reset();
    engine::Application::SetPlatform(engine::RuntimePlatform::LinuxPlayer);
  }
  std::unique_ptr<SdkFixture> f;
  ScriptedReview* review = nullptr;
};

TEST_F(NativeRateUs, TwoCallsRunTwoRoutinesEachWithItsOwnTicket) {
  ASSERT_NE(dynamic_cast<AndroidNativePlatform*>(&MarketingSDK::Native()->nativePlatform()), nullptr);
  MarketingSDK::Native()->ShowRateUsPopup();
  MarketingSDK::Native()->ShowRateUsPopup();
  f->world.Step();
  ASSERT_EQ(review->requests.size(), 2u);
  // The second request finishes first, with ticket 22. If the two routines shared a ticket or an
  // operation, the launches would not come out as 22 and then 11.
  review->requests[1]->Complete(ReviewErrorCode::NoError, std::make_shared<engine::ReviewTicket>(engine::ReviewTicket{22}));
  f->world.Step(2);
  review->requests[0]->Complete(ReviewErrorCode::NoError, std::make_shared<engine::ReviewTicket>(engine::ReviewTicket{11}));
  f->world.Step(2);
  EXPECT_EQ(review->launchedTickets, (std::vector<int>{22, 11}));
  review->launches[0]->Complete(ReviewErrorCode::NoError);
  // One launch succeeds and the other fails, so exactly one error is expected in total.
  review->launches[1]->Complete(ReviewErrorCode::InternalError);
  f->world.Step(2);
  EXPECT_EQ(f->world.CountLogs("Error at android rate us popup launch review flow with error : InternalError"), 1);
  EXPECT_EQ(f->world.CountLogs(engine::LogType::Error), 1);
}

TEST_F(NativeRateUs, AFailedTicketRequestNeverLaunchesTheFlow) {
  MarketingSDK::Native()->ShowRateUsPopup();
  f->world.Step();
  review->requests.at(0)->Complete(ReviewErrorCode::PlayStoreNotFound);
  f->world.Step(3);
  // Three frames are given for a launch to appear; a failed request must end the routine before
  // that stage.
  EXPECT_TRUE(review->launches.empty());
  EXPECT_EQ(f->world.CountLogs("Error at android rate us popup request review flow with error : PlayStoreNotFound"), 1);
}

TEST(NativeRateUsDesktop, ThePlaceholderOnlyLogs) {
  SdkFixture f;
  f.Build();
  ASSERT_NE(dynamic_cast<DummyNativePlatform*>(&MarketingSDK::Native()->nativePlatform()), nullptr);
  MarketingSDK::Native()->ShowRateUsPopup();
  f.world.Step(2);
  EXPECT_EQ(f.world.CountLogs("Rate us popup requested; this platform has no store review flow."), 1);
  EXPECT_EQ(f.world.CountLogs(engine::LogType::Error), 0);
}

}  // namespace
