/*
 * Defines both directions of the contract between the manager and an ad platform. The manager
 * calls the virtual operations; the derived platform answers through the protected methods, which
 * update the state flags where needed and invoke the public events. Results therefore come back as
 * events and not as return values, and a show or load that never reports its end leaves the
 * manager waiting.
 */
#pragma once
// AdPlatformBase: one advertising platform behind the AdManager, chosen by
// full type name (Settings::AdPlatformTypeName). A concrete platform maps
// its own callbacks onto the raise operations below; every event carries
// the ad unit id first. Callbacks arrive on the main thread.

#include <string>

#include "platform/core/component.h"
#include "platform/core/event.h"

namespace Quorvel::MarketingSDK::Core {

class Settings;

enum class AdFailReason : int { Unknown = 0, NotReady = 1, DisplayFailed = 2, Offline = 3 };
const char* AdFailReasonName(AdFailReason reason);

class AdPlatformBase {
 public:
  // Both arguments are kept as references, so the component and the settings must outlive the
  // platform.
  AdPlatformBase(engine::Component& monoHandler, const Core::Settings& settings)
      : _monoHandler(monoHandler), _settings(settings) {}
  virtual ~AdPlatformBase() = default;
  // Declaring this also suppresses the implicit move operations, so a platform stays at one
  // address, which handlers and SDK callbacks may hold.
  AdPlatformBase(const AdPlatformBase&) = delete;

  virtual std::string PlatformID() const = 0;
  virtual void SetPlatformID(std::string id) = 0;
  virtual void Initialize(bool dataSharable) = 0;
  virtual void DataSharableChanged(bool dataSharable) = 0;
  // Optional: a platform without a debug screen inherits this empty body.
  virtual void ShowDebugger() {}
  virtual void LoadBanner() = 0;
  virtual void ShowBanner() = 0;
  virtual void HideBanner() = 0;
  virtual float GetBannerHeight() = 0;  // pixels
  virtual void LoadInterstitial() = 0;
  virtual bool IsInterstitialAvailable() = 0;
  virtual void ShowInterstitial() = 0;
  virtual void LoadRewarded() = 0;
  virtual bool IsRewardedAvailable() = 0;
  virtual void ShowRewarded() = 0;

  bool IsInitialized() const { return _isInitialized; }
  bool IsRewardedActive() const { return _isRewardedActive; }
  bool IsRewardEarned() const { return _isRewardEarned; }
  engine::Component& MonoHandler() const { return _monoHandler; }
  const Core::Settings& Settings() const { return _settings; }

  // A tablet: the longer screen side is at least 800 px and, on Android and
  // iOS only, the diagonal is at least 6.5 inches.
  static bool IsTablet();

  engine::Event<> OnInitializeFinished;
  engine::Event<std::string> OnBannerLoadRequest;
  engine::Event<std::string, bool> OnBannerLoaded;  // unit, success
  engine::Event<std::string> OnBannerShowed;
  engine::Event<std::string> OnBannerClicked;
  engine::Event<std::string> OnInterstitialLoadRequest;
  engine::Event<std::string, bool> OnInterstitialLoaded;  // unit, success
  engine::Event<std::string> OnInterstitialMissedOpportunity;
  engine::Event<std::string> OnInterstitialShowed;
  engine::Event<std::string> OnInterstitialClicked;
  engine::Event<std::string, bool> OnInterstitialClosed;  // unit, success
  engine::Event<std::string> OnRewardedLoadRequest;
  engine::Event<std::string, bool> OnRewardedLoaded;  // unit, success
  engine::Event<std::string> OnRewardedMissedOpportunity;
  engine::Event<std::string> OnRewardedShowed;
  engine::Event<std::string> OnRewardedClicked;
  engine::Event<std::string, bool, bool> OnRewardedClosed;  // unit, success, rewardEarned

 protected:
  // The flag is set before the event, so a handler that checks IsInitialized() sees true.
  // AdManager starts its first loads from this event.
  void InitializeFinished() {
    _isInitialized = true;
    OnInitializeFinished.Invoke();
  }
  void BannerLoadRequested(const std::string& unit) { OnBannerLoadRequest.Invoke(unit); }
  void BannerLoadFinished(const std::string& unit, bool success) { OnBannerLoaded.Invoke(unit, success); }
  void BannerShowed(const std::string& unit) { OnBannerShowed.Invoke(unit); }
  void BannerClicked(const std::string& unit) { OnBannerClicked.Invoke(unit); }
  void InterstitialLoadRequested(const std::string& unit) { OnInterstitialLoadRequest.Invoke(unit); }
  // The success flag steers AdManager: false schedules a retry and true resets the retry counter.
  // A load that ends without this call gets neither.
  void InterstitialLoadFinished(const std::string& unit, bool success) { OnInterstitialLoaded.Invoke(unit, success); }
  // Raise either this or InterstitialShowFinished for one show, not both: AdManager runs its
  // stored callback on each and does not clear it, so both would run it twice.
  void InterstitialMissedOpportunity(const std::string& unit) { OnInterstitialMissedOpportunity.Invoke(unit); }
  void InterstitialShowed(const std::string& unit) { OnInterstitialShowed.Invoke(unit); }
  void InterstitialClicked(const std::string& unit) { OnInterstitialClicked.Invoke(unit); }
  void InterstitialShowFinished(const std::string& unit, bool success) { OnInterstitialClosed.Invoke(unit, success); }
  void RewardedLoadRequested(const std::string& unit) { OnRewardedLoadRequest.Invoke(unit); }
  void RewardedLoadFinished(const std::string& unit, bool success) { OnRewardedLoaded.Invoke(unit, success); }
  void RewardedMissedOpportunity(const std::string& unit) { OnRewardedMissedOpportunity.Invoke(unit); }
  void RewardedShowed(const std::string& unit) { OnRewardedShowed.Invoke(unit); }
  void RewardedClicked(const std::string& unit) { OnRewardedClicked.Invoke(unit); }
  // Clears the reward flag so that a reward from an earlier show cannot carry over. It raises no
  // event; listeners learn of the show from RewardedShowed.
  void RewardedShowStarted() {
    _isRewardedActive = true;
    _isRewardEarned = false;
  }
  // Only records the reward. It reaches listeners when the platform passes it to
  // RewardedShowFinished.
  void RewardEarned() { _isRewardEarned = true; }
  // The flags are cleared before the event, so handlers must use the rewardEarned argument and not
  // IsRewardEarned(), which is already false. Passing IsRewardEarned() as the argument works
  // because the bool is copied before the reset. Clearing first also means that a new show started
  // by a handler keeps its own flags.
  void RewardedShowFinished(const std::string& unit, bool success, bool rewardEarned) {
    _isRewardedActive = false;
    _isRewardEarned = false;
    OnRewardedClosed.Invoke(unit, success, rewardEarned);
  }

 private:
  engine::Component& _monoHandler;
  const Core::Settings& _settings;
  bool _isInitialized = false;
  bool _isRewardedActive = false;
  bool _isRewardEarned = false;
};

}  // namespace Quorvel::MarketingSDK::Core
