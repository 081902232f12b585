#pragma once
// Settings: the marketing SDK's settings asset ("MarketingSettings"). The
// outside-service identifiers live here and are never logged.

#include <string>
#include <vector>

#include "libs/marketing_sdk/core/sdk_log.h"
#include "platform/reflect/asset.h"

namespace Quorvel::MarketingSDK::Core {

struct SDKConfigs {
  std::string GameID, PublisherName, AttributionAppToken;
  std::string AttributionInterstitialClickEvent, AttributionInterstitialImpressionEvent,
      AttributionInterstitialMissedOpportunityEvent, AttributionRewardedImpressionEvent,
      AttributionRewardedMissedOpportunityEvent, AttributionBannerImpressionEvent;
  std::string MediationSdkKey, MediationAndroidBannerAdUnitId, MediationAndroidInterstitialAdUnitId,
      MediationAndroidRewardedVideoAdUnitId, MediationIOSBannerAdUnitId, MediationIOSInterstitialAdUnitId,
      MediationIOSRewardedVideoAdUnitId;
  std::string AdNetworkAndroidAppId, AdNetworkIOSAppId, SocialAppId;
  std::string AnalyticsAndroidGameKey, AnalyticsAndroidSecretKey, AnalyticsIOSGameKey, AnalyticsIOSSecretKey;
  std::string CloudProjectId;
  std::string PrivacyPolicyURL;  // web page of the privacy policy
  std::string TermsOfUseURL;     // web page of the terms of use
};

enum class TrackingEnvironment : int { Sandbox = 0, Production = 1 };

class Settings : public engine::Asset {
 public:
  SDKConfigs sdkConfigs;
  std::vector<std::string> AnalyticsPlatformTypeName;
  std::string AdPlatformTypeName;
  std::string AppTrackingPlatformTypeName;
  std::string RemoteConfigPlatformTypeName;
  std::string SDKPlatformSetTypeName;
  LogLevel logLevel = LogLevel::Error;  // applied when the facade wakes
  TrackingEnvironment AttributionEnvironment = TrackingEnvironment::Sandbox;
  bool ShowDummyAds = false;
  bool DiscardInterstitialCooldown = false;
  float InfoDialogVerticalPosition = 0.5f;  // fraction of the parent's height, 0 bottom
  bool ShowInfoForUnavailableRewarded = true;
  bool DiscardConsentPanel = false;
  bool DontShowATTPreInformPanel = false;
  std::string ATTDescriptionText =
      "This ensures your app stays free and the ads you will see are personalized.";
};

}  // namespace Quorvel::MarketingSDK::Core
