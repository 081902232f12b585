/*
 * Defines the interface through which generic events, level progress and ad activity reach one
 * analytics backend, and the value types those calls carry. Construction only stores two
 * references; a derived class starts its work in Initialize and reports completion through the
 * protected InitializeFinished, which sets the flag that IsInitialized returns and then raises
 * OnInitializeFinished. Whoever needs that event has to subscribe before calling Initialize,
 * because completion may come inside that call. Event parameters travel as an ordered vector of
 * names paired with AnalyticsValue, which folds each accepted argument type into one of four
 * stored types.
 */
#pragma once
// AnalyticsPlatformBase: one analytics platform behind the AnalyticsManager,
// one per entry of Settings::AnalyticsPlatformTypeName. A platform calls
// InitializeFinished() once it can take calls (at once or later, on the main
// thread); the manager delivers nothing to it before that and keeps no
// queue. The names below are the ones a platform reports under.

#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "libs/marketing_sdk/core/ad_platform_base.h"
#include "platform/core/component.h"
#include "platform/core/event.h"

namespace Quorvel::MarketingSDK::Core {

// A forward declaration is enough here because the class below only keeps and returns a reference
// to the settings.
class Settings;

enum class LevelStatus : int { Fail = 0, Success = 1, Start = 2, Skip = 3 };
const char* LevelStatusName(LevelStatus status);

// A parameter value of an analytics event: text, whole number, number or flag.
struct AnalyticsValue {
  // The order of the alternatives fixes the variant's index: 0 text, 1 whole number, 2 number, 3
  // flag.
  std::variant<std::string, long long, double, bool> value;
  AnalyticsValue(std::string v) : value(std::move(v)) {}
  // Needed for string literals: without this overload a const char* would convert to bool, a
  // built-in conversion that outranks the one to std::string, and "abc" would be stored as true.
  // The pointer must not be null, since std::string is built from it.
  AnalyticsValue(const char* v) : value(std::string(v)) {}
  // Widened so that readers of the variant meet a single integer type. An argument of type long or
  // an unsigned type matches none of these overloads exactly and is ambiguous, so such callers
  // must cast first.
  AnalyticsValue(int v) : value(static_cast<long long>(v)) {}
  AnalyticsValue(long long v) : value(v) {}
  // Widening keeps the float's exact value, not its short decimal form: 0.1f is stored as about
  // 0.100000001.
  AnalyticsValue(float v) : value(static_cast<double>(v)) {}
  AnalyticsValue(double v) : value(v) {}
  AnalyticsValue(bool v) : value(v) {}
  std::string ToString() const;
};
using AnalyticsParameter = std::pair<std::string, AnalyticsValue>;
using AnalyticsParameters = std::vector<AnalyticsParameter>;

class AnalyticsPlatformBase {
 public:
  // Event name for level progress; the four constants after it name the parameters that go with
  // it.
  static constexpr const char* LevelEventKey = "LevelEvent";
  static constexpr const char* LevelProgressIndexKey = "LevelProgressIndex";
  static constexpr const char* LevelIDKey = "LevelID";
  static constexpr const char* LevelStatusKey = "LevelStatus";
  static constexpr const char* LevelTimeKey = "LevelTime";
  static constexpr const char* BannerAdLoadRequestedKey = "BannerAdLoadRequested";
  static constexpr const char* BannerAdLoadedKey = "BannerAdLoaded";
  static constexpr const char* BannerAdShownKey = "BannerAdShown";
  static constexpr const char* BannerAdClickedKey = "BannerAdClickedKey";
  static constexpr const char* InterstitialAdLoadRequestedKey = "InterstitialAdLoadRequested";
  static constexpr const char* InterstitialAdLoadedKey = "InterstitialAdLoaded";
  static constexpr const char* InterstitialAdShownKey = "InterstitialAdShown";
  static constexpr const char* InterstitialAdShowFailedKey = "InterstitialAdShowFailed";
  static constexpr const char* InterstitialAdClickedKey = "InterstitialAdClicked";
  // Holds an event name like its neighbours although the constant has no Key suffix;
  // RewardedMissedOpportunity follows the same pattern.
  static constexpr const char* InterstitialMissedOpportunity = "InterstitialMissedOpportunity";
  static constexpr const char* RewardedAdLoadRequestedKey = "RewardedAdLoadRequested";
  static constexpr const char* RewardedAdLoadedKey = "RewardedAdLoaded";
  static constexpr const char* RewardedAdShownKey = "RewardedAdShown";
  static constexpr const char* RewardedAdShowFailedKey = "RewardedAdShowFailed";
  static constexpr const char* RewardedAdRewardEarnedKey = "RewardedAdRewardEarned";
  static constexpr const char* RewardedMissedOpportunity = "RewardedMissedOpportunity";
  // This constant and the next name parameters, not events.
  static constexpr const char* AdFailReasonParamName = "AdFailReason";
  static constexpr const char* AdOriginParamName = "AdOrigin";

  // Both references are kept without ownership, so the component and the settings must outlive the
  // platform.
  AnalyticsPlatformBase(engine::Component& monoHandler, const Core::Settings& settings)
      : _monoHandler(monoHandler), _settings(settings) {}
  // Virtual because the manager owns its platforms through unique_ptr to this base and destroys
  // them through it.
  virtual ~AnalyticsPlatformBase() = default;
  // Deleting the copy constructor also keeps the compiler from supplying a move constructor, so a
  // platform stays at the address its subscribers and owner know.
  AnalyticsPlatformBase(const AnalyticsPlatformBase&) = delete;

  bool IsInitialized() const { return _isInitialized; }
  engine::Component& MonoHandler() const { return _monoHandler; }
  // Inside this class the name Settings means this accessor, which is why the type is written
  // Core::Settings throughout.
  const Core::Settings& Settings() const { return _settings; }

  // An implementation has to reach InitializeFinished at some point; until then the manager's
  // ForEachReady skips the platform.
  virtual void Initialize(bool dataSharable) = 0;
  virtual void DataSharableChanged(bool dataSharable) = 0;
  // Has an empty body, unlike its pure virtual neighbours, so a platform overrides it only if it
  // cares about pausing.
  virtual void OnApplicationPause(bool pause) {}
  virtual void SetUserProperty(const std::string& propertyName, const std::string& value) = 0;
  virtual void LogGenericEvent(const std::string& key) = 0;
  // The vector keeps the caller's order, may be empty and does not prevent the same name from
  // appearing twice.
  virtual void LogGenericEventWithParams(const std::string& key, const AnalyticsParameters& parameters) = 0;
  // `time` is always present when the manager calls (0 when its caller gave none).
  virtual void LogLevelEvent(int levelProgressIndex, const std::string& levelID, LevelStatus status,
                             std::optional<float> time, const AnalyticsParameters& parameters) = 0;
  virtual void LogBannerAdLoadRequestedEvent(const std::string& adPlatformID, const std::string& adUnitID) = 0;
  virtual void LogBannerAdLoadedEvent(const std::string& adPlatformID, const std::string& adUnitID) = 0;
  virtual void LogBannerAdShownEvent(const std::string& adPlatformID, const std::string& adUnitID) = 0;
  virtual void LogBannerAdClickedEvent(const std::string& adPlatformID, const std::string& adUnitID) = 0;
  virtual void LogInterstitialAdLoadRequestedEvent(const std::string& adPlatformID, const std::string& adUnitID) = 0;
  virtual void LogInterstitialAdLoadedEvent(const std::string& adPlatformID, const std::string& adUnitID) = 0;
  virtual void LogInterstitialAdShownEvent(const std::string& adPlatformID, const std::string& adUnitID) = 0;
  virtual void LogInterstitialAdShowFailedEvent(const std::string& adPlatformID, const std::string& adUnitID,
                                                AdFailReason adFailReason) = 0;
  virtual void LogInterstitialAdClickedEvent(const std::string& adPlatformID, const std::string& adUnitID) = 0;
  virtual void LogInterstitialMissedOpportunityEvent(const std::string& adPlatformID, const std::string& adUnitID) = 0;
  virtual void LogRewardedAdLoadRequestedEvent(const std::string& adPlatformID, const std::string& adUnitID) = 0;
  virtual void LogRewardedAdLoadedEvent(const std::string& adPlatformID, const std::string& adUnitID) = 0;
  virtual void LogRewardedAdShownEvent(const std::string& adPlatformID, const std::string& adUnitID,
                                       const std::string& origin) = 0;
  virtual void LogRewardedAdShowFailedEvent(const std::string& adPlatformID, const std::string& adUnitID,
                                            const std::string& origin, AdFailReason adFailReason) = 0;
  virtual void LogRewardedAdRewardEarnedEvent(const std::string& adPlatformID, const std::string& adUnitID,
                                              const std::string& origin) = 0;
  virtual void LogRewardedMissedOpportunityEvent(const std::string& adPlatformID, const std::string& adUnitID,
                                                 const std::string& origin) = 0;

  // Raised by InitializeFinished.
  engine::Event<> OnInitializeFinished;

 protected:
  // Marks the platform initialised and raises OnInitializeFinished.
  void InitializeFinished() {
    // The flag is set before the event is raised so that a handler which logs through the manager
    // already finds this platform ready. Nothing here guards against a second call, which would
    // raise the event again, so call this once.
    _isInitialized = true;
    OnInitializeFinished.Invoke();
  }

 private:
  engine::Component& _monoHandler;
  const Core::Settings& _settings;
  // Private and set only by InitializeFinished; nothing in this class turns it back to false.
  bool _isInitialized = false;
};

}  // namespace Quorvel::MarketingSDK::Core
