#pragma once
// SDKPlatformSetBase: a consistent set of platform type names, for tools
// that fill the settings' type-name fields. No run-time code creates one.

#include <string>
#include <vector>

namespace Quorvel::MarketingSDK::Core {

class SDKPlatformSetBase {
 public:
  virtual ~SDKPlatformSetBase() = default;
  virtual std::vector<std::string> GetAnalyticsPlatformTypeNames() const = 0;
  virtual std::string GetAdsPlatformTypeName() const = 0;
  virtual std::string GetAppTrackingPlatformTypeName() const = 0;
  virtual std::string GetRemoteConfigPlatformTypeName() const = 0;
};

}  // namespace Quorvel::MarketingSDK::Core
