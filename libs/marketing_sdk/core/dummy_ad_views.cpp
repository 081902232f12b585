/*
 * Placeholder banner, interstitial and rewarded views that work by switching their own game
 * objects on and off. The two full-screen views share one cycle: ShowAd stores a callback and
 * freezes the game's time, and a button click, wired up in Awake, leads to a close step that
 * undoes both and reports back.
 */
#include "libs/marketing_sdk/core/dummy_ad_views.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/reflect/type_builder.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_image.h"

namespace Quorvel::MarketingSDK::Core {

void DummyBannerAd::Awake() { gameObject().SetActive(false); }

void DummyBannerAd::ShowAd(float height) {
  gameObject().SetActive(true);
  // A height within 0.0001 of 0 leaves the strip at whatever size it already has, from the
  // template or an earlier call.
  if (std::fabs(height) < 1e-4f) return;
  if (engine::UIImage* image = backgroundImage.Get())
    if (auto* rect = dynamic_cast<engine::RectTransform*>(&image->transform()))
      rect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, height);
}

void DummyBannerAd::HideAd() { gameObject().SetActive(false); }

void DummyInterstitialAd::Awake() {
  gameObject().SetActive(false);
  if (engine::Button* button = closeButton.Get()) button->onClick.Subscribe(*this, [this] { CloseButton_OnClick(); });
}

void DummyInterstitialAd::ShowAd(std::function<void()> closeCallback) {
  _closeCallback = std::move(closeCallback);
  gameObject().SetActive(true);
  engine::Time::SetTimeScale(0);
}

void DummyInterstitialAd::CloseButton_OnClick() {
  engine::Time::SetTimeScale(1);
  gameObject().SetActive(false);
  // The callback is moved to a local and the member emptied before the call, so a callback that
  // shows the next ad can store a new one without it being wiped here. A second click finds
  // nothing to call.
  auto callback = std::move(_closeCallback);
  _closeCallback = nullptr;
  if (callback) callback();
}

void DummyRewardedAd::Awake() {
  gameObject().SetActive(false);
  if (engine::Button* button = closeButton.Get()) button->onClick.Subscribe(*this, [this] { CloseButton_OnClick(); });
  if (engine::Button* button = claimButton.Get()) button->onClick.Subscribe(*this, [this] { ClaimButton_OnClick(); });
}

void DummyRewardedAd::ShowAd(std::function<void(bool)> closeCallback) {
  _closeCallback = std::move(closeCallback);
  gameObject().SetActive(true);
  engine::Time::SetTimeScale(0);
}

void DummyRewardedAd::Close(bool rewarded) {
  engine::Time::SetTimeScale(1);
  gameObject().SetActive(false);
  // Same order as in the interstitial: time, view and member are reset before the callback learns
  // the result.
  auto callback = std::move(_closeCallback);
  _closeCallback = nullptr;
  if (callback) callback(rewarded);
}

QUORVEL_TYPE(DummyBannerAd, "Quorvel.MarketingSDK.Core.UI.DummyBannerAd") { QUORVEL_FIELDS(type, backgroundImage); }
QUORVEL_TYPE(DummyInterstitialAd, "Quorvel.MarketingSDK.Core.UI.DummyInterstitialAd") {
  QUORVEL_FIELDS(type, closeButton);
}
QUORVEL_TYPE(DummyRewardedAd, "Quorvel.MarketingSDK.Core.UI.DummyRewardedAd") {
  QUORVEL_FIELDS(type, closeButton, claimButton);
}

}  // namespace Quorvel::MarketingSDK::Core
