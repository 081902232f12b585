// Registration of the SDK's types with the reflection registry: the facade,
// the settings asset with its records, the marker and the SDK's remote values.

#include "libs/marketing_sdk/core/marketing_sdk.h"
#include "platform/reflect/type_builder.h"

namespace Quorvel::MarketingSDK::Core {

// The quoted string is the registered name and is separate from the C++ name: it contains
// "Utilities", which the namespace around this code does not. The enumerators' numbers come from
// the enum itself (0, 1, 2, 4, 8), and SDKLog compares those numbers.
QUORVEL_ENUM(LogLevel, "Quorvel.MarketingSDK.Core.Utilities.LogLevel", None, Error, Warning, Info, Debug);
QUORVEL_ENUM(TrackingEnvironment, "Quorvel.MarketingSDK.Core.TrackingEnvironment", Sandbox, Production);

// The body is empty because the marker has no data. It is registered so that
// RemoteConfigPlatformBase::RemoteFields can look it up; when that lookup gives null, no remote
// value is found at all.
QUORVEL_TYPE(RemoteConfigDefinitionClassAttribute,
             "Quorvel.MarketingSDK.Core.RemoteConfig.RemoteConfigDefinitionClassAttribute") {}

QUORVEL_TYPE(MarketingSDKRemoteConfigs, "Quorvel.MarketingSDK.Core.MarketingSDKRemoteConfigs") {
  // All three calls matter to RemoteFields: it asks for static types carrying the attribute, then
  // takes their static fields. The string is also the key a remote document must use, matched
  // exactly and with case, so renaming it orphans documents already published.
  type.StaticClass()
      .Attribute<RemoteConfigDefinitionClassAttribute>()
      .StaticField("InterstitialCooldown", &MarketingSDKRemoteConfigs::InterstitialCooldown);
}

QUORVEL_TYPE(SDKConfigs, "Quorvel.MarketingSDK.Core.SDKConfigs") {
  QUORVEL_FIELDS(type, GameID, PublisherName, AttributionAppToken, AttributionInterstitialClickEvent,
                 AttributionInterstitialImpressionEvent, AttributionInterstitialMissedOpportunityEvent,
                 AttributionRewardedImpressionEvent, AttributionRewardedMissedOpportunityEvent,
                 AttributionBannerImpressionEvent, MediationSdkKey, MediationAndroidBannerAdUnitId,
                 MediationAndroidInterstitialAdUnitId, MediationAndroidRewardedVideoAdUnitId,
                 MediationIOSBannerAdUnitId, MediationIOSInterstitialAdUnitId, MediationIOSRewardedVideoAdUnitId,
                 AdNetworkAndroidAppId, AdNetworkIOSAppId, SocialAppId, AnalyticsAndroidGameKey,
                 AnalyticsAndroidSecretKey, AnalyticsIOSGameKey, AnalyticsIOSSecretKey, CloudProjectId,
                 PrivacyPolicyURL, TermsOfUseURL);
}

QUORVEL_TYPE(Settings, "Quorvel.MarketingSDK.Core.Settings") {
  // These two are registered one by one because their names in the asset differ from the members
  // in the first letter: sdkConfigs is stored as "SDKConfigs" and logLevel as "LogLevel".
  type.Field("SDKConfigs", &Settings::sdkConfigs).Field("LogLevel", &Settings::logLevel);
  QUORVEL_FIELDS(type, AnalyticsPlatformTypeName, AdPlatformTypeName, AppTrackingPlatformTypeName,
                 RemoteConfigPlatformTypeName, SDKPlatformSetTypeName, AttributionEnvironment, ShowDummyAds,
                 DiscardInterstitialCooldown, InfoDialogVerticalPosition, ShowInfoForUnavailableRewarded,
                 DiscardConsentPanel, DontShowATTPreInformPanel, ATTDescriptionText);
}

QUORVEL_TYPE(MarketingSDK, "Quorvel.MarketingSDK.Core.MarketingSDK") { QUORVEL_FIELDS(type, remoteFetchDelay); }

}  // namespace Quorvel::MarketingSDK::Core
