#include "libs/marketing_sdk/core/marketing_sdk.h"

#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/services/resources.h"
#include "platform/tween/delayed_call.h"

namespace Quorvel::MarketingSDK::Core {
namespace {
engine::Ref<MarketingSDK> g_instance;
}

MarketingSDK* MarketingSDK::Instance() { return g_instance.Get(); }
AdManager* MarketingSDK::Ads() { return g_instance ? g_instance->_ads.get() : nullptr; }
RemoteConfigManager* MarketingSDK::RemoteConfig() { return g_instance ? g_instance->_remoteConfig.get() : nullptr; }
Core::GDPRController* MarketingSDK::GDPRController() { return g_instance ? g_instance->_gdpr.get() : nullptr; }

void MarketingSDK::Awake() {
  if (g_instance && g_instance.Get() != this) {
    // One facade per run: a second one (a reloaded first scene) goes away.
    engine::Destroy(gameObject());
    return;
  }
  g_instance = engine::Ref<MarketingSDK>(this);
  if (!gameObject().parent()) engine::SceneManager::DontDestroyOnLoad(gameObject());
  _settings = engine::Resources::Load<Settings>("MarketingSettings");
  if (!_settings) {
    SDKLog::Error("MarketingSettings asset not found; using the code defaults.", "Awake");
    _defaultSettings = std::make_unique<Settings>();
    _settings = _defaultSettings.get();
  }
  SDKLog::SetLogLevel(_settings->logLevel);
  _ads = std::make_unique<AdManager>(_settings);
  _remoteConfig = std::make_unique<RemoteConfigManager>();
  _gdpr = std::make_unique<Core::GDPRController>(_settings);
  _remoteConfig->OnLoadingCompleted.Subscribe(*this, [this] { RemoteConfig_OnLoadingCompleted(); });
}

void MarketingSDK::Start() {
  if (g_instance.Get() != this) return;
  _ads->Initialize();
  engine::tween::DelayedCall(*this, remoteFetchDelay, [this] { _remoteConfig->Fetch(); });
}

void MarketingSDK::OnDestroy() {
  if (g_instance.Get() == this) g_instance.Reset();
}

void MarketingSDK::RemoteConfig_OnLoadingCompleted() {
  _ads->SetInterstitialCooldown(static_cast<float>(MarketingSDKRemoteConfigs::InterstitialCooldown));
}

}  // namespace Quorvel::MarketingSDK::Core
