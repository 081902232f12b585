#pragma once
// DummyRemoteConfigPlatform: the placeholder remote-configuration platform.
// Initialising it reports values as fetched in the same call and changes
// nothing, so every remote value keeps its default.

#include "libs/marketing_sdk/core/remote_config_platform_base.h"

namespace Quorvel::MarketingSDK::Dummy {

class DummyRemoteConfigPlatform : public Core::RemoteConfigPlatformBase {
 public:
  using RemoteConfigPlatformBase::RemoteConfigPlatformBase;

  void Initialize(bool) override {
    InitializeFinished();
    RemoteFetched();
  }
  void DataSharableChanged(bool) override {}
};

}  // namespace Quorvel::MarketingSDK::Dummy
