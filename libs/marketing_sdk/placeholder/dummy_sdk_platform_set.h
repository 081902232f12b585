/*
 * Tells the SDK which placeholder platform to use for each role, by name only, so each string must
 * match its registered type name exactly.
 */
#pragma once
// DummySDKPlatformSet: the full type names of the four placeholder platforms.

#include "libs/marketing_sdk/core/sdk_platform_set_base.h"

namespace Quorvel::MarketingSDK::Dummy {

class DummySDKPlatformSet : public Core::SDKPlatformSetBase {
 public:
  // Analytics is the one role answered with a list, so a set can name several such platforms; this
  // one names a single one.
  std::vector<std::string> GetAnalyticsPlatformTypeNames() const override {
    return {"Quorvel.MarketingSDK.Dummy.Analytics.DummyAnalyticsPlatform"};
  }
  std::string GetAdsPlatformTypeName() const override { return "Quorvel.MarketingSDK.Dummy.Ads.DummyAdPlatform"; }
  std::string GetAppTrackingPlatformTypeName() const override {
    return "Quorvel.MarketingSDK.Dummy.AppTracking.DummyAppTrackingPlatform";
  }
  std::string GetRemoteConfigPlatformTypeName() const override {
    return "Quorvel.MarketingSDK.Dummy.RemoteConfig.DummyRemoteConfigPlatform";
  }
};

}  // namespace Quorvel::MarketingSDK::Dummy
