#pragma once
// RemoteConfigManager: fetched remote values and the end-of-loading signal.
// With the placeholder platform the values count as fetched once the
// facade's fetch, one second after start-up, has run.

#include "platform/core/event.h"

namespace Quorvel::MarketingSDK::Core {

class RemoteConfigManager {
 public:
  static constexpr const char* DummyPlatformTypeName =
      "Quorvel.MarketingSDK.Dummy.RemoteConfig.DummyRemoteConfigPlatform";

  // True once the platform reported fetched values.
  bool IsRemoteFetched() const { return _isRemoteFetched; }
  bool IsLoadingCompleted() const { return _isLoadingCompleted; }

  // The placeholder platform answers at once with no values.
  void Fetch();
  // Called once by the game when its loading screen ends.
  void SetLoadingCompleted();

  engine::Event<> OnRemoteFetched;
  engine::Event<> OnLoadingCompleted;

 private:
  bool _isRemoteFetched = false;
  bool _isLoadingCompleted = false;
};

}  // namespace Quorvel::MarketingSDK::Core
