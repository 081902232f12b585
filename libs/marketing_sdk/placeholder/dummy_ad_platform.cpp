/*
 * Plays the part of an ad network by driving the base class's callbacks directly. Initialize makes
 * the views, and each later show first reports the ad as shown, then hands over to its view. The
 * end of a full-screen ad is reported from the view's callback, or in the same call when the view
 * is missing.
 */
#include "libs/marketing_sdk/placeholder/dummy_ad_platform.h"

#include "libs/marketing_sdk/core/dummy_ad_views.h"
#include "libs/marketing_sdk/core/settings.h"
#include "platform/core/application.h"
#include "platform/core/game_object.h"

namespace Quorvel::MarketingSDK::Dummy {
namespace {

// Clones the whole object that carries the prefab component and returns the clone's own T. An
// unset prefab or a failed copy gives an empty ref, which the show methods treat as having no
// view.
template <class T>
engine::Ref<T> Build(const engine::Ref<T>& prefab, engine::Component& parent) {
  T* source = prefab.Get();
  if (!source) return {};
  engine::GameObject* copy = engine::Instantiate(source->gameObject(), &parent.transform());
  return engine::Ref<T>(copy ? copy->GetComponent<T>() : nullptr);
}

}  // namespace

DummyAdPlatform::DummyAdPlatform(engine::Component& monoHandler, const Core::Settings& settings)
    : AdPlatformBase(monoHandler, settings) {}

void DummyAdPlatform::Initialize(bool) {
  if (Settings().ShowDummyAds) {
    _dummyBannerAd = Build(Settings().DummyBannerAdPrefab, MonoHandler());
    _dummyInterstitialAd = Build(Settings().DummyInterstitialAdPrefab, MonoHandler());
    _dummyRewardedAd = Build(Settings().DummyRewardedAdPrefab, MonoHandler());
  }
  // Comes after the views are built, so a show started in response already finds them.
  InitializeFinished();
}

void DummyAdPlatform::ShowBanner() {
  BannerShowed(BannerAdUnitID);
  if (Core::DummyBannerAd* view = _dummyBannerAd.Get()) view->ShowAd(BannerViewHeight);
}

void DummyAdPlatform::HideBanner() {
  if (Core::DummyBannerAd* view = _dummyBannerAd.Get()) view->HideAd();
}

// Converts points to pixels at 160 dpi per point, then adds the safe area's y offset: a phone at
// 320 dpi gives 50 * 320 / 160 = 100 pixels plus the offset.
float DummyAdPlatform::GetBannerHeight() {
  const float points = IsTablet() ? BannerTabletSize.y : BannerPhoneSize.y;
  return points * engine::Screen::dpi() / 160.0f + engine::Screen::safeArea().y;
}

void DummyAdPlatform::LoadInterstitial() { InterstitialLoadFinished(InterstitialAdUnitID, true); }

void DummyAdPlatform::ShowInterstitial() {
  InterstitialShowed(InterstitialAdUnitID);
  Core::DummyInterstitialAd* view = _dummyInterstitialAd.Get();
  if (!view) {
    InterstitialShowFinished(InterstitialAdUnitID, true);
    return;
  }
  // The callback holds a bare this, so the platform must still exist when the panel closes.
  view->ShowAd([this] { InterstitialShowFinished(InterstitialAdUnitID, true); });
}

void DummyAdPlatform::LoadRewarded() { RewardedLoadFinished(RewardedAdUnitID, true); }

void DummyAdPlatform::ShowRewarded() {
  RewardedShowed(RewardedAdUnitID);
  Core::DummyRewardedAd* view = _dummyRewardedAd.Get();
  if (!view) {
    RewardedShowFinished(RewardedAdUnitID, true, true);
    return;
  }
  // Closing without claiming still counts as a successful show; only earned tells whether a reward
  // is due.
  view->ShowAd([this](bool earned) { RewardedShowFinished(RewardedAdUnitID, true, earned); });
}

}  // namespace Quorvel::MarketingSDK::Dummy
