/*
 * Fans each analytics call out to the configured platforms. The constructor creates them from the
 * type names in the settings, and Initialize subscribes to each one before starting it, so that a
 * first session can be reported per platform as soon as that platform is ready. The remaining
 * methods write an info line and pass their arguments on through ForEachReady, most of them
 * without change. Two macros generate the ad event methods that share a signature.
 */
#include "libs/marketing_sdk/core/analytics_manager.h"

#include <cstdio>
#include <ctime>

#include "libs/marketing_sdk/core/generic_utilities.h"
#include "libs/marketing_sdk/core/marketing_sdk.h"
#include "libs/marketing_sdk/core/sdk_log.h"
#include "libs/marketing_sdk/core/settings.h"

namespace Quorvel::MarketingSDK::Core {
namespace {
// The tick count of 1970-01-01 UTC, subtracted to turn UtcTicks into Unix time.
constexpr UtcTicks kUnixEpochTicks = 621355968000000000LL;
}  // namespace

const char* LevelStatusName(LevelStatus status) {
  switch (status) {
    case LevelStatus::Fail: return "Fail";
    case LevelStatus::Success: return "Success";
    case LevelStatus::Start: return "Start";
    case LevelStatus::Skip: return "Skip";
  }
  // Reached only by a value outside the enumerators, which is reported as a failed level.
  return "Fail";
}

// std::visit picks the overload for the type currently held, so each alternative of the variant
// needs one here.
std::string AnalyticsValue::ToString() const {
  struct Visitor {
    std::string operator()(const std::string& v) const { return v; }
    std::string operator()(long long v) const { return std::to_string(v); }
    std::string operator()(double v) const {
      char text[32];
      // %g keeps six significant digits and drops trailing zeros: 2.50 becomes "2.5" and 1234567.0
      // becomes "1.23457e+06".
      std::snprintf(text, sizeof text, "%g", v);
      return text;
    }
    std::string operator()(bool v) const { return v ? "True" : "False"; }
  };
  return std::visit(Visitor{}, value);
}

AnalyticsManager::AnalyticsManager(engine::Component& monoHandler, const Core::Settings& settings)
    : ManagerBase(monoHandler, settings) {
  InitializeTime = ManagerInitializeTime::ConsentResult;
  InitializeDelay = 0;
  for (const std::string& name : settings.AnalyticsPlatformTypeName) {
    SDKLog::Info("Creating analytics platform with name " + name + ".", ".ctor");
    // The placeholder's type name goes along as the fallback, and a null result means that no
    // platform could be made for this entry.
    auto platform = GenericUtilities::CreateInstanceFromTypeName<AnalyticsPlatformBase>(name, DummyPlatformTypeName,
                                                                                        monoHandler, settings);
    // Only non-null platforms enter the list, which lets the loops below dereference every entry
    // without a check.
    if (platform) _analyticsPlatforms.push_back(std::move(platform));
    else SDKLog::Error("Analytics platform " + name + " could not be created; it is left out.", ".ctor");
  }
  SDKLog::Info("Analytics Manager created.", ".ctor");
}

AnalyticsManager::~AnalyticsManager() = default;

// Formats a time as eight digits of UTC year, month, day and hour, so 5 March 2024, 14:37 becomes
// "24030514". Minutes and seconds are dropped.
std::string AnalyticsManager::YyMMddHH(UtcTicks ticks) {
  // A tick is 100 nanoseconds, hence ten million to the second; the integer division drops the
  // fraction.
  const std::time_t seconds = static_cast<std::time_t>((ticks - kUnixEpochTicks) / 10'000'000LL);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[16];
  // std::tm counts years from 1900 and months from 0, so both are shifted before printing. The
  // %02d padding keeps each field two digits wide, so the strings sort by time within a century.
  std::snprintf(text, sizeof text, "%02d%02d%02d%02d", (utc.tm_year + 1900) % 100, utc.tm_mon + 1, utc.tm_mday,
                utc.tm_hour);
  return text;
}

void AnalyticsManager::Initialize(bool dataSharable, bool isFirstSession, UtcTicks) {
  SDKLog::Info("Initializing Analytics Manager.", "Initialize");
  // Set before any platform starts, because a platform may finish inside its Initialize call and
  // the handler reads this flag.
  _isFirstSession = isFirstSession;
  for (auto& platform : _analyticsPlatforms) {
    AnalyticsPlatformBase* p = platform.get();
    // Subscribing comes before Initialize for the same reason. The raw pointer stays valid because
    // the handler is held by the platform's own event. A second call of this method would add a
    // second handler and so report the first session twice.
    p->OnInitializeFinished.Subscribe([this, p] { Platform_OnInitializeFinished(*p); });
    p->Initialize(dataSharable);
  }
}

// Talks to the one platform that has just finished and not to the whole list: platforms become
// ready at different times, and each must get the first-session event and property once.
void AnalyticsManager::Platform_OnInitializeFinished(AnalyticsPlatformBase& platform) {
  if (!_isFirstSession) return;
  platform.LogGenericEvent(FirstSessionEventName);
  platform.SetUserProperty(FirstSessionStartTimeUserPropertyKey, YyMMddHH(MarketingSDK::UtcNowTicks()));
}

void AnalyticsManager::OnDataSharableChanged(bool dataSharable) {
  ForEachReady([&](AnalyticsPlatformBase& p) { p.DataSharableChanged(dataSharable); });
}

void AnalyticsManager::OnApplicationPause(bool pause) {
  ForEachReady([&](AnalyticsPlatformBase& p) { p.OnApplicationPause(pause); });
}

void AnalyticsManager::SetUserProperty(const std::string& propertyName, const std::string& value) {
  SDKLog::Info("Setting user property with name-value '" + propertyName + "' : '" + value + "' ", "SetUserProperty");
  // The info line above is written before the dispatch, so it shows that the call was made, not
  // that a platform took it.
  ForEachReady([&](AnalyticsPlatformBase& p) { p.SetUserProperty(propertyName, value); });
}

void AnalyticsManager::LogGenericEvent(const std::string& key) {
  SDKLog::Info("Sending generic log event with key '" + key + "'", "LogGenericEvent");
  ForEachReady([&](AnalyticsPlatformBase& p) { p.LogGenericEvent(key); });
}

void AnalyticsManager::LogGenericEventWithParams(const std::string& key, const AnalyticsParameters& parameters) {
  SDKLog::Info("Sending generic parametered log event with key '" + key + "'", "LogGenericEventWithParams");
  ForEachReady([&](AnalyticsPlatformBase& p) { p.LogGenericEventWithParams(key, parameters); });
}

void AnalyticsManager::LogLevelEvent(int levelProgressIndex, const std::string& levelID, LevelStatus status,
                                     std::optional<float> time, const AnalyticsParameters& parameters) {
  SDKLog::Info("Sending level event with", "LogLevelEvent");
  // Platforms are always handed a filled optional: a missing time arrives as 0, so they cannot
  // tell it from a level that took 0 seconds.
  const std::optional<float> present = time.value_or(0.0f);
  ForEachReady([&](AnalyticsPlatformBase& p) { p.LogLevelEvent(levelProgressIndex, levelID, status, present, parameters); });
}

// Generates a method that forwards to the platform method of the same name. Name serves as the
// definition, the log tag and the call, so a new entry needs a matching declaration in both
// AnalyticsManager and AnalyticsPlatformBase.
#define QUORVEL_AD_EVENT(Name, Line)                                                                   \
  void AnalyticsManager::Name(const std::string& adPlatformID, const std::string& adUnitID) {          \
    SDKLog::Info(Line, #Name);                                                                         \
    ForEachReady([&](AnalyticsPlatformBase& p) { p.Name(adPlatformID, adUnitID); });                 \
  }
QUORVEL_AD_EVENT(LogBannerAdLoadRequestedEvent, "Sending banner ad load requested event.")
QUORVEL_AD_EVENT(LogBannerAdLoadedEvent, "Sending banner ad loaded event.")
QUORVEL_AD_EVENT(LogBannerAdShownEvent, "Sending banner ad shown event.")
QUORVEL_AD_EVENT(LogBannerAdClickedEvent, "Sending banner ad clicked event.")
QUORVEL_AD_EVENT(LogInterstitialAdLoadRequestedEvent, "Sending interstitial ad load requested event.")
QUORVEL_AD_EVENT(LogInterstitialAdLoadedEvent, "Sending interstitial ad loaded event.")
QUORVEL_AD_EVENT(LogInterstitialAdShownEvent, "Sending interstitial ad shown event.")
QUORVEL_AD_EVENT(LogInterstitialAdClickedEvent, "Sending interstitial ad clicked event.")
QUORVEL_AD_EVENT(LogInterstitialMissedOpportunityEvent, "Sending interstitial ad missed opportunity event.")
QUORVEL_AD_EVENT(LogRewardedAdLoadRequestedEvent, "Sending rewarded ad load requested event.")
QUORVEL_AD_EVENT(LogRewardedAdLoadedEvent, "Sending rewarded ad loaded event.")
#undef QUORVEL_AD_EVENT

void AnalyticsManager::LogInterstitialAdShowFailedEvent(const std::string& adPlatformID, const std::string& adUnitID,
                                                        AdFailReason adFailReason) {
  SDKLog::Info("Sending interstitial ad show failed event.", "LogInterstitialAdShowFailedEvent");
  // Written out by hand because the macro above has no place for the reason, which is passed on as
  // the enum value and not as text.
  ForEachReady([&](AnalyticsPlatformBase& p) { p.LogInterstitialAdShowFailedEvent(adPlatformID, adUnitID, adFailReason); });
}

// The same pattern for rewarded events that also carry the origin, the caller's placement.
// Rewarded load events use the two-argument macro, since a load belongs to no placement.
#define QUORVEL_REWARDED_EVENT(Name, Line)                                                                       \
  void AnalyticsManager::Name(const std::string& adPlatformID, const std::string& adUnitID,                      \
                              const std::string& origin) {                                                       \
    SDKLog::Info(Line, #Name);                                                                                   \
    ForEachReady([&](AnalyticsPlatformBase& p) { p.Name(adPlatformID, adUnitID, origin); });                   \
  }
QUORVEL_REWARDED_EVENT(LogRewardedAdShownEvent, "Sending rewarded ad shown event.")
QUORVEL_REWARDED_EVENT(LogRewardedAdRewardEarnedEvent, "Sending rewarded ad reward earned event.")
QUORVEL_REWARDED_EVENT(LogRewardedMissedOpportunityEvent, "Sending rewarded ad missed opportunity event.")
#undef QUORVEL_REWARDED_EVENT

void AnalyticsManager::LogRewardedAdShowFailedEvent(const std::string& adPlatformID, const std::string& adUnitID,
                                                    const std::string& origin, AdFailReason adFailReason) {
  SDKLog::Info("Sending rewarded ad show failed event.", "LogRewardedAdShowFailedEvent");
  // Carries both the origin and the reason, a signature that neither macro covers.
  ForEachReady(
      [&](AnalyticsPlatformBase& p) { p.LogRewardedAdShowFailedEvent(adPlatformID, adUnitID, origin, adFailReason); });
}

}  // namespace Quorvel::MarketingSDK::Core
