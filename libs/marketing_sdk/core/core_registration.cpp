// Registration of the SDK's types with the type registry: the facade, the
// settings asset with its records, the platform bases, the marker and the
// SDK's remote values. The outside-service identifiers are secret fields:
// data-file messages never print their values.

#include "libs/marketing_sdk/core/dummy_ad_views.h"
#include "libs/marketing_sdk/core/marketing_sdk.h"
#include "libs/marketing_sdk/core/privacy_policy_panel.h"
#include "libs/marketing_sdk/core/att_pre_inform_panel.h"
#include "libs/marketing_sdk/core/sdk_platform_set_base.h"
#include "platform/reflect/type_builder.h"

namespace Quorvel::MarketingSDK::Core {

// The quoted strings are the registry's names and need not follow the C++ namespace: ATTStatus is
// declared in Core but registered under Core.AppTracking. Anything that refers to a type by text
// depends on these strings, so moving a type in C++ does not call for changing them.
QUORVEL_ENUM(LogLevel, "Quorvel.MarketingSDK.Core.Utilities.LogLevel", None, Error, Warning, Info, Debug);
QUORVEL_ENUM(TrackingEnvironment, "Quorvel.MarketingSDK.Core.TrackingEnvironment", Sandbox, Production);
QUORVEL_ENUM(ManagerInitializeTime, "Quorvel.MarketingSDK.Core.ManagerInitializeTime", SDKInitialize,
             InternetConnected, ConsentResult);
QUORVEL_ENUM(AdFailReason, "Quorvel.MarketingSDK.Core.Ads.AdFailReason", Unknown, NotReady, DisplayFailed, Offline);
QUORVEL_ENUM(ConsentStatus, "Quorvel.MarketingSDK.Core.GDPR.ConsentStatus", None, Rejected, Accepted, NotRequired);
QUORVEL_ENUM(GDPRConsentRequirmentReason, "Quorvel.MarketingSDK.Core.GDPR.GDPRConsentRequirmentReason", NetworkError,
             GeoDataJsonError, UserCountryObligation);
// A position in this list is not the enumerator's value: NotAvailable stands first but is -1, and
// NotDetermined is 0.
QUORVEL_ENUM(ATTStatus, "Quorvel.MarketingSDK.Core.AppTracking.ATTStatus", NotAvailable, NotDetermined, Restricted,
             Denied, Authorized);
QUORVEL_ENUM(LevelStatus, "Quorvel.MarketingSDK.Core.Analytics.LevelStatus", Fail, Success, Start, Skip);

QUORVEL_TYPE(RemoteConfigDefinitionClassAttribute,
             "Quorvel.MarketingSDK.Core.RemoteConfig.RemoteConfigDefinitionClassAttribute") {}

QUORVEL_TYPE(MarketingSDKRemoteConfigs, "Quorvel.MarketingSDK.Core.MarketingSDKRemoteConfigs") {
  // The fields are registered by address, so a write through the registry changes the very
  // variables the SDK reads. AppTrackingManager looks up the factor tables at each impression, so
  // a new table counts from the next one.
  type.StaticClass()
      .Attribute<RemoteConfigDefinitionClassAttribute>()
      .StaticField("InterstitialCooldown", &MarketingSDKRemoteConfigs::InterstitialCooldown)
      .StaticField("ExperimentID", &MarketingSDKRemoteConfigs::ExperimentID)
      .StaticField("BannerConversionValueFactors", &MarketingSDKRemoteConfigs::BannerConversionValueFactors)
      .StaticField("InterstitialConversionValueFactors", &MarketingSDKRemoteConfigs::InterstitialConversionValueFactors)
      .StaticField("RewardedConversionValueFactors", &MarketingSDKRemoteConfigs::RewardedConversionValueFactors);
}

// The member's own name becomes the field name, so renaming the member also renames the field in
// data. remove_reference_t is needed because Self cannot be looked up in a reference type. The
// macro ends with its own semicolon, which is why the QUORVEL_FOR_EACH list that uses it has none
// after it.
#define QUORVEL_SECRET_FIELD_ONE(builder, member) \
  (builder).Field(#member, &std::remove_reference_t<decltype(builder)>::Self::member).Secret();

QUORVEL_TYPE(SDKConfigs, "Quorvel.MarketingSDK.Core.SDKConfigs") {
  QUORVEL_FIELDS(type, GameID, PublisherName);
  // Each name expands to its own call, for instance type.Field("CloudProjectId", ...).Secret(). A
  // new outside-service identifier belongs in this list; in a plain QUORVEL_FIELDS list it would
  // not be marked secret.
  QUORVEL_FOR_EACH(QUORVEL_SECRET_FIELD_ONE, type, AttributionAppToken, AttributionInterstitialClickEvent,
                   AttributionInterstitialImpressionEvent, AttributionInterstitialMissedOpportunityEvent,
                   AttributionRewardedImpressionEvent, AttributionRewardedMissedOpportunityEvent,
                   AttributionBannerImpressionEvent, MediationSdkKey, MediationAndroidBannerAdUnitId,
                   MediationAndroidInterstitialAdUnitId, MediationAndroidRewardedVideoAdUnitId,
                   MediationIOSBannerAdUnitId, MediationIOSInterstitialAdUnitId, MediationIOSRewardedVideoAdUnitId,
                   AdNetworkAndroidAppId, AdNetworkIOSAppId, SocialAppId, AnalyticsAndroidGameKey,
                   AnalyticsAndroidSecretKey, AnalyticsIOSGameKey, AnalyticsIOSSecretKey, CloudProjectId)
  QUORVEL_FIELDS(type, PrivacyPolicyURL, TermsOfUseURL);
}

QUORVEL_TYPE(Settings, "Quorvel.MarketingSDK.Core.Settings") {
  // Written out by hand because the registered name and the member differ in case: SDKConfigs in
  // data, sdkConfigs in C++.
  type.Field("SDKConfigs", &Settings::sdkConfigs);
  QUORVEL_FIELDS(type, AnalyticsPlatformTypeName, AdPlatformTypeName, AppTrackingPlatformTypeName,
                 RemoteConfigPlatformTypeName, SDKPlatformSetTypeName, PrivacyPolicyPanelPrefab,
                 ATTPreInformPanelPrefab, InfoDialogPanelPrefab, DummyBannerAdPrefab, DummyInterstitialAdPrefab,
                 DummyRewardedAdPrefab);
  // Same reason as for SDKConfigs: the member is logLevel.
  type.Field("LogLevel", &Settings::logLevel);
  QUORVEL_FIELDS(type, AttributionEnvironment, ShowDummyAds, DiscardInterstitialCooldown, InfoDialogVerticalPosition,
                 ShowInfoForUnavailableRewarded, DiscardConsentPanel, DontShowATTPreInformPanel, ATTDescriptionText);
  // Registered on its own so that Secret() can be chained to it, which is what splits the
  // surrounding field lists; GeolocationURL is treated the same way.
  type.Field("RemoteConfigURL", &Settings::RemoteConfigURL).Secret();
  QUORVEL_FIELDS(type, RemoteConfigTimeout, RemoteConfigMaxBytes);
  type.Field("GeolocationURL", &Settings::GeolocationURL).Secret();
  QUORVEL_FIELDS(type, GeolocationTimeout, GeolocationMaxBytes, DummyAnalyticsFileName);
  // The first argument is the field's registered name as text, so the compiler will not notice a
  // mismatch after a rename.
  type.UnitOf("InfoDialogVerticalPosition", "0..1");
  type.UnitOf("RemoteConfigTimeout", "s (real time)");
  type.UnitOf("RemoteConfigMaxBytes", "bytes");
  type.UnitOf("GeolocationTimeout", "s (real time)");
  type.UnitOf("GeolocationMaxBytes", "bytes");
}

// An empty body registers the type under its name and adds no fields; the platform bases below do
// the same.
QUORVEL_TYPE(MarketingSDK, "Quorvel.MarketingSDK.Core.MarketingSDK") {}

QUORVEL_TYPE(AdPlatformBase, "Quorvel.MarketingSDK.Core.Ads.AdPlatformBase") {}
QUORVEL_TYPE(AppTrackingPlatformBase, "Quorvel.MarketingSDK.Core.AppTracking.AppTrackingPlatformBase") {}
QUORVEL_TYPE(AnalyticsPlatformBase, "Quorvel.MarketingSDK.Core.Analytics.AnalyticsPlatformBase") {}
// Registered under its bare name, without the namespace prefix its neighbours carry, so a lookup
// by text has to leave the prefix out.
QUORVEL_TYPE(NativePlatformBase, "NativePlatformBase") {}
QUORVEL_TYPE(RemoteConfigPlatformBase, "Quorvel.MarketingSDK.Core.RemoteConfig.RemoteConfigPlatformBase") {}
QUORVEL_TYPE(SDKPlatformSetBase, "Quorvel.MarketingSDK.Core.Utilities.SDKPlatformSetBase") {}

}  // namespace Quorvel::MarketingSDK::Core
