/*
 * Shows the store's rating prompt through a platform object chosen once, when the controller is
 * built. On Android a routine on the handler component polls two store requests in turn, one check
 * per frame; elsewhere the call only logs.
 */
#include "libs/marketing_sdk/core/native_controller.h"

#include "libs/marketing_sdk/core/sdk_log.h"
#include "platform/core/application.h"
#include "platform/routine/routine_scheduler.h"
#include "platform/routine/wait_instruction.h"
#include "platform/services/in_app_review.h"

namespace Quorvel::MarketingSDK::Core {

void AndroidNativePlatform::ShowRateUsPopup() { engine::StartRoutine(MonoHandler(), RequestReviewFlow()); }

// The request objects are locals of the routine, so they stay available across the frames it
// waits.
engine::Routine AndroidNativePlatform::RequestReviewFlow() {
  constexpr const char* tag = "RequestReviewFlow";
  auto request = engine::InAppReview::Current().RequestReviewFlow();
  while (!request->IsDone()) co_await engine::NextFrame{};
  if (request->error() != engine::ReviewErrorCode::NoError) {
    SDKLog::Error(std::string("Error at android rate us popup request review flow with error : ") +
                      engine::ReviewErrorCodeName(request->error()),
                  tag);
    co_return;
  }
  // Read only after the error check, as the launch step needs the ticket of a successful request.
  _playReviewInfo = request->ticket();
  auto launch = engine::InAppReview::Current().LaunchReviewFlow(_playReviewInfo);
  while (!launch->IsDone()) co_await engine::NextFrame{};
  // Dropped before the error check, so that success and failure both leave no ticket behind.
  _playReviewInfo = nullptr;
  if (launch->error() != engine::ReviewErrorCode::NoError)
    SDKLog::Error(std::string("Error at android rate us popup launch review flow with error : ") +
                      engine::ReviewErrorCodeName(launch->error()),
                  tag);
}

void DummyNativePlatform::ShowRateUsPopup() {
  SDKLog::Info("Rate us popup requested; this platform has no store review flow.", "ShowRateUsPopup");
}

// The platform is tested at run time, and both branches set the pointer, which ShowRateUsPopup
// uses without a null check.
NativeController::NativeController(engine::Component& monoHandler) : _monoHandler(monoHandler) {
  if (engine::Application::platform() == engine::RuntimePlatform::Android)
    _nativePlatform = std::make_unique<AndroidNativePlatform>(monoHandler);
  else
    _nativePlatform = std::make_unique<DummyNativePlatform>(monoHandler);
}

}  // namespace Quorvel::MarketingSDK::Core
