#pragma once
// AppTrackingManager: attribution events for ad impressions, clicks and
// missed opportunities (tokens from Settings::SDKConfigs), the conversion
// value and the passage of the app-tracking permission between the consent
// controller and the platform. Schedule: initialised at once on the
// facade's first frame, before the consent check.
//
// Conversion value: every banner, interstitial or rewarded impression
// tracked on iOS (RuntimePlatform::IPhonePlayer) while less than 24 hours
// have passed since the first session adds one factor of that format's
// table (MarketingSDKRemoteConfigs; entry n-1 for the n-th shown ad, the
// last entry for every later one) to the stored float and counts the ad.
// Elsewhere, or later, the counts and the value stay as they are; the
// attribution event is sent all the same. Persisted:
//   "MarketingSDK_ConversionValue"        float, default 0
//   "MarketingSDK_ShownBannerCount"       int, default 0
//   "MarketingSDK_ShownInterstitialCount" int, default 0
//   "MarketingSDK_ShownRewardedCount"     int, default 0
// The value sent out is the stored float rounded half to even, at most 63.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "libs/marketing_sdk/core/app_tracking_platform_base.h"
#include "libs/marketing_sdk/core/manager_base.h"
#include "platform/core/event.h"

namespace Quorvel::MarketingSDK::Core {

class AppTrackingManager : public ManagerBase {
 public:
  static constexpr const char* DummyPlatformTypeName =
      "Quorvel.MarketingSDK.Dummy.AppTracking.DummyAppTrackingPlatform";
  static constexpr int ConversionValueUpdatableHourDuration = 24;
  static constexpr const char* ConversionValueDataKey = "MarketingSDK_ConversionValue";
  static constexpr const char* ShownBannerCountDataKey = "MarketingSDK_ShownBannerCount";
  static constexpr const char* ShownInterstitialCountDataKey = "MarketingSDK_ShownInterstitialCount";
  static constexpr const char* ShownRewardedCountDataKey = "MarketingSDK_ShownRewardedCount";
  static constexpr int MaxConversionValue = 63;

  AppTrackingManager(engine::Component& monoHandler, const Core::Settings& settings);
  ~AppTrackingManager() override;

  // Attribution event tokens, copied from the settings at construction.
  std::string InterstitialClickEventToken;
  std::string InterstitialImpressionEventToken;
  std::string InterstitialMissedOpportunityEventToken;
  std::string RewardedImpressionEventToken;
  std::string RewardedMissedOpportunityEventToken;
  std::string BannerImpressionEventToken;

  float ConversionValue() const;
  int ConversionValueInt() const;
  // min(63, `value` rounded half to even).
  static int ConversionValueFor(float value);
  int ShownBannerCount() const;
  int ShownInterstitialCount() const;
  int ShownRewardedCount() const;
  // Less than a whole day since the first session (whole days truncated
  // toward zero are 0).
  bool IsConversionValueUpdatable() const;
  AppTrackingPlatformBase& appTrackingPlatform() const { return *_appTrackingPlatform; }

  void TrackInterstitialClickEvent();
  void TrackInterstitialImpressionEvent();
  void TrackInterstitialMissedOpportunityEvent();
  void TrackRewardedImpressionEvent();
  void TrackRewardedMissedOpportunityEvent();
  void TrackBannerImpressionEvent();

  void ShowATTDialogOrGetStatus(std::function<void(ATTStatus)> callback);
  ATTStatus GetATTStatus();

  void Initialize(bool dataSharable, bool isFirstSession, UtcTicks firstSessionTime) override;
  void OnDataSharableChanged(bool dataSharable) override;

  // Raised after each conversion update, before the platform hears of it.
  engine::Event<> OnConversionValueUpdated;

 private:
  enum class Format { Banner, Interstitial, Rewarded };
  void UpdateConversionValueForImpression(Format format);

  std::unique_ptr<AppTrackingPlatformBase> _appTrackingPlatform;
  bool _isFirstSession = false;
  UtcTicks _firstSessionTime = 0;  // set by Initialize; before it: now
  bool _hasFirstSessionTime = false;
};

}  // namespace Quorvel::MarketingSDK::Core
