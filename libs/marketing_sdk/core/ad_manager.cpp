/*
 * Drives one ad platform: show and load requests go down to it, and its events come back through
 * handlers that add the platform id, run the caller's callback and raise the manager's own events.
 * The handlers are attached during construction, so they are in place before Initialize starts the
 * platform. When the platform reports ready, the first loads start; after that a close triggers
 * the next load and a failed interstitial or rewarded load triggers a delayed one. The last-close
 * time, the retry counters and the stored callbacks link these separate steps.
 */
#include "libs/marketing_sdk/core/ad_manager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "libs/marketing_sdk/core/generic_utilities.h"
#include "libs/marketing_sdk/core/sdk_log.h"
#include "libs/marketing_sdk/core/settings.h"
#include "platform/core/time.h"
#include "platform/tween/delayed_call.h"

namespace Quorvel::MarketingSDK::Core {
namespace {
std::string Number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}
double Now() { return engine::Time::unscaledTime(); }
}  // namespace

AdManager::AdManager(engine::Component& monoHandler, const Core::Settings& settings)
    : ManagerBase(monoHandler, settings) {
  InitializeTime = ManagerInitializeTime::ConsentResult;
  InitializeDelay = -1;
  _adPlatform = GenericUtilities::CreateInstanceFromTypeName<AdPlatformBase>(
      settings.AdPlatformTypeName, DummyPlatformTypeName, monoHandler, settings);
  assert(_adPlatform && "AdManager: neither the ad platform nor the placeholder could be created (link the placeholder module)");
  // Repeats the lookup by name to learn which type stands behind the platform: a configured name
  // missing from the registry resolves to the placeholder's entry, and so does naming the
  // placeholder in the settings.
  const engine::TypeInfo* type = engine::TypeRegistry::Find(settings.AdPlatformTypeName);
  if (!type) type = engine::TypeRegistry::Find(DummyPlatformTypeName);
  _isDummy = type && type->fullName() == DummyPlatformTypeName;
  SubscribePlatform();
  SDKLog::Info("Ad Manager created.", ".ctor");
}

AdManager::~AdManager() = default;

void AdManager::SubscribePlatform() {
  AdPlatformBase& p = *_adPlatform;
  // The id is read again for each event, so a later SetPlatformID shows in the events that follow
  // it.
  auto id = [this] { return _adPlatform->PlatformID(); };
  p.OnInitializeFinished.Subscribe([this] {
    LoadBanner();
    LoadInterstitial();
    LoadRewarded();
  });
  p.OnBannerLoadRequest.Subscribe([this, id](std::string unit) { OnBannerLoadRequested.Invoke(id(), unit); });
  p.OnBannerLoaded.Subscribe([this, id](std::string unit, bool success) {
    if (!success) return;
    OnBannerLoaded.Invoke(id(), unit);
    // A banner is shown as soon as it has loaded; no separate show request is needed.
    ShowBanner();
  });
  p.OnBannerShowed.Subscribe([this, id](std::string unit) { OnBannerShowed.Invoke(id(), unit); });
  p.OnBannerClicked.Subscribe([this, id](std::string unit) { OnBannerClicked.Invoke(id(), unit); });
  p.OnInterstitialLoadRequest.Subscribe([this, id](std::string unit) { OnInterstitialLoadRequested.Invoke(id(), unit); });
  p.OnInterstitialLoaded.Subscribe([this, id](std::string unit, bool success) {
    if (!success) return RetryLater(true);
    // Reset before the event is raised, so a listener that reads interstitialRetryAttempt()
    // already sees 0.
    _interstitialRetryAttempt = 0;
    OnInterstitialLoaded.Invoke(id(), unit);
  });
  p.OnInterstitialMissedOpportunity.Subscribe([this, id](std::string unit) {
    // No ad was shown, but the caller is waiting to go on, so its callback runs here too. Neither
    // the last-close time nor the loading state is touched.
    if (_interstitialCompleteCallback) _interstitialCompleteCallback();
    OnInterstitialShowFailed.Invoke(id(), unit, AdFailReason::NotReady);
  });
  p.OnInterstitialShowed.Subscribe([this, id](std::string unit) { OnInterstitialShowed.Invoke(id(), unit); });
  p.OnInterstitialClicked.Subscribe([this, id](std::string unit) { OnInterstitialClicked.Invoke(id(), unit); });
  p.OnInterstitialClosed.Subscribe([this, id](std::string unit, bool success) {
    // Stamped before the callback runs, so a callback that asks for another interstitial already
    // meets the restarted cooldown.
    _interstitialLastShowTime = Now();
    if (_interstitialCompleteCallback) _interstitialCompleteCallback();
    if (!success) OnInterstitialShowFailed.Invoke(id(), unit, AdFailReason::DisplayFailed);
    // The closed ad is used up, so the next one is requested at once, also after a failed display.
    LoadInterstitial();
  });
  p.OnRewardedLoadRequest.Subscribe([this, id](std::string unit) { OnRewardedLoadRequested.Invoke(id(), unit); });
  p.OnRewardedLoaded.Subscribe([this, id](std::string unit, bool success) {
    if (!success) return RetryLater(false);
    _rewardedRetryAttempt = 0;
    OnRewardedLoaded.Invoke(id(), unit);
  });
  p.OnRewardedMissedOpportunity.Subscribe([this, id](std::string unit) {
    if (Settings().ShowInfoForUnavailableRewarded) ShowUserMessage("No ads available yet");
    if (_rewardedCompleteCallback) _rewardedCompleteCallback(false);
    OnRewardedShowFailed.Invoke(id(), unit, _rewardedOrigin, AdFailReason::NotReady);
  });
  p.OnRewardedShowed.Subscribe([this, id](std::string unit) { OnRewardedShowed.Invoke(id(), unit, _rewardedOrigin); });
  p.OnRewardedClicked.Subscribe([this, id](std::string unit) { OnRewardedClicked.Invoke(id(), unit, _rewardedOrigin); });
  // The callback gets rewardEarned as it stands, while the events also look at success. An ad that
  // displayed properly but was left early (success true, rewardEarned false) gives the callback
  // false and raises neither of the two events.
  p.OnRewardedClosed.Subscribe([this, id](std::string unit, bool success, bool rewardEarned) {
    if (_rewardedCompleteCallback) _rewardedCompleteCallback(rewardEarned);
    if (success && rewardEarned) OnRewardedRewardEarned.Invoke(id(), unit, _rewardedOrigin);
    if (!success) OnRewardedShowFailed.Invoke(id(), unit, _rewardedOrigin, AdFailReason::DisplayFailed);
    LoadRewarded();
  });
}

// The clamp bounds the delay at both ends: attempt 1 gives 2 s, 3 gives 8 s, 6 and above give 64
// s, and 0 or less gives 1 s.
float AdManager::RetryDelay(int attempt) { return std::pow(2.0f, static_cast<float>(std::clamp(attempt, 0, 6))); }

void AdManager::RetryLater(bool interstitial) {
  int& attempt = interstitial ? _interstitialRetryAttempt : _rewardedRetryAttempt;
  // Counted before the delay is computed, so the first failure waits 2 s and not 1 s. The result
  // of the retried load arrives in the same loaded handlers, which either reset the counter or
  // come back here.
  ++attempt;
  const float delay = RetryDelay(attempt);
  if (interstitial)
    SDKLog::Warning("Retrying interstitial load in " + Number(delay) + " seconds. Retry attempt no " +
                        std::to_string(attempt) + ".",
                    "AdPlatform_OnInterstitialLoaded");
  engine::tween::DelayedCall(MonoHandler(), delay, [this, interstitial] {
    if (interstitial) LoadInterstitial();
    else LoadRewarded();
  });
}

void AdManager::Initialize(bool dataSharable, bool, UtcTicks) {
  SDKLog::Info("Initializing Ad Manager.", "Initialize");
  _adPlatform->Initialize(dataSharable);
  // With the default cooldown of 30 this stores -31, so even at time 0 the time left is 30 - 31 =
  // -1 and the cooldown counts as finished.
  _interstitialLastShowTime = -(static_cast<double>(InterstitialCooldown) + 1.0);
}

void AdManager::OnDataSharableChanged(bool dataSharable) {
  // Before the platform is initialized a change is not forwarded; the platform gets its first
  // value as the argument of Initialize.
  if (_adPlatform->IsInitialized()) _adPlatform->DataSharableChanged(dataSharable);
}

float AdManager::InterstitialCooldownLeft() const {
  // With a cooldown of 30 and a close at 100, time 112 gives 18 and time 135 gives -5. The
  // subtraction is done in double and narrowed last, which keeps precision when the clock value is
  // large.
  return static_cast<float>(InterstitialCooldown - (Now() - _interstitialLastShowTime));
}

bool AdManager::IsInterstitialCooldownFinished() const {
  if (InterstitialCooldownLeft() <= 0) return true;
  // The setting lifts only this gate; InterstitialCooldownLeft still reports the real remaining
  // time.
  return Settings().DiscardInterstitialCooldown;
}

bool AdManager::IsInterstitialAvailable() const {
  return IsInterstitialCooldownFinished() && _adPlatform->IsInterstitialAvailable();
}

bool AdManager::IsRewardedAvailable() const { return _adPlatform->IsRewardedAvailable(); }

void AdManager::SetInterstitialCooldown(float seconds) {
  // NaN needs its own test because NaN < 0 is false. Once stored, it would make the time left NaN,
  // which is never <= 0, so the cooldown would not finish.
  if (seconds < 0 || std::isnan(seconds)) {
    SDKLog::Error("Interstitial cooldown tried to be set as " + Number(seconds) + " but must be >= 0.",
                  "SetInterstitialCooldown");
    return;
  }
  InterstitialCooldown = seconds;
  SDKLog::Info("Interstitial cooldown set to " + Number(seconds), "SetInterstitialCooldown");
}

// Starts a full cooldown as if an interstitial had closed just now.
void AdManager::ResetInterstitialCooldown() { _interstitialLastShowTime = Now(); }

void AdManager::ShowInterstitial(std::function<void()> completeCallback) {
  if (!IsInterstitialCooldownFinished()) {
    SDKLog::Info("Interstitial cooldown not finished. " + Number(InterstitialCooldownLeft()) + " seconds remaining.",
                 "ShowInterstitial");
    // The held-back callback is called directly and not stored, so the one kept from an earlier
    // show stays in place.
    if (completeCallback) completeCallback();
    return;
  }
  SDKLog::Info("Showing interstitial ad.", "ShowInterstitial");
  // Stored before the platform is called, so a platform that reports a miss or a close from inside
  // ShowInterstitial reaches this callback and not the previous one. Availability is not checked
  // here; the platform answers with a missed opportunity.
  _interstitialCompleteCallback = std::move(completeCallback);
  _adPlatform->ShowInterstitial();
}

void AdManager::ShowRewarded(std::function<void(bool)> completeCallback, std::string origin) {
  SDKLog::Info("Showing rewarded ad.", "ShowRewarded");
  _rewardedCompleteCallback = std::move(completeCallback);
  // The platform's events carry only the ad unit, so the origin is kept here for the rewarded
  // events to add. Like the callback, it must be set before the platform call.
  _rewardedOrigin = std::move(origin);
  _adPlatform->ShowRewarded();
}

void AdManager::LoadBanner() {
  SDKLog::Info("Loading banner ad.", "LoadBanner");
  _adPlatform->LoadBanner();
}
void AdManager::ShowBanner() {
  SDKLog::Info("Showing banner ad.", "ShowBanner");
  _adPlatform->ShowBanner();
}
void AdManager::HideBanner() {
  SDKLog::Info("Hiding banner ad.", "HideBanner");
  _adPlatform->HideBanner();
}
void AdManager::LoadInterstitial() {
  SDKLog::Info("Loading interstitial ad.", "LoadInterstitial");
  _adPlatform->LoadInterstitial();
}
void AdManager::LoadRewarded() {
  SDKLog::Info("Loading rewarded ad.", "LoadRewarded");
  _adPlatform->LoadRewarded();
}
float AdManager::GetBannerHeight() { return _adPlatform->GetBannerHeight(); }
void AdManager::ShowDebugger() { _adPlatform->ShowDebugger(); }

}  // namespace Quorvel::MarketingSDK::Core
