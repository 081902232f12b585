#include "libs/marketing_sdk/core/ad_manager.h"

#include <cstdio>

#include "libs/marketing_sdk/core/sdk_log.h"
#include "libs/marketing_sdk/core/settings.h"
#include "platform/core/time.h"

namespace Quorvel::MarketingSDK::Core {
namespace {
std::string Number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.7g", v);
  return text;
}
double Now() { return engine::Time::unscaledTime(); }
}  // namespace

void AdManager::Initialize() {
  SDKLog::Info("Initializing Ad Manager.", "Initialize");
  _interstitialLastShowTime = -(_interstitialCooldown + 1.0);
  LoadInterstitial();
}

float AdManager::InterstitialCooldownLeft() const {
  return static_cast<float>(_interstitialCooldown - (Now() - _interstitialLastShowTime));
}

bool AdManager::IsInterstitialCooldownFinished() const {
  if (InterstitialCooldownLeft() <= 0) return true;
  return _settings && _settings->DiscardInterstitialCooldown;
}

void AdManager::SetInterstitialCooldown(float seconds) {
  if (seconds < 0) {
    SDKLog::Error("Interstitial cooldown tried to be set as " + Number(seconds) + " but must be >= 0.",
                  "SetInterstitialCooldown");
    return;
  }
  _interstitialCooldown = seconds;
  SDKLog::Info("Interstitial cooldown set to " + Number(seconds), "SetInterstitialCooldown");
}

void AdManager::ResetInterstitialCooldown() { _interstitialLastShowTime = Now(); }

void AdManager::ShowInterstitial(std::function<void()> completeCallback) {
  if (!IsInterstitialCooldownFinished()) {
    SDKLog::Info("Interstitial cooldown not finished. " + Number(InterstitialCooldownLeft()) + " seconds remaining.",
                 "ShowInterstitial");
    if (completeCallback) completeCallback();
    return;
  }
  SDKLog::Info("Showing interstitial ad.", "ShowInterstitial");
  _interstitialCallback = std::move(completeCallback);
  // The placeholder platform shows its ad and, with no on-screen view, closes it at once.
  OnInterstitialShowed.Invoke("Dummy", "DummyInterstitial");
  ResetInterstitialCooldown();
  LoadInterstitial();
  if (_interstitialCallback) _interstitialCallback();
}

void AdManager::LoadInterstitial() { OnInterstitialLoaded.Invoke("Dummy", "DummyInterstitial"); }

}  // namespace Quorvel::MarketingSDK::Core
