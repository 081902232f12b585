#pragma once
// MarketingSDK: the facade of the marketing SDK, a component on a scene
// object of the first scene that survives scene loads and owns the
// managers. The game reaches it only through the static accessors, which
// read the one registered facade (nullptr while none is registered: the
// settings asset is missing).
//
// At creation (Awake): loads the settings asset "MarketingSettings" (missing:
// one engine error, nothing is created, nothing registers), applies its log
// level, refuses a second facade (error line; the second component is
// destroyed at the end of the frame), registers, creates the managers in
// order (app tracking, ads, analytics, remote configuration), the native
// controller and the consent controller, subscribes to them and records the
// first session in the persisted store:
//   "MarketingSDK_AnalyticsFirstSessionFlag"  int 1, written once
//   "MarketingSDK_FirstSessionTime"           decimal text of yyMMddHHmm (UTC)
//   "MarketingSDK_FirstSessionDateTime"       decimal text of UTC ticks (100 ns since 0001-01-01)
//   "MarketingSDK_LastExperimentID"           text, when a changed experiment id is applied
// On its first frame (Start): the info message panel, the remote user
// properties, the managers due at SDKInitialize, then the internet check: a
// routine that looks for a reachable network once a second of game time,
// forever if need be. Once online: the consent check (gdpr_controller.h);
// with its result every manager learns whether user data may be shared
// (the stored consent status is NotRequired or Accepted) and the managers
// due at ConsentResult start (manager_base.h has the delays). A manager is
// initialised with the first-session time stored when its wait started (the
// current time if none is stored), and from then on its messages
// (OnShowUserMessage) show in the info panel.
//
// Relays, all on the main thread:
//   - ad events of a real ad platform go to app tracking (impressions,
//     interstitial clicks, missed opportunities) and to analytics; every
//     event of the placeholder ad platform is dropped. A rewarded missed
//     opportunity counts at most once per 5 s of game time.
//   - consent panel shown: event "ConsentPanelShown" with the parameter
//     "ConsentRequirmentReason" = the reason's name; accepted: event
//     "UserAcceptedConsent". Both happen before analytics starts (it waits
//     for the consent result), so the facade holds them and sends them, in
//     order, right after the analytics manager has been initialised.
//   - conversion value updated: user properties "ConversionValue",
//     "ConversionBannerCount", "ConversionInterstitialCount",
//     "ConversionRewardedCount" (decimal text).
//   - end of loading (the game's SetLoadingCompleted): the interstitial
//     cooldown, and on a first session or a changed experiment id the event
//     "Experiment_<id>" and the user property "ExperimentID".

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "libs/marketing_sdk/core/ad_manager.h"
#include "libs/marketing_sdk/core/analytics_manager.h"
#include "libs/marketing_sdk/core/app_tracking_manager.h"
#include "libs/marketing_sdk/core/gdpr_controller.h"
#include "libs/marketing_sdk/core/info_dialog_panel.h"
#include "libs/marketing_sdk/core/marketing_sdk_remote_configs.h"
#include "libs/marketing_sdk/core/native_controller.h"
#include "libs/marketing_sdk/core/remote_config_definition_class_attribute.h"
#include "libs/marketing_sdk/core/remote_config_manager.h"
#include "libs/marketing_sdk/core/settings.h"
#include "platform/core/component.h"
#include "platform/routine/routine.h"

namespace Quorvel::MarketingSDK::Core {

class MarketingSDK : public engine::Component {
 public:
  static constexpr const char* Version = "2.0.0";
  static constexpr const char* SettingsFileName = "MarketingSettings";
  static constexpr const char* FirstSessionFlagDataKey = "MarketingSDK_AnalyticsFirstSessionFlag";
  static constexpr const char* FirstSessionTimeDataKey = "MarketingSDK_FirstSessionTime";
  static constexpr const char* FirstSessionDateTimeDataKey = "MarketingSDK_FirstSessionDateTime";
  static constexpr const char* LastExperimentIDDataKey = "MarketingSDK_LastExperimentID";
  static constexpr float RewardedMissedOpportunityWindow = 5.0f;  // seconds of game time

  static MarketingSDK* Instance();
  // The settings asset, loaded on first use and cached; nullptr when missing.
  static const Core::Settings* Settings();
  static AdManager* Ads();
  static AppTrackingManager* AppTracking();
  static AnalyticsManager* Analytics();
  static RemoteConfigManager* RemoteConfig();
  static NativeController* Native();
  static Core::GDPRController* GDPRController();

  bool IsFirstSession() const { return _isFirstSession; }
  // Stored first-session time; the current UTC time when absent or unparsable.
  UtcTicks FirstSessionDateTime() const;
  // Stored yyMMddHHmm; 0 when absent or unparsable.
  long long FirstSessionTime() const;
  bool FirstSessionFlagData() const;
  std::string LastExperimentID() const;
  bool IsConnectedToInternet() const;
  bool CanTrackRewardedMissedOpportunity() const;
  const std::vector<ManagerBase*>& allManagers() const { return _allManagers; }
  InfoDialogPanel* infoDialogPanel() const { return _infoDialogPanel.Get(); }

  // Current UTC time as ticks and as the number yyMMddHHmm.
  static UtcTicks UtcNowTicks();
  static long long YyMMddHHmm(UtcTicks ticks);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  // Forwarded to every manager in creation order.
  void OnApplicationPause(bool pause);

 private:
  void SubscribeAdRelay();
  void RecordFirstSession();
  bool ConsentAllowsDataSharing() const;
  void StartManagerInitialization(ManagerBase& manager);
  // The stored first-session time; false when absent or unparsable.
  static bool StoredFirstSessionDateTime(UtcTicks& ticks);
  engine::Routine InitializeManager(ManagerBase* manager);
  engine::Routine CheckInternetAndStartSDK();
  void OnInternetConnectionValidated();
  void GDPRController_OnConsentCheckFinished();
  void SendConsentEvent(std::function<void()> send);
  void GDPRController_OnGDPRConsentPanelShown(GDPRConsentRequirmentReason reason);
  void GDPRController_OnGDPRConsentPanelClosed(bool accepted);
  void AppTrackingManager_OnConversionValueUpdated();
  void RemoteConfig_OnLoadingCompleted();

  bool _isFirstSession = false;
  std::unique_ptr<AdManager> _adManager;
  std::unique_ptr<AppTrackingManager> _appTrackingManager;
  std::unique_ptr<AnalyticsManager> _analyticsManager;
  std::unique_ptr<RemoteConfigManager> _remoteConfigManager;
  std::unique_ptr<NativeController> _nativeController;
  std::unique_ptr<Core::GDPRController> _gdprController;
  std::vector<ManagerBase*> _allManagers;  // creation order
  std::vector<bool> _initialized;          // per manager of _allManagers: Initialize was called
  engine::Ref<InfoDialogPanel> _infoDialogPanel;
  bool _analyticsStarted = false;                          // the analytics manager was initialised
  std::vector<std::function<void()>> _heldConsentEvents;  // until then
  float _lastRewardedMissedOpportunityTime = -999;  // seconds of game time
};

}  // namespace Quorvel::MarketingSDK::Core
