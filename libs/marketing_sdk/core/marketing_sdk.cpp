/*
 * Wires the marketing managers together and decides when each one starts. Awake builds and
 * subscribes everything, Start opens the info panel and launches the first managers, and a polling
 * routine then leads through the network check to the consent check, whose result releases the
 * last group. Ad, consent, conversion and remote-value events pass through handlers here on their
 * way to analytics and app tracking. The static accessors read one shared instance, and the
 * first-session facts and the last experiment id live in PlayerPrefs.
 */
#include "libs/marketing_sdk/core/marketing_sdk.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <ctime>

#include "platform/core/application.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/routine/routine_scheduler.h"
#include "platform/routine/wait_instruction.h"
#include "platform/services/player_prefs.h"
#include "platform/services/resources.h"

namespace Quorvel::MarketingSDK::Core {
namespace {

// Set in Awake once the settings are found and no other facade is registered; the accessors below
// return nullptr while it is empty.
engine::Ref<MarketingSDK> g_instance;
// Filled by the first successful load. A failed load leaves it empty, so the next Settings() call
// tries again.
engine::Ref<Core::Settings> g_settings;

// Ticks from 0001-01-01 to 1970-01-01.
constexpr UtcTicks kUnixEpochTicks = 621355968000000000LL;

// Accepts the text only if all of it is one number in range: "120" gives 120, while "12a", " 12"
// and an overflowing value return false. With "12a", out has already become 12, so callers must go
// by the result and not by out.
template <class T>
bool ParseDecimal(const std::string& text, T& out) {
  if (text.empty()) return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

MarketingSDK* MarketingSDK::Instance() { return g_instance.Get(); }

const Core::Settings* MarketingSDK::Settings() {
  if (!g_settings) g_settings = engine::Resources::Load<Core::Settings>(SettingsFileName);
  return g_settings.Get();
}

AdManager* MarketingSDK::Ads() { return g_instance ? g_instance->_adManager.get() : nullptr; }
AppTrackingManager* MarketingSDK::AppTracking() {
  return g_instance ? g_instance->_appTrackingManager.get() : nullptr;
}
AnalyticsManager* MarketingSDK::Analytics() { return g_instance ? g_instance->_analyticsManager.get() : nullptr; }
NativeController* MarketingSDK::Native() { return g_instance ? g_instance->_nativeController.get() : nullptr; }
RemoteConfigManager* MarketingSDK::RemoteConfig() {
  return g_instance ? g_instance->_remoteConfigManager.get() : nullptr;
}
Core::GDPRController* MarketingSDK::GDPRController() {
  return g_instance ? g_instance->_gdprController.get() : nullptr;
}

// One tick is 100 ns, hence the ratio of 1 to 10,000,000; adding the epoch offset moves the count
// from 1970 to year 1.
UtcTicks MarketingSDK::UtcNowTicks() {
  using namespace std::chrono;
  const auto since = duration_cast<duration<std::int64_t, std::ratio<1, 10'000'000>>>(
      system_clock::now().time_since_epoch());
  return kUnixEpochTicks + since.count();
}

// Each step shifts the number two decimal places and adds the next field. For 2024-03-05 07:09
// UTC: 24, 2403, 240305, 24030507, 2403050709. That result is beyond a 32-bit int, so the type
// must stay long long.
long long MarketingSDK::YyMMddHHmm(UtcTicks ticks) {
  const std::time_t seconds = static_cast<std::time_t>((ticks - kUnixEpochTicks) / 10'000'000LL);
  std::tm utc{};
  // Converts to UTC, not local time, so the stored number doesn't depend on the device's time
  // zone; tm_mon counts from 0, hence the + 1 below.
  gmtime_r(&seconds, &utc);
  const long long year = (utc.tm_year + 1900) % 100;
  return (((year * 100 + utc.tm_mon + 1) * 100 + utc.tm_mday) * 100 + utc.tm_hour) * 100 + utc.tm_min;
}

bool MarketingSDK::FirstSessionFlagData() const {
  return engine::PlayerPrefs::GetInt(FirstSessionFlagDataKey, 0) > 0;
}

long long MarketingSDK::FirstSessionTime() const {
  long long value = 0;
  return ParseDecimal(engine::PlayerPrefs::GetString(FirstSessionTimeDataKey), value) ? value : 0;
}

// A negative number parses but is refused, and ticks then holds it all the same; use ticks only
// when the result is true.
bool MarketingSDK::StoredFirstSessionDateTime(UtcTicks& ticks) {
  return ParseDecimal(engine::PlayerPrefs::GetString(FirstSessionDateTimeDataKey), ticks) && ticks >= 0;
}

// With nothing usable stored, every call returns a new current time, so two calls can differ.
UtcTicks MarketingSDK::FirstSessionDateTime() const {
  UtcTicks ticks = 0;
  return StoredFirstSessionDateTime(ticks) ? ticks : UtcNowTicks();
}

std::string MarketingSDK::LastExperimentID() const {
  return engine::PlayerPrefs::GetString(LastExperimentIDDataKey, "");
}

bool MarketingSDK::IsConnectedToInternet() const {
  return engine::Application::internetReachability() != engine::NetworkReachability::NotReachable;
}

// The start value of -999 lets the first opportunity count at once, even at game time 0. After one
// counted at 12.0 s, 16.9 s is refused and 17.0 s is accepted.
bool MarketingSDK::CanTrackRewardedMissedOpportunity() const {
  return engine::Time::time() - _lastRewardedMissedOpportunityTime >= RewardedMissedOpportunityWindow;
}

// The order matters: settings first, because the managers take them by reference, then the
// duplicate check, then creation, then subscriptions, which need the managers to exist.
void MarketingSDK::Awake() {
  const Core::Settings* settings = Settings();
  if (!settings) {
    engine::Debug::LogError(
        "Could not find Marketing Settings file in Resources folder. You can use top bar menu to create one. "
        "Aborting Marketing SDK initialization!");
    return;
  }
  SDKLog::SetLogLevel(settings->logLevel, false);
  // A duplicate leaves before it creates or subscribes anything, so its manager list stays empty
  // and the registered facade is untouched.
  if (g_instance && g_instance.Get() != this) {
    SDKLog::Error("Can only have one Marketing SDK component at a time! Destroying second instance!", "Awake");
    engine::Destroy(*this);
    return;
  }
  g_instance = engine::Ref<MarketingSDK>(this);
  // Only an object without a parent is marked to survive scene loads; for a child this call is
  // skipped.
  if (!gameObject().parent()) engine::SceneManager::DontDestroyOnLoad(gameObject());

  // Created first also because the consent controller below takes a reference to it. The list
  // holds plain pointers; the unique_ptr members own the managers.
  _appTrackingManager = std::make_unique<AppTrackingManager>(*this, *settings);
  _allManagers.push_back(_appTrackingManager.get());
  _adManager = std::make_unique<AdManager>(*this, *settings);
  _allManagers.push_back(_adManager.get());
  _analyticsManager = std::make_unique<AnalyticsManager>(*this, *settings);
  _allManagers.push_back(_analyticsManager.get());
  _remoteConfigManager = std::make_unique<RemoteConfigManager>(*this, *settings);
  _allManagers.push_back(_remoteConfigManager.get());
  // Sized after the last manager is added, so that index i means the same manager in both vectors.
  // A manager added later than this would have no flag.
  _initialized.assign(_allManagers.size(), false);
  _nativeController = std::make_unique<NativeController>(*this);
  _gdprController = std::make_unique<Core::GDPRController>(*this, *settings, *_appTrackingManager);

  _gdprController->OnGDPRConsentPanelShown.Subscribe(
      *this, [this](GDPRConsentRequirmentReason reason) { GDPRController_OnGDPRConsentPanelShown(reason); });
  _gdprController->OnGDPRConsentPanelClosed.Subscribe(
      *this, [this](bool accepted) { GDPRController_OnGDPRConsentPanelClosed(accepted); });
  _gdprController->OnConsentCheckFinished.Subscribe(*this, [this] { GDPRController_OnConsentCheckFinished(); });
  _appTrackingManager->OnConversionValueUpdated.Subscribe(*this,
                                                          [this] { AppTrackingManager_OnConversionValueUpdated(); });
  // Must follow the creation of ads, analytics and app tracking, since it copies their raw
  // pointers into the handlers.
  SubscribeAdRelay();
  _remoteConfigManager->OnLoadingCompleted.Subscribe(*this, [this] { RemoteConfig_OnLoadingCompleted(); });
  // A manager's messages reach the info panel once it has been initialised.
  // Subscribed now, with the rest: a manager's wait may end in any frame of
  // play, where growing the handler list would allocate.
  for (std::size_t i = 0; i < _allManagers.size(); ++i)
    _allManagers[i]->OnShowUserMessage.Subscribe(*this, [this, i](std::string message) {
      // Messages sent before the flag is set are dropped, not queued. The flag is set after
      // Initialize returns, so those sent during that call are dropped too.
      if (!_initialized[i]) return;
      if (InfoDialogPanel* panel = _infoDialogPanel.Get()) panel->ShowInfoMessage(message);
    });

  // Has to run before Start, which passes the first-session flag and time to remote configuration.
  RecordFirstSession();
  SDKLog::Info(std::string("Marketing SDK created with Version ") + Version + ".", "Awake");
}

// The presence of the flag key alone decides. In the run that writes it, IsFirstSession() stays
// true for the life of this component; in later runs the key exists and it stays false.
void MarketingSDK::RecordFirstSession() {
  if (engine::PlayerPrefs::HasKey(FirstSessionFlagDataKey)) return;
  engine::PlayerPrefs::SetInt(FirstSessionFlagDataKey, 1);
  _isFirstSession = true;
  // Read once, so that both stored texts describe the same moment.
  const UtcTicks now = UtcNowTicks();
  engine::PlayerPrefs::SetString(FirstSessionTimeDataKey, std::to_string(YyMMddHHmm(now)));
  engine::PlayerPrefs::SetString(FirstSessionDateTimeDataKey, std::to_string(now));
}

// Connects each ad event to its analytics call and, where one exists, to the app tracking counter,
// which is updated before the analytics event is logged.
void MarketingSDK::SubscribeAdRelay() {
  using S = const std::string&;
  AdManager& ads = *_adManager;
  // Every handler drops the placeholder ad platform's events first.
  auto relay = [this](auto&& body) {
    // The generic argument list lets one wrapper serve handlers of two, three or four arguments.
    // The body is copied into the handler, as it must outlive this method, and IsDummy() is asked
    // at each event, not at subscription.
    return [this, body](auto&&... args) {
      if (_adManager->IsDummy()) return;
      body(args...);
    };
  };
  AnalyticsManager* a = _analyticsManager.get();
  AppTrackingManager* t = _appTrackingManager.get();
  ads.OnBannerLoadRequested.Subscribe(*this, relay([a](S p, S u) { a->LogBannerAdLoadRequestedEvent(p, u); }));
  ads.OnBannerLoaded.Subscribe(*this, relay([a](S p, S u) { a->LogBannerAdLoadedEvent(p, u); }));
  ads.OnBannerShowed.Subscribe(*this, relay([a, t](S p, S u) {
                                 t->TrackBannerImpressionEvent();
                                 a->LogBannerAdShownEvent(p, u);
                               }));
  ads.OnBannerClicked.Subscribe(*this, relay([a](S p, S u) { a->LogBannerAdClickedEvent(p, u); }));
  ads.OnInterstitialLoadRequested.Subscribe(*this,
                                            relay([a](S p, S u) { a->LogInterstitialAdLoadRequestedEvent(p, u); }));
  ads.OnInterstitialLoaded.Subscribe(*this, relay([a](S p, S u) { a->LogInterstitialAdLoadedEvent(p, u); }));
  ads.OnInterstitialShowed.Subscribe(*this, relay([a, t](S p, S u) {
                                       t->TrackInterstitialImpressionEvent();
                                       a->LogInterstitialAdShownEvent(p, u);
                                     }));
  ads.OnInterstitialShowFailed.Subscribe(*this, relay([a, t](S p, S u, AdFailReason reason) {
                                           // An ad that wasn't ready gives two analytics events,
                                           // missed opportunity and show failure; other reasons
                                           // give only the failure.
                                           if (reason == AdFailReason::NotReady) {
                                             t->TrackInterstitialMissedOpportunityEvent();
                                             a->LogInterstitialMissedOpportunityEvent(p, u);
                                           }
                                           a->LogInterstitialAdShowFailedEvent(p, u, reason);
                                         }));
  ads.OnInterstitialClicked.Subscribe(*this, relay([a, t](S p, S u) {
                                        t->TrackInterstitialClickEvent();
                                        a->LogInterstitialAdClickedEvent(p, u);
                                      }));
  ads.OnRewardedLoadRequested.Subscribe(*this, relay([a](S p, S u) { a->LogRewardedAdLoadRequestedEvent(p, u); }));
  ads.OnRewardedLoaded.Subscribe(*this, relay([a](S p, S u) { a->LogRewardedAdLoadedEvent(p, u); }));
  ads.OnRewardedShowed.Subscribe(*this, relay([a, t](S p, S u, S origin) {
                                   t->TrackRewardedImpressionEvent();
                                   a->LogRewardedAdShownEvent(p, u, origin);
                                 }));
  ads.OnRewardedShowFailed.Subscribe(*this, relay([this, a, t](S p, S u, S origin, AdFailReason reason) {
                                       // The time is stamped only when an opportunity counts, so
                                       // refused attempts don't extend the window. With NotReady
                                       // at 20, 22 and 25 s, the first and last count, while all
                                       // three log the show failure.
                                       if (reason == AdFailReason::NotReady && CanTrackRewardedMissedOpportunity()) {
                                         t->TrackRewardedMissedOpportunityEvent();
                                         a->LogRewardedMissedOpportunityEvent(p, u, origin);
                                         _lastRewardedMissedOpportunityTime = engine::Time::time();
                                       }
                                       a->LogRewardedAdShowFailedEvent(p, u, origin, reason);
                                     }));
  ads.OnRewardedRewardEarned.Subscribe(*this,
                                       relay([a](S p, S u, S origin) { a->LogRewardedAdRewardEarnedEvent(p, u, origin); }));
}

// The first check stops a refused duplicate, which may still reach its first frame before it is
// destroyed.
void MarketingSDK::Start() {
  if (g_instance.Get() != this || !Settings()) return;
  const Core::Settings& settings = *Settings();
  if (InfoDialogPanel* prefab = settings.InfoDialogPanelPrefab.Get()) {
    if (engine::GameObject* panel = engine::Instantiate(prefab->gameObject(), &transform()))
      _infoDialogPanel = engine::Ref<InfoDialogPanel>(panel->GetComponent<InfoDialogPanel>());
  }
  if (InfoDialogPanel* panel = _infoDialogPanel.Get()) panel->Initialize(settings);
  else SDKLog::Error("The settings have no InfoDialogPanelPrefab; info messages are dropped.", "Start");

  // Handed over before any manager's start is requested. The experiment id is the one stored
  // earlier, as the new one is written only when loading completes.
  _remoteConfigManager->SetUserProperties(IsFirstSession(), FirstSessionTime(), LastExperimentID());
  SDKLog::Info("Started Marketing SDK initialization.", "SDKInitialize");
  // First of three such loops; the others run when the network is found and when consent is
  // settled. Each picks the managers whose InitializeTime matches its phase.
  for (ManagerBase* manager : _allManagers)
    if (manager->InitializeTime == ManagerInitializeTime::SDKInitialize) StartManagerInitialization(*manager);
  engine::StartRoutine(*this, CheckInternetAndStartSDK());
}

// The check keeps a destroyed duplicate from unregistering the real facade. The cached settings
// are kept.
void MarketingSDK::OnDestroy() {
  if (g_instance.Get() == this) g_instance.Reset();
}

// Goes to managers that are still waiting for Initialize as well, so they must accept it that
// early.
void MarketingSDK::OnApplicationPause(bool pause) {
  for (ManagerBase* manager : _allManagers) manager->OnApplicationPause(pause);
}

// Any status other than these two, None included, means that data may not be shared.
bool MarketingSDK::ConsentAllowsDataSharing() const {
  const ConsentStatus status = _gdprController->GDPRConsentStatus();
  return status == ConsentStatus::NotRequired || status == ConsentStatus::Accepted;
}

// Doesn't check for an earlier start: a second call for the same manager would run Initialize
// again.
void MarketingSDK::StartManagerInitialization(ManagerBase& manager) {
  engine::StartRoutine(*this, InitializeManager(&manager));
}

engine::Routine MarketingSDK::InitializeManager(ManagerBase* manager) {
  const bool dataSharable = ConsentAllowsDataSharing();
  // The stored first-session time is read as the wait starts, during the
  // SDK's start-up: reading its text when the wait ends, in any frame of
  // play, would allocate. Absent or unparsable, it is still the time at
  // which the manager is initialised.
  UtcTicks storedFirstSession = 0;
  const bool firstSessionStored = StoredFirstSessionDateTime(storedFirstSession);
  const float delay = manager->InitializeDelay;
  // The sign of the delay picks the unit: 2.5 waits 2.5 seconds, -3 waits three frames and 0
  // doesn't wait. Frames are rounded, so -0.4 gives none.
  if (std::fabs(delay) < 1e-6f) {
    // no wait
  } else if (delay > 0) {
    co_await engine::WaitForSeconds{delay};
  } else {
    const long frames = std::lround(std::fabs(delay));
    for (long i = 0; i < frames; ++i) co_await engine::NextFrame{};
  }
  manager->Initialize(dataSharable, IsFirstSession(), firstSessionStored ? storedFirstSession : UtcNowTicks());
  if (manager == _analyticsManager.get() && !_analyticsStarted) {
    // Set before the held events go out, so that a consent event raised meanwhile is sent directly
    // instead of joining a list nobody empties again.
    _analyticsStarted = true;
    // Moved to a local so that the loop doesn't walk a member that a callback could change;
    // clear() then gives the moved-from vector a known empty state.
    auto held = std::move(_heldConsentEvents);
    _heldConsentEvents.clear();
    for (auto& send : held) send();
  }
  for (std::size_t i = 0; i < _allManagers.size(); ++i)
    if (_allManagers[i] == manager) _initialized[i] = true;
}

// Ends at the first success, so a connection lost later doesn't bring it back.
engine::Routine MarketingSDK::CheckInternetAndStartSDK() {
  SDKLog::Info("Started checking internet connection.", "CheckInternetAndStartSDK");
  while (true) {
    if (IsConnectedToInternet()) {
      SDKLog::Info("Internet connection exists.", "CheckInternetAndStartSDK");
      OnInternetConnectionValidated();
      co_return;
    }
    SDKLog::Info("No internet connection found rechecking in 1 sec.", "CheckInternetAndStartSDK");
    co_await engine::WaitForSeconds{1.0f};
  }
}

void MarketingSDK::OnInternetConnectionValidated() {
  SDKLog::Info("Starting GDPR consent check procedure.", "OnInternetConnectionValidated");
  _gdprController->StartConsentCheck();
  for (ManagerBase* manager : _allManagers)
    if (manager->InitializeTime == ManagerInitializeTime::InternetConnected) StartManagerInitialization(*manager);
}

void MarketingSDK::GDPRController_OnConsentCheckFinished() {
  constexpr const char* tag = "GDPRController_OnConsentCheckFinished";
  // Only logged: the procedure goes on, so managers due at ConsentResult aren't left waiting.
  if (_gdprController->FinalConsentStatus() == ConsentStatus::None)
    SDKLog::Error("GDPR Controller consent status can't be None on check finish.", tag);
  SDKLog::Info(std::string("GDPR consent check procedure completed with result ") +
                   ConsentStatusName(_gdprController->GDPRConsentStatus()) + ".",
               tag);
  const bool dataSharable = ConsentAllowsDataSharing();
  for (ManagerBase* manager : _allManagers) {
    // Reaches every manager, initialised or not, and comes before the start of those due now, so
    // they hear the result ahead of their Initialize.
    manager->DataSharableChanged(dataSharable);
    if (manager->InitializeTime == ManagerInitializeTime::ConsentResult) StartManagerInitialization(*manager);
  }
}

// A held call may run many frames later, so it must own what it uses; that is why the reason's
// name is captured by value below.
void MarketingSDK::SendConsentEvent(std::function<void()> send) {
  if (_analyticsStarted) send();
  else _heldConsentEvents.push_back(std::move(send));
}

void MarketingSDK::GDPRController_OnGDPRConsentPanelShown(GDPRConsentRequirmentReason reason) {
  const std::string name = GDPRConsentRequirmentReasonName(reason);
  SendConsentEvent([this, name] {
    _analyticsManager->LogGenericEventWithParams("ConsentPanelShown", "ConsentRequirmentReason", name);
  });
}

// A refusal sends no event.
void MarketingSDK::GDPRController_OnGDPRConsentPanelClosed(bool accepted) {
  if (accepted) SendConsentEvent([this] { _analyticsManager->LogGenericEvent("UserAcceptedConsent"); });
}

void MarketingSDK::AppTrackingManager_OnConversionValueUpdated() {
  const AppTrackingManager& t = *_appTrackingManager;
  SDKLog::Info("Sending conversion value params as user property to analytics with the value : " +
                   std::to_string(t.ConversionValueInt()),
               "AppTrackingManager_OnConversionValueUpdated");
  _analyticsManager->SetUserProperty("ConversionValue", std::to_string(t.ConversionValueInt()));
  _analyticsManager->SetUserProperty("ConversionBannerCount", std::to_string(t.ShownBannerCount()));
  _analyticsManager->SetUserProperty("ConversionInterstitialCount", std::to_string(t.ShownInterstitialCount()));
  _analyticsManager->SetUserProperty("ConversionRewardedCount", std::to_string(t.ShownRewardedCount()));
}

// With "A" stored and "B" received, it logs Experiment_B, sets the property and stores "B"; later
// runs with "B" stay silent. In the first session the comparison doesn't matter, and each call
// sends again.
void MarketingSDK::RemoteConfig_OnLoadingCompleted() {
  _adManager->SetInterstitialCooldown(static_cast<float>(MarketingSDKRemoteConfigs::InterstitialCooldown));
  const std::string id = MarketingSDKRemoteConfigs::ExperimentID;
  if (LastExperimentID() != id || IsFirstSession()) {
    _analyticsManager->LogGenericEvent("Experiment_" + id);
    _analyticsManager->SetUserProperty("ExperimentID", id);
    engine::PlayerPrefs::SetString(LastExperimentIDDataKey, id);
  }
}

}  // namespace Quorvel::MarketingSDK::Core
