/*
 * Passes attribution events and the conversion value to a single AppTrackingPlatformBase, which
 * the constructor creates from a type name. The impression methods first run
 * UpdateConversionValueForImpression, which advances the stored count and value, raises
 * OnConversionValueUpdated and hands the rounded value to the platform; they then send their event
 * token. Click and missed-opportunity methods only send a token. Counts and value live in
 * PlayerPrefs alone, so the getters read them afresh on each call. Initialize supplies the
 * first-session time that decides whether the value may still move.
 */
#include "libs/marketing_sdk/core/app_tracking_manager.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "libs/marketing_sdk/core/generic_utilities.h"
#include "libs/marketing_sdk/core/marketing_sdk.h"
#include "libs/marketing_sdk/core/marketing_sdk_remote_configs.h"
#include "libs/marketing_sdk/core/sdk_log.h"
#include "libs/marketing_sdk/core/settings.h"
#include "platform/core/application.h"
#include "platform/services/player_prefs.h"

namespace Quorvel::MarketingSDK::Core {
namespace {
// One tick is 100 ns: 864,000,000,000 ticks over 86,400 seconds gives 10,000,000 per second.
constexpr UtcTicks kTicksPerDay = 864'000'000'000LL;
}  // namespace

const char* ATTStatusName(ATTStatus status) {
  switch (status) {
    case ATTStatus::NotAvailable: return "NotAvailable";
    case ATTStatus::NotDetermined: return "NotDetermined";
    case ATTStatus::Restricted: return "Restricted";
    case ATTStatus::Denied: return "Denied";
    case ATTStatus::Authorized: return "Authorized";
  }
  // Reached only when an integer outside the enumerators was cast to ATTStatus.
  return "NotAvailable";
}

AppTrackingManager::AppTrackingManager(engine::Component& monoHandler, const Core::Settings& settings)
    : ManagerBase(monoHandler, settings) {
  // This field and the next are inherited from ManagerBase, so they are assigned in the body and
  // cannot appear in the initialiser list.
  InitializeTime = ManagerInitializeTime::SDKInitialize;
  InitializeDelay = 0;
  _appTrackingPlatform = GenericUtilities::CreateInstanceFromTypeName<AppTrackingPlatformBase>(
      settings.AppTrackingPlatformTypeName, DummyPlatformTypeName, monoHandler, settings);
  // The other methods dereference _appTrackingPlatform without a check, so construction has to end
  // with a platform in place.
  assert(_appTrackingPlatform &&
         "AppTrackingManager: neither the platform nor the placeholder could be created (link the placeholder module)");
  const SDKConfigs& c = settings.sdkConfigs;
  InterstitialClickEventToken = c.AttributionInterstitialClickEvent;
  InterstitialImpressionEventToken = c.AttributionInterstitialImpressionEvent;
  InterstitialMissedOpportunityEventToken = c.AttributionInterstitialMissedOpportunityEvent;
  RewardedImpressionEventToken = c.AttributionRewardedImpressionEvent;
  RewardedMissedOpportunityEventToken = c.AttributionRewardedMissedOpportunityEvent;
  BannerImpressionEventToken = c.AttributionBannerImpressionEvent;
  SDKLog::Info("App Tracking Manager created.", ".ctor");
}

AppTrackingManager::~AppTrackingManager() = default;

float AppTrackingManager::ConversionValue() const {
  return engine::PlayerPrefs::GetFloat(ConversionValueDataKey, 0.0f);
}

// Examples: 2.5 gives 2, 3.5 gives 4, 63.5 rounds to 64 and is capped to 63.
int AppTrackingManager::ConversionValueFor(float value) {
  // Handled first because converting a non-finite number to int is undefined. Positive infinity
  // gives 63; negative infinity and NaN give 0, since NaN > 0 is false.
  if (!std::isfinite(value)) return value > 0 ? MaxConversionValue : 0;
  // std::nearbyint rounds in the default mode: to nearest, halves to even.
  const double rounded = std::nearbyint(static_cast<double>(value));
  // The cap is applied while the number is still a double, so a huge value such as 1e20 becomes 63
  // before the cast and cannot overflow int.
  return static_cast<int>(std::min<double>(MaxConversionValue, rounded));
}

int AppTrackingManager::ConversionValueInt() const { return ConversionValueFor(ConversionValue()); }
int AppTrackingManager::ShownBannerCount() const { return engine::PlayerPrefs::GetInt(ShownBannerCountDataKey, 0); }
int AppTrackingManager::ShownInterstitialCount() const {
  return engine::PlayerPrefs::GetInt(ShownInterstitialCountDataKey, 0);
}
int AppTrackingManager::ShownRewardedCount() const {
  return engine::PlayerPrefs::GetInt(ShownRewardedCountDataKey, 0);
}

// Before Initialize the first-session time falls back to now, which makes the difference
// practically zero and the answer true. With a known time, 23 h 59 min later gives 0 days and
// true, and exactly 24 h gives 1 and false. A clock set back by less than a day also truncates to
// 0.
bool AppTrackingManager::IsConversionValueUpdatable() const {
  const UtcTicks first = _hasFirstSessionTime ? _firstSessionTime : MarketingSDK::UtcNowTicks();
  // Whole days, truncated toward zero.
  return (MarketingSDK::UtcNowTicks() - first) / kTicksPerDay == 0;
}

void AppTrackingManager::Initialize(bool dataSharable, bool isFirstSession, UtcTicks firstSessionTime) {
  _firstSessionTime = firstSessionTime;
  _hasFirstSessionTime = true;
  _isFirstSession = isFirstSession;
  SDKLog::Info("Initializing App Tracking Manager.", "Initialize");
  // The session fields are filled before this call, so an impression tracked from inside it is
  // already measured against the real first-session time.
  _appTrackingPlatform->Initialize(dataSharable);
  // Sends a starting value of 0 to the platform and leaves the stored value alone.
  if (_isFirstSession) _appTrackingPlatform->UpdateConversionValue(0);
}

void AppTrackingManager::OnDataSharableChanged(bool dataSharable) {
  // A change that arrives before the platform is initialised is dropped here and not kept for
  // later.
  if (_appTrackingPlatform->IsInitialized()) _appTrackingPlatform->DataSharableChanged(dataSharable);
}

void AppTrackingManager::TrackInterstitialClickEvent() {
  SDKLog::Info("Tracking interstitial click event.", "TrackInterstitialClickEvent");
  _appTrackingPlatform->TrackEvent(InterstitialClickEventToken);
}

void AppTrackingManager::TrackInterstitialImpressionEvent() {
  // Runs before TrackEvent, so the platform hears of the new conversion value ahead of the
  // impression that caused it.
  UpdateConversionValueForImpression(Format::Interstitial);
  SDKLog::Info("Tracking interstitial impression event.", "TrackInterstitialImpressionEvent");
  _appTrackingPlatform->TrackEvent(InterstitialImpressionEventToken);
}

void AppTrackingManager::TrackInterstitialMissedOpportunityEvent() {
  SDKLog::Info("Tracking interstitial missed opportunity event.", "TrackInterstitialMissedOpportunityEvent");
  _appTrackingPlatform->TrackEvent(InterstitialMissedOpportunityEventToken);
}

void AppTrackingManager::TrackRewardedImpressionEvent() {
  UpdateConversionValueForImpression(Format::Rewarded);
  SDKLog::Info("Tracking rewarded impression event.", "TrackRewardedImpressionEvent");
  _appTrackingPlatform->TrackEvent(RewardedImpressionEventToken);
}

void AppTrackingManager::TrackRewardedMissedOpportunityEvent() {
  SDKLog::Info("Tracking rewarded missed opportunity event.", "TrackRewardedMissedOpportunityEvent");
  _appTrackingPlatform->TrackEvent(RewardedMissedOpportunityEventToken);
}

void AppTrackingManager::TrackBannerImpressionEvent() {
  UpdateConversionValueForImpression(Format::Banner);
  SDKLog::Info("Tracking banner impression event.", "TrackBannerImpressionEvent");
  _appTrackingPlatform->TrackEvent(BannerImpressionEventToken);
}

void AppTrackingManager::ShowATTDialogOrGetStatus(std::function<void(ATTStatus)> callback) {
  _appTrackingPlatform->ShowATTDialogOrGetStatus(std::move(callback));
}

ATTStatus AppTrackingManager::GetATTStatus() { return _appTrackingPlatform->GetATTStatus(); }

void AppTrackingManager::UpdateConversionValueForImpression(Format format) {
  // Leaving here skips the count as well as the value, so the stored counts cover only impressions
  // that were eligible.
  if (!IsConversionValueUpdatable() || engine::Application::platform() != engine::RuntimePlatform::IPhonePlayer)
    return;
  const char* countKey = nullptr;
  const std::vector<float>* table = nullptr;
  switch (format) {
    case Format::Banner:
      countKey = ShownBannerCountDataKey;
      table = &MarketingSDKRemoteConfigs::BannerConversionValueFactors;
      break;
    case Format::Interstitial:
      countKey = ShownInterstitialCountDataKey;
      table = &MarketingSDKRemoteConfigs::InterstitialConversionValueFactors;
      break;
    case Format::Rewarded:
      countKey = ShownRewardedCountDataKey;
      table = &MarketingSDKRemoteConfigs::RewardedConversionValueFactors;
      break;
  }
  // Counted from 1, including the current impression; the index computed below relies on this.
  const int count = engine::PlayerPrefs::GetInt(countKey, 0) + 1;
  engine::PlayerPrefs::SetInt(countKey, count);
  // A remote table may be empty: the count still moves, the value does not.
  if (!table->empty()) {
    // With three factors, the 2nd ad uses index 1 and the 5th uses min(5, 3) - 1 = 2, the last
    // entry. An empty table would make the subtraction wrap around, hence the check above.
    const std::size_t i = std::min<std::size_t>(static_cast<std::size_t>(count), table->size()) - 1;
    engine::PlayerPrefs::SetFloat(ConversionValueDataKey, ConversionValue() + (*table)[i]);
  }
  // Raised after both writes, so a handler that calls the getters sees the new numbers. It is
  // raised for an empty table too.
  OnConversionValueUpdated.Invoke();
  SDKLog::Info("Updating conversion value.", "UpdateConversionValueForImpression");
  // Reads the stored value again, so a change made by a handler of the event is included.
  _appTrackingPlatform->UpdateConversionValue(ConversionValueInt());
}

}  // namespace Quorvel::MarketingSDK::Core
