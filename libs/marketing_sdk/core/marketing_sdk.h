#pragma once
// MarketingSDK: the facade of the marketing SDK, a component on a scene
// object of the first scene that survives scene loads and owns the
// managers. The game reaches it only through the static accessors, which
// read the one registered facade (nullptr while none is registered).
//
// Start-up: at creation the facade registers, loads "MarketingSettings"
// (code defaults when the asset is missing, with an error line), applies
// its log level and creates the managers; remote configuration is fetched
// one second of game time later; ads start on the first frame.

#include <memory>

#include "libs/marketing_sdk/core/ad_manager.h"
#include "libs/marketing_sdk/core/gdpr_controller.h"
#include "libs/marketing_sdk/core/remote_config_manager.h"
#include "libs/marketing_sdk/core/settings.h"
#include "platform/core/component.h"

namespace Quorvel::MarketingSDK::Core {

// Marks a class whose public static fields are remote values.
struct RemoteConfigDefinitionClassAttribute {};

// The SDK's own remote values.
struct MarketingSDKRemoteConfigs {
  static inline int InterstitialCooldown = 30;  // seconds
};

class MarketingSDK : public engine::Component {
 public:
  static MarketingSDK* Instance();
  static AdManager* Ads();
  static RemoteConfigManager* RemoteConfig();
  static Core::GDPRController* GDPRController();

  float remoteFetchDelay = 1.0f;  // seconds of game time after start-up

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  const Settings& settings() const { return *_settings; }

 private:
  void RemoteConfig_OnLoadingCompleted();

  const Settings* _settings = nullptr;
  std::unique_ptr<Settings> _defaultSettings;
  std::unique_ptr<AdManager> _ads;
  std::unique_ptr<RemoteConfigManager> _remoteConfig;
  std::unique_ptr<Core::GDPRController> _gdpr;
};

}  // namespace Quorvel::MarketingSDK::Core
