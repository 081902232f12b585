#pragma once
// NativeController: the native rate-us prompt (MarketingSDK::Native()).
// On Android it uses AndroidNativePlatform, the store's in-app review flow
// in two steps (platform/services/in_app_review.h); on every other target
// DummyNativePlatform, which only writes an info line. The game does not
// call it; it is there for the game to use.

#include <memory>

#include "libs/marketing_sdk/core/native_platform_base.h"
#include "platform/routine/routine.h"

namespace engine {
struct ReviewTicket;
}

namespace Quorvel::MarketingSDK::Core {

// Each ShowRateUsPopup starts an independent routine (tag
// "RequestReviewFlow"): request a ticket; on failure one error line
// "Error at android rate us popup request review flow with error : <code>"
// and the end; else keep the ticket, launch the flow with it, forget it,
// and on failure one error line "Error at android rate us popup launch
// review flow with error : <code>". Nothing is retried; nobody is told.
class AndroidNativePlatform : public NativePlatformBase {
 public:
  using NativePlatformBase::NativePlatformBase;
  void ShowRateUsPopup() override;

 private:
  engine::Routine RequestReviewFlow();
  std::shared_ptr<const engine::ReviewTicket> _playReviewInfo;  // between the two steps
};

// Writes "Rate us popup requested; this platform has no store review flow." (info).
class DummyNativePlatform : public NativePlatformBase {
 public:
  using NativePlatformBase::NativePlatformBase;
  void ShowRateUsPopup() override;
};

class NativeController {
 public:
  explicit NativeController(engine::Component& monoHandler);
  engine::Component& MonoHandler() const { return _monoHandler; }
  NativePlatformBase& nativePlatform() const { return *_nativePlatform; }
  void ShowRateUsPopup() { _nativePlatform->ShowRateUsPopup(); }

 private:
  engine::Component& _monoHandler;
  std::unique_ptr<NativePlatformBase> _nativePlatform;
};

}  // namespace Quorvel::MarketingSDK::Core
