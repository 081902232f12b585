#include "libs/marketing_sdk/core/gdpr_controller.h"

#include "libs/marketing_sdk/core/settings.h"
#include "platform/services/web.h"

namespace Quorvel::MarketingSDK::Core {

void GDPRController::OpenTermsOfUsePage() {
  if (_settings && !_settings->sdkConfigs.TermsOfUseURL.empty()) engine::OpenURL(_settings->sdkConfigs.TermsOfUseURL);
}

void GDPRController::OpenPrivacyPolicyPage() {
  if (_settings && !_settings->sdkConfigs.PrivacyPolicyURL.empty())
    engine::OpenURL(_settings->sdkConfigs.PrivacyPolicyURL);
}

}  // namespace Quorvel::MarketingSDK::Core
