#pragma once
// DummyAnalyticsPlatform: the placeholder analytics platform. It is ready
// at once and sends nothing anywhere; it writes each call as one info line
// ("Analytics event 'Name' {params}" / "Analytics user property ...", tag
// "DummyAnalyticsPlatform"), and with Settings::DummyAnalyticsFileName set
// it appends one JSON object per call, one a line, to that file in the data
// directory (beside the persisted store), so a desktop run leaves a funnel
// to read:
//   {"utc":"2026-12-25T08:00:00Z","frame":12,"kind":"event","name":"ConsentPanelShown",
//    "params":{"ConsentRequirmentReason":"UserCountryObligation"}}
//   {"utc":...,"frame":...,"kind":"userProperty","name":"ExperimentID","value":""}
// Ad events carry the ad platform's id ("AdPlatform") and, where given,
// "AdOrigin" and "AdFailReason"; ad unit ids are settings identifiers and
// are never written. A file name with a path in it, or a store kept in
// memory (no data directory), writes no file: one error line, once.

#include <filesystem>
#include <optional>
#include <string>

#include "libs/marketing_sdk/core/analytics_platform_base.h"

namespace Quorvel::MarketingSDK::Dummy {

class DummyAnalyticsPlatform : public Core::AnalyticsPlatformBase {
 public:
  using AnalyticsPlatformBase::AnalyticsPlatformBase;

  // The file events go to; empty when none is written.
  std::filesystem::path FilePath() const;

  void Initialize(bool) override { InitializeFinished(); }
  void DataSharableChanged(bool) override {}
  void SetUserProperty(const std::string& propertyName, const std::string& value) override;
  void LogGenericEvent(const std::string& key) override;
  void LogGenericEventWithParams(const std::string& key, const Core::AnalyticsParameters& parameters) override;
  void LogLevelEvent(int levelProgressIndex, const std::string& levelID, Core::LevelStatus status,
                     std::optional<float> time, const Core::AnalyticsParameters& parameters) override;
  void LogBannerAdLoadRequestedEvent(const std::string& p, const std::string&) override { Ad(BannerAdLoadRequestedKey, p); }
  void LogBannerAdLoadedEvent(const std::string& p, const std::string&) override { Ad(BannerAdLoadedKey, p); }
  void LogBannerAdShownEvent(const std::string& p, const std::string&) override { Ad(BannerAdShownKey, p); }
  void LogBannerAdClickedEvent(const std::string& p, const std::string&) override { Ad(BannerAdClickedKey, p); }
  void LogInterstitialAdLoadRequestedEvent(const std::string& p, const std::string&) override {
    Ad(InterstitialAdLoadRequestedKey, p);
  }
  void LogInterstitialAdLoadedEvent(const std::string& p, const std::string&) override { Ad(InterstitialAdLoadedKey, p); }
  void LogInterstitialAdShownEvent(const std::string& p, const std::string&) override { Ad(InterstitialAdShownKey, p); }
  void LogInterstitialAdShowFailedEvent(const std::string& p, const std::string&, Core::AdFailReason reason) override {
    Ad(InterstitialAdShowFailedKey, p, nullptr, &reason);
  }
  void LogInterstitialAdClickedEvent(const std::string& p, const std::string&) override {
    Ad(InterstitialAdClickedKey, p);
  }
  void LogInterstitialMissedOpportunityEvent(const std::string& p, const std::string&) override {
    Ad(InterstitialMissedOpportunity, p);
  }
  void LogRewardedAdLoadRequestedEvent(const std::string& p, const std::string&) override {
    Ad(RewardedAdLoadRequestedKey, p);
  }
  void LogRewardedAdLoadedEvent(const std::string& p, const std::string&) override { Ad(RewardedAdLoadedKey, p); }
  void LogRewardedAdShownEvent(const std::string& p, const std::string&, const std::string& origin) override {
    Ad(RewardedAdShownKey, p, &origin);
  }
  void LogRewardedAdShowFailedEvent(const std::string& p, const std::string&, const std::string& origin,
                                    Core::AdFailReason reason) override {
    Ad(RewardedAdShowFailedKey, p, &origin, &reason);
  }
  void LogRewardedAdRewardEarnedEvent(const std::string& p, const std::string&, const std::string& origin) override {
    Ad(RewardedAdRewardEarnedKey, p, &origin);
  }
  void LogRewardedMissedOpportunityEvent(const std::string& p, const std::string&, const std::string& origin) override {
    Ad(RewardedMissedOpportunity, p, &origin);
  }

 private:
  void Ad(const char* key, const std::string& platformID, const std::string* origin = nullptr,
          const Core::AdFailReason* reason = nullptr);
  void Write(const std::string& kind, const std::string& name, const Core::AnalyticsParameters* params,
             const std::string* value);
  bool _fileErrorReported = false;
};

}  // namespace Quorvel::MarketingSDK::Dummy
