#include "libs/marketing_sdk/core/remote_config_manager.h"

#include "libs/marketing_sdk/core/sdk_log.h"

namespace Quorvel::MarketingSDK::Core {

void RemoteConfigManager::Fetch() {
  _isRemoteFetched = true;
  SDKLog::Info("Remote config fetched.", "Fetch");
  OnRemoteFetched.Invoke();
}

void RemoteConfigManager::SetLoadingCompleted() {
  _isLoadingCompleted = true;
  OnLoadingCompleted.Invoke();
}

}  // namespace Quorvel::MarketingSDK::Core
