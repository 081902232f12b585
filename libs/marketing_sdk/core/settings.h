#pragma once
// Settings: the marketing SDK's settings asset, loaded by the facade under
// the name "MarketingSettings" (assets/MarketingSettings.json). A new asset
// starts with the defaults below; the shipped asset's values are
// configuration. The outside-service identifiers of SDKConfigs, and every
// field registered as secret, are never written to the log at any level:
// not by the SDK and not by the data-file loader's messages.

#include <string>
#include <vector>

#include "libs/marketing_sdk/core/sdk_log.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"
#include "platform/reflect/asset.h"

namespace Quorvel::MarketingSDK::Core {

class InfoDialogPanel;
class PrivacyPolicyPanel;
class ATTPreInformPanel;
class DummyBannerAd;
class DummyInterstitialAd;
class DummyRewardedAd;

// Identifiers of the outside services, all text, empty by default. No
// platform of this build reads them except the two page addresses.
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
  std::string PrivacyPolicyURL;  // web page of the privacy policy (http or https)
  std::string TermsOfUseURL;     // web page of the terms of use (http or https)
};

enum class TrackingEnvironment : int { Sandbox = 0, Production = 1 };

class Settings : public engine::Asset {
 public:
  SDKConfigs sdkConfigs;  // "SDKConfigs" in the asset
  // Full type names of the platforms (registered types); an unknown name
  // falls back to the placeholder platform of that kind without a message.
  std::vector<std::string> AnalyticsPlatformTypeName;  // one analytics platform per entry
  std::string AdPlatformTypeName;
  std::string AppTrackingPlatformTypeName;
  std::string RemoteConfigPlatformTypeName;
  std::string SDKPlatformSetTypeName;  // for tools filling the names above; no run-time code reads it
  // Templates ("prefab:sdk/..."), instantiated under the facade's object.
  engine::Ref<PrivacyPolicyPanel> PrivacyPolicyPanelPrefab;  // the consent panel
  engine::Ref<ATTPreInformPanel> ATTPreInformPanelPrefab;    // tracking pre-information (iOS 14.5 and later only)
  engine::Ref<InfoDialogPanel> InfoDialogPanelPrefab;
  engine::Ref<DummyBannerAd> DummyBannerAdPrefab;
  engine::Ref<DummyInterstitialAd> DummyInterstitialAdPrefab;
  engine::Ref<DummyRewardedAd> DummyRewardedAdPrefab;
  LogLevel logLevel = LogLevel::Error;  // "LogLevel": threshold applied when the facade wakes
  TrackingEnvironment AttributionEnvironment = TrackingEnvironment::Sandbox;  // no code of this build reads it
  bool ShowDummyAds = false;                 // the placeholder ad platform shows its on-screen views
  bool DiscardInterstitialCooldown = false;  // an unfinished cooldown never blocks an interstitial
  float InfoDialogVerticalPosition = 0.5f;   // info message anchor, fraction of the parent's height, 0 bottom
  bool ShowInfoForUnavailableRewarded = true;  // "No ads available yet" when a rewarded ad is missing
  bool DiscardConsentPanel = false;         // the consent status always reads Accepted: no check, no panel
  bool DontShowATTPreInformPanel = false;   // straight to the tracking prompt
  std::string ATTDescriptionText =
      "This ensures your app stays free and the ads you will see are personalized.";

  // The document of remote values fetched by WebRemoteConfigPlatform:
  // https://, http:// or file:// (absolute path); empty: nothing is
  // fetched and every remote value keeps its default. Secret, since its
  // query may carry a token; logged without query and user info.
  std::string RemoteConfigURL;
  float RemoteConfigTimeout = 5.0f;        // seconds for the whole fetch, default 5
  int RemoteConfigMaxBytes = 256 * 1024;   // largest document accepted, bytes, default 256 KiB

  // The geolocation endpoint of the consent check: one GET answered by a
  // JSON object with a "countryCode" member. https:// or http:// (TLS
  // certificates are verified); empty: no service is configured, the check
  // does not run and consent counts as NotRequired for the run (nothing is
  // stored). Secret, since its query may carry a key; logged without query
  // and user info.
  std::string GeolocationURL = "https://geo.quorvel.example/v1/country";
  float GeolocationTimeout = 5.0f;      // seconds for the whole request (the connection within it), default 5
  int GeolocationMaxBytes = 16 * 1024;  // largest answer accepted, bytes, default 16 KiB; larger: unreadable

  // The placeholder analytics platform appends one JSON object per event,
  // one a line, to this file in the data directory (beside the persisted
  // store). A plain file name ("analytics.jsonl"); empty: no file.
  std::string DummyAnalyticsFileName;
};

}  // namespace Quorvel::MarketingSDK::Core
