#pragma once
// Platforms for tests that write down every call they get, as one line of
// text each ("event FirstSession", "property ExperimentID=", "track tok",
// "conversion 3"), registered under the names below. `last` / `all` point
// at the instances of the running facade.

#include <string>
#include <vector>

#include "libs/marketing_sdk/core/ad_platform_base.h"
#include "libs/marketing_sdk/core/analytics_platform_base.h"
#include "libs/marketing_sdk/core/app_tracking_platform_base.h"

namespace sdk_test {

using Quorvel::MarketingSDK::Core::AdFailReason;
using Quorvel::MarketingSDK::Core::AnalyticsParameters;
using Quorvel::MarketingSDK::Core::ATTStatus;
using Quorvel::MarketingSDK::Core::LevelStatus;

// "Tests.RecordingAppTrackingPlatform"
class RecordingAppTrackingPlatform : public Quorvel::MarketingSDK::Core::AppTrackingPlatformBase {
 public:
  RecordingAppTrackingPlatform(engine::Component& m, const Quorvel::MarketingSDK::Core::Settings& s);
  ~RecordingAppTrackingPlatform() override;
  // Null when no such platform is alive; with several, it is the one created most recently.
  static inline RecordingAppTrackingPlatform* last = nullptr;

  // The call is noted before the platform reports itself initialised, so it precedes anything the
  // SDK sends in response.
  void Initialize(bool dataSharable) override {
    calls.push_back(std::string("initialize ") + (dataSharable ? "shared" : "private"));
    SetInitialized(true);
  }
  void DataSharableChanged(bool dataSharable) override {
    calls.push_back(std::string("sharable ") + (dataSharable ? "true" : "false"));
  }
  void TrackEvent(const std::string& eventKey) override { calls.push_back("track " + eventKey); }
  void UpdateConversionValue(int value) override { calls.push_back("conversion " + std::to_string(value)); }
  // The answer arrives inside the call, before it returns, with whatever attStatus holds at that
  // moment. An empty callback is skipped.
  void ShowATTDialogOrGetStatus(std::function<void(ATTStatus)> callback) override {
    calls.push_back("att prompt");
    if (callback) callback(attStatus);
  }
  // Reading the status leaves no line in calls, so tests need not allow for how often the SDK
  // asks.
  ATTStatus GetATTStatus() override { return attStatus; }

  // A test may change this before the prompt to play another answer.
  ATTStatus attStatus = ATTStatus::Authorized;
  std::vector<std::string> calls;
};

// "Tests.RecordingAnalyticsPlatform" (ready at once) and
// "Tests.LateAnalyticsPlatform" (ready when the test calls Ready()).
class RecordingAnalyticsPlatform : public Quorvel::MarketingSDK::Core::AnalyticsPlatformBase {
 public:
  // With late set, Initialize does not report readiness, which leaves the platform waiting until
  // Ready is called.
  RecordingAnalyticsPlatform(engine::Component& m, const Quorvel::MarketingSDK::Core::Settings& s,
                             bool late = false);
  ~RecordingAnalyticsPlatform() override;
  // Live recorders in order of creation. It is a list because more than one analytics platform may
  // exist at a time.
  static inline std::vector<RecordingAnalyticsPlatform*> all;

  // Exposes the finishing step to the test, so that events sent before readiness can be told from
  // those sent after it.
  void Ready() { InitializeFinished(); }
  // Neither the call nor its argument is recorded, so the list begins with what the SDK sends and
  // not with start-up itself.
  void Initialize(bool) override {
    if (!_late) InitializeFinished();
  }
  void DataSharableChanged(bool v) override { calls.push_back(std::string("sharable ") + (v ? "true" : "false")); }
  // An empty value still leaves the equals sign, so clearing a property remains visible in the
  // list.
  void SetUserProperty(const std::string& n, const std::string& v) override { calls.push_back("property " + n + "=" + v); }
  void LogGenericEvent(const std::string& key) override { calls.push_back("event " + key); }
  void LogGenericEventWithParams(const std::string& key, const AnalyticsParameters& parameters) override;
  void LogLevelEvent(int index, const std::string& id, LevelStatus status, std::optional<float> time,
                     const AnalyticsParameters& parameters) override;
  // The ad events below share one text format through Ad, which keeps expected lines alike across
  // banner, interstitial and rewarded ads.
  void LogBannerAdLoadRequestedEvent(const std::string& p, const std::string& u) override { Ad("BannerLoadRequested", p, u); }
  void LogBannerAdLoadedEvent(const std::string& p, const std::string& u) override { Ad("BannerLoaded", p, u); }
  void LogBannerAdShownEvent(const std::string& p, const std::string& u) override { Ad("BannerShown", p, u); }
  void LogBannerAdClickedEvent(const std::string& p, const std::string& u) override { Ad("BannerClicked", p, u); }
  void LogInterstitialAdLoadRequestedEvent(const std::string& p, const std::string& u) override {
    Ad("InterstitialLoadRequested", p, u);
  }
  void LogInterstitialAdLoadedEvent(const std::string& p, const std::string& u) override { Ad("InterstitialLoaded", p, u); }
  void LogInterstitialAdShownEvent(const std::string& p, const std::string& u) override { Ad("InterstitialShown", p, u); }
  void LogInterstitialAdShowFailedEvent(const std::string& p, const std::string& u, AdFailReason r) override {
    // The empty fourth argument skips the origin, so the failure reason lands in its own place and
    // is not labelled as an origin.
    Ad("InterstitialShowFailed", p, u, "", Quorvel::MarketingSDK::Core::AdFailReasonName(r));
  }
  void LogInterstitialAdClickedEvent(const std::string& p, const std::string& u) override {
    Ad("InterstitialClicked", p, u);
  }
  void LogInterstitialMissedOpportunityEvent(const std::string& p, const std::string& u) override {
    Ad("InterstitialMissed", p, u);
  }
  void LogRewardedAdLoadRequestedEvent(const std::string& p, const std::string& u) override {
    Ad("RewardedLoadRequested", p, u);
  }
  void LogRewardedAdLoadedEvent(const std::string& p, const std::string& u) override { Ad("RewardedLoaded", p, u); }
  void LogRewardedAdShownEvent(const std::string& p, const std::string& u, const std::string& o) override {
    Ad("RewardedShown", p, u, o);
  }
  void LogRewardedAdShowFailedEvent(const std::string& p, const std::string& u, const std::string& o,
                                    AdFailReason r) override {
    // This is the one ad event here that passes both an origin and a reason; both appear in the
    // line, origin first.
    Ad("RewardedShowFailed", p, u, o, Quorvel::MarketingSDK::Core::AdFailReasonName(r));
  }
  void LogRewardedAdRewardEarnedEvent(const std::string& p, const std::string& u, const std::string& o) override {
    Ad("RewardEarned", p, u, o);
  }
  void LogRewardedMissedOpportunityEvent(const std::string& p, const std::string& u, const std::string& o) override {
    Ad("RewardedMissed", p, u, o);
  }

  std::vector<std::string> calls;

 private:
  // Builds lines such as "ad RewardedShowFailed p/u origin=o reason=r". Empty origin or reason is
  // left out entirely, so an event given an empty origin reads the same as one that has none.
  void Ad(const std::string& what, const std::string& p, const std::string& u, const std::string& origin = "",
          const std::string& reason = "") {
    std::string line = "ad " + what + " " + p + "/" + u;
    if (!origin.empty()) line += " origin=" + origin;
    if (!reason.empty()) line += " reason=" + reason;
    calls.push_back(line);
  }
  // Fixed at construction; it decides whether Initialize finishes on its own.
  bool _late;
};

// "Tests.LateAnalyticsPlatform"
class LateAnalyticsPlatform : public RecordingAnalyticsPlatform {
 public:
  // Fixes the late choice in a type of its own, because creation by name passes just the component
  // and the settings.
  LateAnalyticsPlatform(engine::Component& m, const Quorvel::MarketingSDK::Core::Settings& s)
      : RecordingAnalyticsPlatform(m, s, true) {}
};

// "Tests.RelayAdPlatform": an ad platform whose events the test raises.
class RelayAdPlatform : public Quorvel::MarketingSDK::Core::AdPlatformBase {
 public:
  RelayAdPlatform(engine::Component& m, const Quorvel::MarketingSDK::Core::Settings& s);
  ~RelayAdPlatform() override;
  // Set by the constructor and cleared by the destructor, so tests can reach the platform that the
  // SDK created.
  static inline RelayAdPlatform* last = nullptr;

  std::string PlatformID() const override { return "Relay"; }
  // The new ID is ignored; PlatformID goes on answering "Relay".
  void SetPlatformID(std::string) override {}
  void Initialize(bool) override { InitializeFinished(); }
  void DataSharableChanged(bool) override {}
  // Loading and banner calls do nothing, so no load result follows unless the test raises it.
  void LoadBanner() override {}
  void ShowBanner() override {}
  void HideBanner() override {}
  float GetBannerHeight() override { return 0; }
  void LoadInterstitial() override {}
  // Interstitial and rewarded availability both come from ready, so a single switch turns both
  // formats on or off.
  bool IsInterstitialAvailable() override { return ready; }
  // A show either reports that it began or counts as a missed opportunity. After the former it
  // stays open until the test raises InterstitialShowFinished.
  void ShowInterstitial() override {
    if (ready) InterstitialShowed("I");
    else InterstitialMissedOpportunity("I");
  }
  void LoadRewarded() override {}
  bool IsRewardedAvailable() override { return ready; }
  // The start is announced before the ad counts as shown. The reward and the end of the show are
  // left to the test, which can raise them in the order it wants or leave one out.
  void ShowRewarded() override {
    if (!ready) return RewardedMissedOpportunity("R");
    RewardedShowStarted();
    RewardedShowed("R");
  }
  using AdPlatformBase::BannerClicked;
  using AdPlatformBase::BannerLoadFinished;
  using AdPlatformBase::BannerShowed;
  using AdPlatformBase::InterstitialClicked;
  using AdPlatformBase::InterstitialShowFinished;
  using AdPlatformBase::RewardEarned;
  using AdPlatformBase::RewardedShowFinished;

  // True from the start, so a show succeeds unless the test switches it off first.
  bool ready = true;
};

}  // namespace sdk_test
