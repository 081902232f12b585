// Registration of the placeholder platforms under their full type names, so
// that managers find them by name (and as their fallback).

#include "libs/marketing_sdk/core/marketing_sdk.h"
#include "libs/marketing_sdk/placeholder/dummy_ad_platform.h"
#include "libs/marketing_sdk/placeholder/dummy_analytics_platform.h"
#include "libs/marketing_sdk/placeholder/dummy_app_tracking_platform.h"
#include "libs/marketing_sdk/placeholder/dummy_remote_config_platform.h"
#include "libs/marketing_sdk/placeholder/dummy_sdk_platform_set.h"
#include "platform/reflect/type_builder.h"

namespace Quorvel::MarketingSDK::Dummy {

// The registered name has an extra "Ads" part that the C++ namespace lacks, so it cannot be
// derived from the class. Change it together with the string in DummySDKPlatformSet, or the lookup
// by name no longer matches.
QUORVEL_TYPE(DummyAdPlatform, "Quorvel.MarketingSDK.Dummy.Ads.DummyAdPlatform") {
  type.Base<Core::AdPlatformBase>().Constructor<engine::Component&, const Core::Settings&>();
}

// The constructor is the one inherited from the base through its using declaration; its signature
// must stay the same as listed here.
QUORVEL_TYPE(DummyAnalyticsPlatform, "Quorvel.MarketingSDK.Dummy.Analytics.DummyAnalyticsPlatform") {
  type.Base<Core::AnalyticsPlatformBase>().Constructor<engine::Component&, const Core::Settings&>();
}

QUORVEL_TYPE(DummyAppTrackingPlatform, "Quorvel.MarketingSDK.Dummy.AppTracking.DummyAppTrackingPlatform") {
  type.Base<Core::AppTrackingPlatformBase>().Constructor<engine::Component&, const Core::Settings&>();
}

QUORVEL_TYPE(DummyRemoteConfigPlatform, "Quorvel.MarketingSDK.Dummy.RemoteConfig.DummyRemoteConfigPlatform") {
  type.Base<Core::RemoteConfigPlatformBase>().Constructor<engine::Component&, const Core::Settings&>();
}

// Registered without constructor arguments, unlike the platforms: the set holds no state and needs
// neither a component nor settings.
QUORVEL_TYPE(DummySDKPlatformSet, "Quorvel.MarketingSDK.Dummy.Utilities.DummySDKPlatformSet") {
  type.Base<Core::SDKPlatformSetBase>();
}

}  // namespace Quorvel::MarketingSDK::Dummy
