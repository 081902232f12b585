#include "libs/marketing_sdk/core/gdpr_controller.h"

#include "libs/marketing_sdk/core/settings.h"
#include "platform/services/player_prefs.h"
#include "platform/services/web.h"

namespace Quorvel::MarketingSDK::Core {

const char* ConsentStatusName(ConsentStatus status) {
  switch (status) {
    case ConsentStatus::None: return "None";
    case ConsentStatus::Rejected: return "Rejected";
    case ConsentStatus::Accepted: return "Accepted";
    case ConsentStatus::NotRequired: return "NotRequired";
  }
  return "None";
}

ConsentStatus GDPRController::GDPRConsentStatus() const {
  if (_settings && _settings->DiscardConsentPanel) return ConsentStatus::Accepted;
  const int stored = engine::PlayerPrefs::GetInt(ConsentStatusPrefsKey, 0);
  if (stored >= 1 && stored <= 3) return static_cast<ConsentStatus>(stored);
  return _sessionStatus;
}

void GDPRController::StartConsentCheck() {
  if (GDPRConsentStatus() == ConsentStatus::None) _sessionStatus = ConsentStatus::NotRequired;
  OnConsentCheckFinished.Invoke();
}

void GDPRController::OpenTermsOfUsePage() {
  if (_settings && !_settings->sdkConfigs.TermsOfUseURL.empty()) engine::OpenURL(_settings->sdkConfigs.TermsOfUseURL);
}

void GDPRController::OpenPrivacyPolicyPage() {
  if (_settings && !_settings->sdkConfigs.PrivacyPolicyURL.empty())
    engine::OpenURL(_settings->sdkConfigs.PrivacyPolicyURL);
}

}  // namespace Quorvel::MarketingSDK::Core
