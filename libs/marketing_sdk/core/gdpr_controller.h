#pragma once
// GDPRController: the user's consent, decided once per launch, and the
// terms-of-use and privacy pages.
//
// StartConsentCheck (the facade calls it once the device is online):
//   - a decision already stored under "GDPRConsentStatus" (or
//     DiscardConsentPanel) is reused: OnConsentCheckFinished is raised
//     inside the call and nothing is requested;
//   - otherwise a routine on the facade sends one GET to
//     Settings::GeolocationURL (Settings::GeolocationTimeout for the whole
//     exchange, the connection within min(5 s, timeout),
//     Settings::GeolocationMaxBytes for the answer) and reads the answer's
//     "countryCode":
//       no answer, an HTTP error status        -> panel, NetworkError (one error line)
//       not JSON, too large, no country text   -> panel, GeoDataJsonError
//       a code of EUCountryList (exact case)   -> panel, UserCountryObligation
//       any other code                         -> NotRequired is stored, check finished
//     With no address set nothing is requested: the check finishes as
//     NotRequired for this run and stores nothing (one warning line).
//   - the consent panel (Settings::PrivacyPolicyPanelPrefab, under the
//     facade's object) waits for the user without a time limit; its answer
//     is stored as Accepted or Rejected, then OnGDPRConsentPanelClosed and
//     OnConsentCheckFinished are raised. A second requirement while it is
//     open is ignored.
//
// The app-tracking permission (ATTConsentStatus) is asked only on iOS 14.5
// and later; this engine reports no OS version, so ATTConsentRequired is
// false on every target it runs on and the final status equals the stored
// one. The tracking path is kept whole for a target that reports it.
//
// Pages open through the engine's URL opener (http and https addresses
// only); an empty address does nothing. Main thread only.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "libs/marketing_sdk/core/app_tracking_platform_base.h"
#include "libs/marketing_sdk/core/att_pre_inform_panel.h"
#include "libs/marketing_sdk/core/privacy_policy_panel.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/ref.h"
#include "platform/routine/routine.h"
#include "platform/services/http_get.h"

namespace Quorvel::MarketingSDK::Core {

class Settings;
class AppTrackingManager;

enum class ConsentStatus : int { None = 0, Rejected = 1, Accepted = 2, NotRequired = 3 };
const char* ConsentStatusName(ConsentStatus status);

enum class GDPRConsentRequirmentReason : int { NetworkError = 0, GeoDataJsonError = 1, UserCountryObligation = 2 };
const char* GDPRConsentRequirmentReasonName(GDPRConsentRequirmentReason reason);

// What the geolocation answer says; other members are ignored.
struct GeoData {
  std::string countryCode;
};
// The answer read as a JSON object; nullopt when it is not JSON at all
// (`parseError` true) or not an object, or has no text countryCode.
std::optional<GeoData> ReadGeoData(std::string_view body, bool* parseError = nullptr);

class GDPRController {
 public:
  static constexpr const char* ConsentStatusPrefsKey = "GDPRConsentStatus";
  static constexpr std::array<const char*, 28> EUCountryList = {
      "BE", "BG", "CZ", "DK", "DE", "EE", "IE", "EL", "ES", "FR", "HR", "IT", "CY", "LV",
      "LT", "LU", "HU", "MT", "NL", "AT", "PL", "PT", "RO", "SI", "SK", "FI", "SE", "UK"};
  static bool IsConsentCountry(std::string_view countryCode);

  GDPRController(engine::Component& monoHandler, const Settings& settings, AppTrackingManager& appTrackingManager);
  ~GDPRController();
  GDPRController(const GDPRController&) = delete;

  // The geolocation endpoint in use (Settings::GeolocationURL).
  const std::string& CheckIpUrl() const;

  // Accepted with DiscardConsentPanel; else the stored status; else the
  // status this run settled on without storing it (no geolocation address);
  // else None.
  ConsentStatus GDPRConsentStatus() const;
  // Stores `status` and raises OnConsentStatusChanged.
  void SetGDPRConsentStatus(ConsentStatus status);
  // The stored status combined with ATTConsentStatus.
  ConsentStatus FinalConsentStatus() const;
  static ConsentStatus CombineConsentStatus(ConsentStatus gdpr, ATTStatus att);
  bool ATTConsentRequired() const;
  static bool IsIOS145OrNewer();

  void StartConsentCheck();
  void OpenTermsOfUsePage();
  void OpenPrivacyPolicyPage();

  // The tracking path (iOS 14.5 and later).
  void ATTConsentDialogResultRequired(bool showPreInform);
  void NativeATTDialogResult(ATTStatus status);

  ATTStatus ATTConsentStatus = ATTStatus::NotAvailable;  // as last known; set at each check start
  PrivacyPolicyPanel* privacyPolicyPanelInstance() const { return _privacyPolicyPanelInstance.Get(); }
  ATTPreInformPanel* attPreInformPanelInstance() const { return _attPreInformPanelInstance.Get(); }

  engine::Event<GDPRConsentRequirmentReason> OnGDPRConsentPanelShown;  // the panel was created
  engine::Event<bool> OnGDPRConsentPanelClosed;                        // accepted
  engine::Event<> OnATTPreInformPanelClosed;                           // raised when that panel is shown
  engine::Event<ConsentStatus> OnConsentStatusChanged;                 // the stored status was written
  engine::Event<> OnConsentCheckFinished;

 private:
  engine::Routine ConsentCheckRoutine(engine::HttpGetHandle request);
  void GDPRConsentResultRequired(GDPRConsentRequirmentReason reason);
  void PrivacyPolicyPanel_OnPanelClosed(bool accepted);
  void ATTPreInformPanel_OnPanelClosed();

  engine::Component& _monoHandler;
  const Settings& _settings;
  AppTrackingManager& _appTrackingManager;
  engine::Ref<PrivacyPolicyPanel> _privacyPolicyPanelPrefab;
  engine::Ref<ATTPreInformPanel> _attPreInformPanelPrefab;
  engine::Ref<PrivacyPolicyPanel> _privacyPolicyPanelInstance;
  engine::Ref<ATTPreInformPanel> _attPreInformPanelInstance;
  engine::HttpGetHandle _request;
  ConsentStatus _sessionStatus = ConsentStatus::None;
};

}  // namespace Quorvel::MarketingSDK::Core
