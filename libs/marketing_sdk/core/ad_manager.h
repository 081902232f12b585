#pragma once
// AdManager: banner, interstitial and rewarded ads of one platform
// (Settings::AdPlatformTypeName, falling back to the placeholder).
//
// Interstitial cooldown: a show is held back (one info line, the callback
// called at once) until InterstitialCooldown seconds of unscaled time have
// passed since the last interstitial closed, unless the settings'
// DiscardInterstitialCooldown is set. Before Initialize the last close
// counts as time 0; Initialize sets it to -(cooldown + 1) so the first
// interstitial after start-up is never held back. A missed opportunity does
// not restart the cooldown; a close, successful or not, does.
//
// Callbacks never hang: ShowInterstitial's callback runs when the ad
// closes, when the platform has none ready, or at once when held back;
// ShowRewarded's runs with true only when the reward was earned. A callback
// is kept until a later show replaces it.
//
// Loads: all three formats load when the platform is ready. A failed
// interstitial or rewarded load is retried after 2^min(6, n) seconds of game
// time (2, 4, ... 64), n counting consecutive failures, as a delayed call on
// the facade; a success resets n.

#include <functional>
#include <memory>
#include <string>

#include "libs/marketing_sdk/core/ad_platform_base.h"
#include "libs/marketing_sdk/core/manager_base.h"
#include "platform/core/event.h"

namespace Quorvel::MarketingSDK::Core {

class AdManager : public ManagerBase {
 public:
  static constexpr const char* DummyPlatformTypeName = "Quorvel.MarketingSDK.Dummy.Ads.DummyAdPlatform";

  AdManager(engine::Component& monoHandler, const Core::Settings& settings);
  ~AdManager() override;

  bool IsDummy() const { return _isDummy; }
  bool IsInitialized() const { return _adPlatform->IsInitialized(); }
  AdPlatformBase& adPlatform() const { return *_adPlatform; }

  float InterstitialCooldown = 30;  // seconds of unscaled time between an interstitial's end and the next show
  float InterstitialCooldownLeft() const;  // seconds; negative once elapsed
  bool IsInterstitialCooldownFinished() const;
  bool IsInterstitialAvailable() const;
  bool IsRewardedAvailable() const;
  // Negative values are refused with an error line; the cooldown stays.
  void SetInterstitialCooldown(float seconds);
  void ResetInterstitialCooldown();

  // Returns at once; `completeCallback` may be empty.
  void ShowInterstitial(std::function<void()> completeCallback);
  // `completeCallback(rewarded)` may be empty; `origin` names the caller's
  // placement for the events.
  void ShowRewarded(std::function<void(bool)> completeCallback, std::string origin = {});

  void LoadBanner();
  void ShowBanner();
  void HideBanner();
  void LoadInterstitial();
  void LoadRewarded();
  float GetBannerHeight();
  void ShowDebugger();

  // Consecutive failed loads (the back-off counter).
  int interstitialRetryAttempt() const { return _interstitialRetryAttempt; }
  int rewardedRetryAttempt() const { return _rewardedRetryAttempt; }
  // The back-off delay after `attempt` consecutive failures, seconds.
  static float RetryDelay(int attempt);

  void Initialize(bool dataSharable, bool isFirstSession, UtcTicks firstSessionTime) override;
  void OnDataSharableChanged(bool dataSharable) override;

  // Platform id, ad unit id [, origin] [, reason].
  engine::Event<std::string, std::string> OnBannerLoadRequested, OnBannerLoaded, OnBannerLoadFailed, OnBannerShowed,
      OnBannerClicked;
  engine::Event<std::string, std::string> OnInterstitialLoadRequested, OnInterstitialLoaded, OnInterstitialShowed;
  engine::Event<std::string, std::string, AdFailReason> OnInterstitialShowFailed;
  engine::Event<std::string, std::string> OnInterstitialClicked;
  engine::Event<std::string, std::string> OnRewardedLoadRequested, OnRewardedLoaded;
  engine::Event<std::string, std::string, std::string> OnRewardedShowed;
  engine::Event<std::string, std::string, std::string, AdFailReason> OnRewardedShowFailed;
  engine::Event<std::string, std::string, std::string> OnRewardedClicked, OnRewardedRewardEarned;

 private:
  void SubscribePlatform();
  void RetryLater(bool interstitial);

  std::unique_ptr<AdPlatformBase> _adPlatform;
  bool _isDummy = false;
  double _interstitialLastShowTime = 0;  // unscaled seconds
  int _interstitialRetryAttempt = 0;
  int _rewardedRetryAttempt = 0;
  std::function<void()> _interstitialCompleteCallback;
  std::function<void(bool)> _rewardedCompleteCallback;
  std::string _rewardedOrigin;
};

}  // namespace Quorvel::MarketingSDK::Core
