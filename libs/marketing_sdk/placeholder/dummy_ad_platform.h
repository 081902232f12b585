#pragma once
// DummyAdPlatform: the placeholder ad platform. It always has ads: loads
// succeed at once, inside the call. With the settings' ShowDummyAds it
// builds its three views from the settings' templates under the facade's
// object when initialised, and shows them: the banner strip, the
// interstitial panel (closed by its button) and the rewarded panel (closed
// or claimed by its buttons). Without a view a show closes at once,
// successfully (rewarded: with the reward).

#include <string>

#include "libs/marketing_sdk/core/ad_platform_base.h"
#include "libs/marketing_sdk/core/dummy_ad_views.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"


namespace Quorvel::MarketingSDK::Dummy {

class DummyAdPlatform : public Core::AdPlatformBase {
 public:
  static constexpr const char* BannerAdUnitID = "DummyBanner";
  static constexpr const char* InterstitialAdUnitID = "DummyInterstitial";
  static constexpr const char* RewardedAdUnitID = "DummyRewarded";
  static constexpr engine::Vector2 BannerPhoneSize{320, 50};   // density-independent points
  static constexpr engine::Vector2 BannerTabletSize{728, 90};  // density-independent points
  static constexpr float BannerViewHeight = 150;               // canvas units of the shown strip

  DummyAdPlatform(engine::Component& monoHandler, const Core::Settings& settings);

  std::string PlatformID() const override { return _platformID; }
  void SetPlatformID(std::string id) override { _platformID = std::move(id); }
  void Initialize(bool dataSharable) override;
  void DataSharableChanged(bool) override {}
  void LoadBanner() override {}
  void ShowBanner() override;
  void HideBanner() override;
  float GetBannerHeight() override;
  void LoadInterstitial() override;
  bool IsInterstitialAvailable() override { return true; }
  void ShowInterstitial() override;
  void LoadRewarded() override;
  bool IsRewardedAvailable() override { return true; }
  void ShowRewarded() override;

  Core::DummyBannerAd* bannerView() const { return _dummyBannerAd.Get(); }
  Core::DummyInterstitialAd* interstitialView() const { return _dummyInterstitialAd.Get(); }
  Core::DummyRewardedAd* rewardedView() const { return _dummyRewardedAd.Get(); }

 private:
  std::string _platformID = "Dummy";
  engine::Ref<Core::DummyBannerAd> _dummyBannerAd;
  engine::Ref<Core::DummyInterstitialAd> _dummyInterstitialAd;
  engine::Ref<Core::DummyRewardedAd> _dummyRewardedAd;
};

}  // namespace Quorvel::MarketingSDK::Dummy
