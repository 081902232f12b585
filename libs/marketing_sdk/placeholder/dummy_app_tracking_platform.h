#pragma once
// DummyAppTrackingPlatform: the placeholder attribution platform. It sends
// nothing and never marks itself initialised; the tracking permission reads
// Authorized, and ShowATTDialogOrGetStatus answers Authorized at once.

#include "libs/marketing_sdk/core/app_tracking_platform_base.h"

namespace Quorvel::MarketingSDK::Dummy {

class DummyAppTrackingPlatform : public Core::AppTrackingPlatformBase {
 public:
  using AppTrackingPlatformBase::AppTrackingPlatformBase;

  void Initialize(bool) override {}
  void DataSharableChanged(bool) override {}
  void TrackEvent(const std::string&) override {}
  void UpdateConversionValue(int) override {}
  void ShowATTDialogOrGetStatus(std::function<void(Core::ATTStatus)> callback) override {
    if (callback) callback(Core::ATTStatus::Authorized);
  }
  Core::ATTStatus GetATTStatus() override { return Core::ATTStatus::Authorized; }
};

}  // namespace Quorvel::MarketingSDK::Dummy
