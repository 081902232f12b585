#pragma once
// RemoteConfigManager: remote values (remote_config_platform_base.h) and
// the end-of-loading signal. Schedule: initialised 1 s of game time after
// the facade's first frame.
//
// Loading watch: from its creation the manager waits 10 s of game time; if
// the game has not called SetLoadingCompleted by then, one error line
// "Loading completed flag not set for Remote Config Manager!". A later
// call still works.
//
// IsLoadingCompleted is process-wide and stays true once set; a new
// manager (one per run; tests build several) starts it over at false.

#include <memory>

#include "libs/marketing_sdk/core/manager_base.h"
#include "libs/marketing_sdk/core/remote_config_platform_base.h"
#include "platform/core/event.h"

namespace Quorvel::MarketingSDK::Core {

class RemoteConfigManager : public ManagerBase {
 public:
  static constexpr const char* DummyPlatformTypeName =
      "Quorvel.MarketingSDK.Dummy.RemoteConfig.DummyRemoteConfigPlatform";
  static constexpr float LoadingWatchSeconds = 10.0f;

  RemoteConfigManager(engine::Component& monoHandler, const Core::Settings& settings);
  ~RemoteConfigManager() override;

  bool IsInitialized() const { return _platform->IsInitialized(); }
  // True once the platform reported fetched values; false before it was
  // initialised.
  bool IsRemoteFetched() const { return _platform->IsRemoteFetched(); }
  static bool IsLoadingCompleted() { return s_isLoadingCompleted; }
  RemoteConfigPlatformBase& remoteConfigPlatform() const { return *_platform; }

  // Called by the game when its loading screen ends (again: the event is
  // raised again).
  void SetLoadingCompleted();
  void SetUserProperties(bool isFirstSession, long long firstSessionTime, const std::string& lastExperimentID);

  void Initialize(bool dataSharable, bool isFirstSession, UtcTicks firstSessionTime) override;
  void OnDataSharableChanged(bool dataSharable) override;

  engine::Event<> OnLoadingCompleted;

 private:
  void RemoteConfigPlatform_OnRemoteFetched();

  std::unique_ptr<RemoteConfigPlatformBase> _platform;
  static inline bool s_isLoadingCompleted = false;
};

}  // namespace Quorvel::MarketingSDK::Core
