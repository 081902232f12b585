#pragma once
// The SDK's own remote values (a remote-value class, see
// remote_config_definition_class_attribute.h). The facade applies
// InterstitialCooldown and ExperimentID when the game reports the end of
// loading; the factor tables serve the conversion value (entry i is added
// for the (i+1)-th shown ad of the format, the last entry repeats).

#include <string>
#include <vector>

namespace Quorvel::MarketingSDK::Core {

struct MarketingSDKRemoteConfigs {
  static inline int InterstitialCooldown = 30;  // seconds
  static inline std::string ExperimentID;       // "" = no experiment
  static inline std::vector<float> BannerConversionValueFactors = {
      0.2f, 0.15f, 0.1f, 0.09f, 0.08f, 0.07f, 0.07f, 0.06f, 0.05f, 0.05f, 0.04f,
      0.04f, 0.03f, 0.03f, 0.03f, 0.03f, 0.02f, 0.02f, 0.02f, 0.02f, 0.02f, 0.01f};
  static inline std::vector<float> InterstitialConversionValueFactors = {
      3.0f, 2.85f, 2.71f, 2.57f, 2.44f, 2.32f, 2.21f, 2.1f, 1.99f, 1.89f, 1.8f,
      1.71f, 1.62f, 1.54f, 1.46f, 1.39f, 1.32f, 1.25f, 1.19f, 1.13f, 1.08f, 1.02f};
  static inline std::vector<float> RewardedConversionValueFactors = {
      3.5f, 3.33f, 3.16f, 3.0f, 2.85f, 2.71f, 2.57f, 2.44f, 2.32f, 2.21f, 2.1f, 1.99f, 1.89f,
      1.8f, 1.71f, 1.62f, 1.54f, 1.46f, 1.39f, 1.32f, 1.25f, 1.19f, 1.13f, 1.08f, 1.02f};
};

}  // namespace Quorvel::MarketingSDK::Core
