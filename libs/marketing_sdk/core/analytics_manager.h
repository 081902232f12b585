#pragma once
// AnalyticsManager: fans every analytics call out to the platforms named in
// Settings::AnalyticsPlatformTypeName (unknown names fall back to the
// placeholder), in that order. Each call writes one info line and reaches
// only the platforms that have finished initialising; a call made before a
// platform is ready is not delivered to it later. Schedule: initialised at
// once when the consent result is known.
//
// First session: when a platform finishes initialising during the first
// session it alone gets the event "FirstSession" and the user property
// "FirstSessionStartTime" = the UTC time then as yyMMddHH (eight digits).

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "libs/marketing_sdk/core/analytics_platform_base.h"
#include "libs/marketing_sdk/core/manager_base.h"

namespace Quorvel::MarketingSDK::Core {

class AnalyticsManager : public ManagerBase {
 public:
  static constexpr const char* DummyPlatformTypeName = "Quorvel.MarketingSDK.Dummy.Analytics.DummyAnalyticsPlatform";
  static constexpr const char* FirstSessionEventName = "FirstSession";
  static constexpr const char* FirstSessionStartTimeUserPropertyKey = "FirstSessionStartTime";

  AnalyticsManager(engine::Component& monoHandler, const Core::Settings& settings);
  ~AnalyticsManager() override;

  const std::vector<std::unique_ptr<AnalyticsPlatformBase>>& analyticsPlatforms() const { return _analyticsPlatforms; }
  // UTC `ticks` as yyMMddHH.
  static std::string YyMMddHH(UtcTicks ticks);

  void SetUserProperty(const std::string& propertyName, const std::string& value);
  void LogGenericEvent(const std::string& key);
  void LogGenericEventWithParams(const std::string& key, const AnalyticsParameters& parameters);
  // One to four name/value pairs, in argument order.
  template <class... V>
  void LogGenericEventWithParams(const std::string& key, const std::string& name1, AnalyticsValue value1, V&&... rest) {
    AnalyticsParameters parameters;
    Collect(parameters, name1, std::move(value1), std::forward<V>(rest)...);
    LogGenericEventWithParams(key, parameters);
  }
  void LogLevelEvent(int levelProgressIndex, const std::string& levelID, LevelStatus status,
                     std::optional<float> time = std::nullopt, const AnalyticsParameters& parameters = {});

  void LogBannerAdLoadRequestedEvent(const std::string& adPlatformID, const std::string& adUnitID);
  void LogBannerAdLoadedEvent(const std::string& adPlatformID, const std::string& adUnitID);
  void LogBannerAdShownEvent(const std::string& adPlatformID, const std::string& adUnitID);
  void LogBannerAdClickedEvent(const std::string& adPlatformID, const std::string& adUnitID);
  void LogInterstitialAdLoadRequestedEvent(const std::string& adPlatformID, const std::string& adUnitID);
  void LogInterstitialAdLoadedEvent(const std::string& adPlatformID, const std::string& adUnitID);
  void LogInterstitialAdShownEvent(const std::string& adPlatformID, const std::string& adUnitID);
  void LogInterstitialAdShowFailedEvent(const std::string& adPlatformID, const std::string& adUnitID,
                                        AdFailReason adFailReason);
  void LogInterstitialAdClickedEvent(const std::string& adPlatformID, const std::string& adUnitID);
  void LogInterstitialMissedOpportunityEvent(const std::string& adPlatformID, const std::string& adUnitID);
  void LogRewardedAdLoadRequestedEvent(const std::string& adPlatformID, const std::string& adUnitID);
  void LogRewardedAdLoadedEvent(const std::string& adPlatformID, const std::string& adUnitID);
  void LogRewardedAdShownEvent(const std::string& adPlatformID, const std::string& adUnitID, const std::string& origin);
  void LogRewardedAdShowFailedEvent(const std::string& adPlatformID, const std::string& adUnitID,
                                    const std::string& origin, AdFailReason adFailReason);
  void LogRewardedAdRewardEarnedEvent(const std::string& adPlatformID, const std::string& adUnitID,
                                      const std::string& origin);
  void LogRewardedMissedOpportunityEvent(const std::string& adPlatformID, const std::string& adUnitID,
                                         const std::string& origin);

  void Initialize(bool dataSharable, bool isFirstSession, UtcTicks firstSessionTime) override;
  void OnDataSharableChanged(bool dataSharable) override;
  void OnApplicationPause(bool pause) override;

 private:
  static void Collect(AnalyticsParameters&) {}
  template <class... V>
  static void Collect(AnalyticsParameters& out, const std::string& name, AnalyticsValue value, V&&... rest) {
    static_assert(sizeof...(V) <= 6, "at most four name/value pairs");
    out.emplace_back(name, std::move(value));
    Collect(out, std::forward<V>(rest)...);
  }
  template <class F>
  void ForEachReady(F&& call) {
    for (auto& platform : _analyticsPlatforms)
      if (platform->IsInitialized()) call(*platform);
  }
  void Platform_OnInitializeFinished(AnalyticsPlatformBase& platform);

  std::vector<std::unique_ptr<AnalyticsPlatformBase>> _analyticsPlatforms;
  bool _isFirstSession = false;
};

}  // namespace Quorvel::MarketingSDK::Core
