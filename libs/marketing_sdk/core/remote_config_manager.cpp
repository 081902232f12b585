/*
 * Connects the game's loading signal and the SDK's schedule to one remote-config platform, which
 * the manager creates by type name and owns. The constructor resets the shared loading flag,
 * creates the platform, subscribes to its fetch event and starts the loading watch. Later calls
 * are mostly handed on to the platform, while the fetch result comes back through the event and is
 * only logged here.
 */
#include "libs/marketing_sdk/core/remote_config_manager.h"

#include <cassert>

#include "libs/marketing_sdk/core/generic_utilities.h"
#include "libs/marketing_sdk/core/sdk_log.h"
#include "libs/marketing_sdk/core/settings.h"
#include "platform/tween/delayed_call.h"

namespace Quorvel::MarketingSDK::Core {

RemoteConfigManager::RemoteConfigManager(engine::Component& monoHandler, const Core::Settings& settings)
    : ManagerBase(monoHandler, settings) {
  InitializeTime = ManagerInitializeTime::SDKInitialize;
  InitializeDelay = 1.0f;
  // The flag is static, so a value left by an earlier manager would otherwise silence the watch
  // started below.
  s_isLoadingCompleted = false;
  _platform = GenericUtilities::CreateInstanceFromTypeName<RemoteConfigPlatformBase>(
      settings.RemoteConfigPlatformTypeName, DummyPlatformTypeName, monoHandler, settings);
  assert(_platform && "RemoteConfigManager: no remote-config platform could be created (link the placeholder module)");
  // Capturing this holds because the manager owns the platform, and with it the event that stores
  // the handler.
  _platform->OnRemoteFetched.Subscribe([this] { RemoteConfigPlatform_OnRemoteFetched(); });
  SDKLog::Info("Remote Config Manager created.", ".ctor");
  // The callback captures nothing and reads only the static flag, so it does not depend on this
  // manager still existing when it runs.
  engine::tween::DelayedCall(monoHandler, LoadingWatchSeconds, [] {
    if (!s_isLoadingCompleted)
      SDKLog::Error("Loading completed flag not set for Remote Config Manager!", "LoadingCompletedCheck");
  });
}

RemoteConfigManager::~RemoteConfigManager() = default;

void RemoteConfigManager::Initialize(bool dataSharable, bool, UtcTicks) {
  SDKLog::Info("Initializing Remote Config Manager.", "Initialize");
  _platform->Initialize(dataSharable);
}

void RemoteConfigManager::OnDataSharableChanged(bool dataSharable) {
  // A change that arrives before the platform is initialised is dropped here, not stored; the
  // platform gets its first value through Initialize.
  if (_platform->IsInitialized()) _platform->DataSharableChanged(dataSharable);
}

void RemoteConfigManager::RemoteConfigPlatform_OnRemoteFetched() {
  // RemoteFetched sets the flag before raising the event, so this error means that a platform
  // raised OnRemoteFetched directly.
  if (!_platform->IsRemoteFetched())
    SDKLog::Error("IsRemoteFecthed must be true after OnRemoteFetched event.", "RemoteConfigPlatform_OnRemoteFetched");
  SDKLog::Info("Remote config fetched.", "RemoteConfigPlatform_OnRemoteFetched");
}

void RemoteConfigManager::SetLoadingCompleted() {
  // Both flags are set before the event is raised, so a listener that asks either the manager or
  // the platform already sees loading as completed.
  s_isLoadingCompleted = true;
  _platform->SetLoadingCompleted();
  OnLoadingCompleted.Invoke();
}

void RemoteConfigManager::SetUserProperties(bool isFirstSession, long long firstSessionTime,
                                            const std::string& lastExperimentID) {
  _platform->SetUserProperties(isFirstSession, firstSessionTime, lastExperimentID);
}

}  // namespace Quorvel::MarketingSDK::Core
