#pragma once
// GDPRController: the user's consent and the terms-of-use and privacy
// pages. The pages open in the system browser (http and https addresses
// only); an empty address does nothing.
//
// The consent check itself (geolocation, consent panel) is not built yet:
// StartConsentCheck finishes at once, inside the call. A status stored
// under "GDPRConsentStatus" (or Accepted with DiscardConsentPanel) is used
// as it is; without one the check counts as NotRequired for this run and
// stores nothing, so a later build that asks for consent still asks.

#include "platform/core/event.h"

namespace Quorvel::MarketingSDK::Core {

class Settings;

enum class ConsentStatus : int { None = 0, Rejected = 1, Accepted = 2, NotRequired = 3 };

class GDPRController {
 public:
  static constexpr const char* ConsentStatusPrefsKey = "GDPRConsentStatus";

  explicit GDPRController(const Settings* settings) : _settings(settings) {}

  // Accepted with DiscardConsentPanel; else the stored status, or the
  // status this run's check settled on, or None before any check.
  ConsentStatus GDPRConsentStatus() const;
  // The status combined with the tracking permission (not asked on this
  // target: the same as GDPRConsentStatus).
  ConsentStatus FinalConsentStatus() const { return GDPRConsentStatus(); }

  // Raises OnConsentCheckFinished (see the header comment).
  void StartConsentCheck();

  void OpenTermsOfUsePage();
  void OpenPrivacyPolicyPage();

  engine::Event<> OnConsentCheckFinished;

 private:
  const Settings* _settings;
  ConsentStatus _sessionStatus = ConsentStatus::None;
};

const char* ConsentStatusName(ConsentStatus status);

}  // namespace Quorvel::MarketingSDK::Core
