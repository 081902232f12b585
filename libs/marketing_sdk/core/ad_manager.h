#pragma once
// AdManager: interstitials between levels behind a cooldown of unscaled
// time. The placeholder platform always has an ad; without on-screen dummy
// ads an interstitial closes within the show call, which restarts the
// cooldown. ShowInterstitial never waits.

#include <functional>
#include <string>

#include "platform/core/event.h"

namespace Quorvel::MarketingSDK::Core {

class Settings;

class AdManager {
 public:
  explicit AdManager(const Settings* settings) : _settings(settings) {}

  static constexpr const char* DummyPlatformTypeName = "Quorvel.MarketingSDK.Dummy.Ads.DummyAdPlatform";

  bool IsDummy() const { return true; }
  // Starts the manager: the first interstitial is never held back.
  void Initialize();

  float InterstitialCooldown() const { return _interstitialCooldown; }  // seconds
  float InterstitialCooldownLeft() const;
  bool IsInterstitialCooldownFinished() const;
  // Negative values are refused with an error line.
  void SetInterstitialCooldown(float seconds);
  void ResetInterstitialCooldown();

  // Shows an interstitial unless the cooldown holds it back; calls
  // `completeCallback` (may be empty) when the ad is over or held back.
  void ShowInterstitial(std::function<void()> completeCallback);

  engine::Event<std::string, std::string> OnInterstitialShowed;  // platform id, ad unit id
  engine::Event<std::string, std::string> OnInterstitialLoaded;

 private:
  void LoadInterstitial();
  const Settings* _settings;
  float _interstitialCooldown = 30;
  double _interstitialLastShowTime = 0;  // unscaled seconds
  std::function<void()> _interstitialCallback;
};

}  // namespace Quorvel::MarketingSDK::Core
