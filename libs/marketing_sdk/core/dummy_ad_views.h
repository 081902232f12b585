#pragma once
// The placeholder ad views, built from the settings' templates by the
// placeholder ad platform under the facade's object. Each deactivates its
// object at creation; the interstitial and rewarded views subscribe their
// buttons then.
//
// The full-screen views stop the game's time: showing one sets the
// engine's time scale to 0, and its close (or claim) button sets it back to
// 1 before the view hides and calls its callback once. Unscaled time, the
// UI and the SDK's own unscaled timers go on meanwhile.

#include <functional>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace engine {
class Button;
class UIImage;
}  // namespace engine

namespace Quorvel::MarketingSDK::Core {

class DummyBannerAd : public engine::Component {
 public:
  engine::Ref<engine::UIImage> backgroundImage;  // the strip; its height follows ShowAd

  void Awake() override;
  // Activates; unless `height` is about 0 the strip takes that height
  // (canvas units), keeping its width.
  void ShowAd(float height);
  void HideAd();
};

class DummyInterstitialAd : public engine::Component {
 public:
  engine::Ref<engine::Button> closeButton;

  void Awake() override;
  // Keeps the callback, activates, time scale 0.
  void ShowAd(std::function<void()> closeCallback);
  void CloseButton_OnClick();

 private:
  std::function<void()> _closeCallback;
};

class DummyRewardedAd : public engine::Component {
 public:
  engine::Ref<engine::Button> closeButton;  // closes without the reward: callback(false)
  engine::Ref<engine::Button> claimButton;  // closes with the reward: callback(true)

  void Awake() override;
  void ShowAd(std::function<void(bool)> closeCallback);
  void CloseButton_OnClick() { Close(false); }
  void ClaimButton_OnClick() { Close(true); }

 private:
  void Close(bool rewarded);
  std::function<void(bool)> _closeCallback;
};

}  // namespace Quorvel::MarketingSDK::Core
