/*
 * Decides whether user data may be shared, and asks the user when the answer is not known.
 * StartConsentCheck ends early on a known status; otherwise it sends a geolocation request, and a
 * routine waits for the answer and either stores NotRequired or opens the consent panel. The
 * panel's answer is stored, and where tracking permission applies the flow goes on through the
 * pre-inform panel to the native dialog. These paths end in OnConsentCheckFinished, so listeners
 * should read FinalConsentStatus there. The status comes from the stored preference first and from
 * _sessionStatus, which lasts for this run only, second.
 */
#include "libs/marketing_sdk/core/gdpr_controller.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "libs/marketing_sdk/core/app_tracking_manager.h"
#include "libs/marketing_sdk/core/att_pre_inform_panel.h"
#include "libs/marketing_sdk/core/privacy_policy_panel.h"
#include "libs/marketing_sdk/core/sdk_log.h"
#include "libs/marketing_sdk/core/settings.h"
#include "platform/core/application.h"
#include "platform/core/game_object.h"
#include "platform/routine/routine_scheduler.h"
#include "platform/routine/wait_instruction.h"
#include "platform/services/player_prefs.h"
#include "platform/services/web.h"

namespace Quorvel::MarketingSDK::Core {

// The switch has no default, so a compiler can warn when an enumerator is added; the last return
// serves a value outside the enum, such as one cast from an int.
const char* ConsentStatusName(ConsentStatus status) {
  switch (status) {
    case ConsentStatus::None: return "None";
    case ConsentStatus::Rejected: return "Rejected";
    case ConsentStatus::Accepted: return "Accepted";
    case ConsentStatus::NotRequired: return "NotRequired";
  }
  return "None";
}

const char* GDPRConsentRequirmentReasonName(GDPRConsentRequirmentReason reason) {
  switch (reason) {
    case GDPRConsentRequirmentReason::NetworkError: return "NetworkError";
    case GDPRConsentRequirmentReason::GeoDataJsonError: return "GeoDataJsonError";
    case GDPRConsentRequirmentReason::UserCountryObligation: return "UserCountryObligation";
  }
  return "NetworkError";
}

// Parsing runs with exceptions off, so malformed text comes back as a discarded value instead of a
// throw. For example, {"countryCode":"DE"} gives DE, an empty body sets `parseError`, and [1]
// gives nullopt with `parseError` false because it is valid JSON but no object.
std::optional<GeoData> ReadGeoData(std::string_view body, bool* parseError) {
  if (parseError) *parseError = false;
  const nlohmann::json root = nlohmann::json::parse(body.begin(), body.end(), nullptr, false);
  if (root.is_discarded()) {
    if (parseError) *parseError = true;
    return std::nullopt;
  }
  if (!root.is_object()) return std::nullopt;
  const auto code = root.find("countryCode");
  if (code == root.end() || !code->is_string() || code->get_ref<const std::string&>().empty()) return std::nullopt;
  return GeoData{code->get<std::string>()};
}

bool GDPRController::IsConsentCountry(std::string_view countryCode) {
  // Comparing a string_view with a C string compares the characters, not the pointers, so "DE"
  // matches and "de" does not.
  return std::any_of(EUCountryList.begin(), EUCountryList.end(),
                     [&](const char* listed) { return countryCode == listed; });
}

// The settings, the tracking manager and the component are held by reference and must outlive this
// object. The prefab references are taken once here, while the address and limits are read from
// the settings at each check.
GDPRController::GDPRController(engine::Component& monoHandler, const Settings& settings,
                               AppTrackingManager& appTrackingManager)
    : _monoHandler(monoHandler),
      _settings(settings),
      _appTrackingManager(appTrackingManager),
      _privacyPolicyPanelPrefab(settings.PrivacyPolicyPanelPrefab),
      _attPreInformPanelPrefab(settings.ATTPreInformPanelPrefab) {
  SDKLog::Info(std::string("GDPR Controller created with saved GDPR consent status ") +
                   ConsentStatusName(GDPRConsentStatus()) + ".",
               ".ctor");
}

// The routine runs on _monoHandler, not on this object, so it may still be waiting when the
// controller goes; canceling lets it end through its Canceled test.
GDPRController::~GDPRController() { _request.Cancel(); }

const std::string& GDPRController::CheckIpUrl() const { return _settings.GeolocationURL; }

ConsentStatus GDPRController::GDPRConsentStatus() const {
  if (_settings.DiscardConsentPanel) return ConsentStatus::Accepted;
  const int stored = engine::PlayerPrefs::GetInt(ConsentStatusPrefsKey, 0);
  // Only 1 to 3 count as a decision. A missing key reads as 0, and that or a stray value such as 7
  // falls through to this run's status instead of being cast to an invalid enumerator.
  if (stored >= 1 && stored <= 3) return static_cast<ConsentStatus>(stored);
  return _sessionStatus;
}

void GDPRController::SetGDPRConsentStatus(ConsentStatus status) {
  // Written before the event, so a handler that reads the preference already finds the new value.
  engine::PlayerPrefs::SetInt(ConsentStatusPrefsKey, static_cast<int>(status));
  OnConsentStatusChanged.Invoke(status);
}

// The order of the tests matters: a refusal on either side wins before anything else is
// considered. Accepted with NotDetermined gives None, since the tracking question is still open;
// NotRequired with Authorized gives Accepted; None with Authorized stays None. With NotAvailable,
// tracking has no say and `g` passes through.
ConsentStatus GDPRController::CombineConsentStatus(ConsentStatus g, ATTStatus a) {
  if (g == ConsentStatus::Rejected) return ConsentStatus::Rejected;
  if (a == ATTStatus::Denied || a == ATTStatus::Restricted) return ConsentStatus::Rejected;
  if (a == ATTStatus::NotDetermined) return ConsentStatus::None;
  if (a == ATTStatus::Authorized)
    return g == ConsentStatus::NotRequired || g == ConsentStatus::Accepted ? ConsentStatus::Accepted
                                                                          : ConsentStatus::None;
  return g;  // NotAvailable
}

ConsentStatus GDPRController::FinalConsentStatus() const {
  return CombineConsentStatus(GDPRConsentStatus(), ATTConsentStatus);
}

bool GDPRController::IsIOS145OrNewer() { return false; }  // the engine reports no OS version

bool GDPRController::ATTConsentRequired() const {
  return engine::Application::platform() == engine::RuntimePlatform::IPhonePlayer && IsIOS145OrNewer();
}

void GDPRController::StartConsentCheck() {
  // Refreshed first because FinalConsentStatus below reads it.
  ATTConsentStatus = ATTConsentRequired() ? _appTrackingManager.GetATTStatus() : ATTStatus::NotAvailable;
  if (FinalConsentStatus() != ConsentStatus::None) {
    OnConsentCheckFinished.Invoke();
    return;
  }
  // A consent status that is set while the final one is None means ATTConsentStatus is
  // NotDetermined, as no other pair combines to that.
  if (GDPRConsentStatus() != ConsentStatus::None) {
    // Only the tracking permission is missing.
    ATTConsentDialogResultRequired(true);
    return;
  }
  const std::string& url = CheckIpUrl();
  if (url.empty()) {
    SDKLog::Warning("No geolocation address is set; consent counts as not required for this run.",
                    "StartConsentCheck");
    // Later checks in this run end at the first test above, while the next launch, finding nothing
    // stored, looks at the address again.
    _sessionStatus = ConsentStatus::NotRequired;
    OnConsentCheckFinished.Invoke();
    return;
  }
  // Returns without raising the finished event; the routine already waiting on that request
  // carries the check on.
  if (_request.valid() && !_request.IsDone()) return;  // a check is already running
  engine::HttpRequest request;
  request.url = url;
  // Keeps the timeout at 0.1 s or more, and the connection limit within it: a timeout of 3 gives 3
  // for both, 20 gives 20 and 5.
  request.timeout = std::max(0.1f, _settings.GeolocationTimeout);
  request.connectTimeout = std::min(5.0f, request.timeout);
  // The negative case is cut to 0 before the cast, as a negative int would wrap to a huge size_t
  // and lift the limit.
  request.maxBytes = static_cast<std::size_t>(std::max(0, _settings.GeolocationMaxBytes));
  _request = engine::Http::Current().Get(request);
  engine::StartRoutine(_monoHandler, ConsentCheckRoutine(_request));
}

// The handle is taken by value so that it lives in the coroutine's frame across the waits; a
// reference to _request could see a later check's handle.
engine::Routine GDPRController::ConsentCheckRoutine(engine::HttpGetHandle request) {
  constexpr const char* tag = "ConsentCheckRoutine";
  while (!request.IsDone()) co_await engine::NextFrame{};
  const engine::HttpResult& result = request.result();
  // Must stay ahead of any use of a member, because the destructor cancels the request and the
  // controller may be gone by now.
  if (result.error == engine::HttpError::Canceled) co_return;
  // A check started again while the panel was open: the user has answered meanwhile.
  if (GDPRConsentStatus() != ConsentStatus::None) co_return;
  // Tested before the general failure below, so an oversized answer is reported as bad data and
  // not as a network error.
  if (result.error == engine::HttpError::TooLarge) {
    SDKLog::Error("Geo location check json could not be parsed! Forcing GDPR consent panel!", tag);
    GDPRConsentResultRequired(GDPRConsentRequirmentReason::GeoDataJsonError);
    co_return;
  }
  if (!result.ok()) {
    SDKLog::Error(result.errorText.empty() ? engine::HttpErrorName(result.error) : result.errorText, tag);
    GDPRConsentResultRequired(GDPRConsentRequirmentReason::NetworkError);
    co_return;
  }
  bool parseError = false;
  const std::optional<GeoData> geo = ReadGeoData(result.body, &parseError);
  if (parseError) SDKLog::Error("Geo location check json could not be parsed! Forcing GDPR consent panel!", tag);
  // Covers valid JSON without a usable country code too, which opens the panel without the parse
  // error line above.
  if (!geo) {
    GDPRConsentResultRequired(GDPRConsentRequirmentReason::GeoDataJsonError);
    co_return;
  }
  if (IsConsentCountry(geo->countryCode)) {
    GDPRConsentResultRequired(GDPRConsentRequirmentReason::UserCountryObligation);
    co_return;
  }
  SetGDPRConsentStatus(ConsentStatus::NotRequired);
  // NotRequired with NotDetermined still combines to None, so the tracking question comes first
  // and NativeATTDialogResult raises the finished event instead.
  if (ATTConsentRequired() && ATTConsentStatus == ATTStatus::NotDetermined) {
    ATTConsentDialogResultRequired(true);
    co_return;
  }
  OnConsentCheckFinished.Invoke();
}

void GDPRController::GDPRConsentResultRequired(GDPRConsentRequirmentReason reason) {
  if (_privacyPolicyPanelInstance) return;
  PrivacyPolicyPanel* prefab = _privacyPolicyPanelPrefab.Get();
  engine::GameObject* object = prefab ? engine::Instantiate(prefab->gameObject(), &_monoHandler.transform()) : nullptr;
  PrivacyPolicyPanel* panel = object ? object->GetComponent<PrivacyPolicyPanel>() : nullptr;
  if (!panel) {
    // Without a panel nobody can answer: the check ends undecided and shares nothing.
    SDKLog::Error("The settings have no PrivacyPolicyPanelPrefab; consent cannot be asked and no data is shared.",
                  "GDPRConsentResultRequired");
    // Kept in memory only: storing it would turn a missing prefab into the user's lasting answer,
    // and the next launch could not ask.
    _sessionStatus = ConsentStatus::Rejected;
    OnConsentCheckFinished.Invoke();
    return;
  }
  // Set before OnGDPRConsentPanelShown is raised, so its handlers can reach the panel through
  // privacyPolicyPanelInstance().
  _privacyPolicyPanelInstance = engine::Ref<PrivacyPolicyPanel>(panel);
  panel->OnPanelClosed.Subscribe([this](bool accepted) { PrivacyPolicyPanel_OnPanelClosed(accepted); });
  panel->OnTermsOfUseRequested.Subscribe([this] { OpenTermsOfUsePage(); });
  panel->OnPrivacyPolicyRequested.Subscribe([this] { OpenPrivacyPolicyPage(); });
  OnGDPRConsentPanelShown.Invoke(reason);
  SDKLog::Info("GDPR panel created by request to ask user for consent.", "GDPRConsentResultRequired");
}

void GDPRController::PrivacyPolicyPanel_OnPanelClosed(bool accepted) {
  SDKLog::Info(std::string("GDPR panel closed with result ") + (accepted ? "True" : "False"),
               "PrivacyPolicyPanel_OnPanelClosed");
  // The answer is stored and the instance cleared before the events, so handlers see the new
  // status and no open panel.
  SetGDPRConsentStatus(accepted ? ConsentStatus::Accepted : ConsentStatus::Rejected);
  _privacyPolicyPanelInstance.Reset();
  OnGDPRConsentPanelClosed.Invoke(accepted);
  // After a refusal the tracking dialog is skipped, since CombineConsentStatus gives Rejected
  // whatever its result.
  if (accepted && ATTConsentRequired() && ATTConsentStatus == ATTStatus::NotDetermined) {
    ATTConsentDialogResultRequired(true);
    return;
  }
  OnConsentCheckFinished.Invoke();
}

void GDPRController::ATTConsentDialogResultRequired(bool showPreInform) {
  if (!showPreInform || _settings.DontShowATTPreInformPanel) {
    ATTPreInformPanel_OnPanelClosed();
    return;
  }
  if (_attPreInformPanelInstance) return;
  ATTPreInformPanel* prefab = _attPreInformPanelPrefab.Get();
  engine::GameObject* object = prefab ? engine::Instantiate(prefab->gameObject(), &_monoHandler.transform()) : nullptr;
  ATTPreInformPanel* panel = object ? object->GetComponent<ATTPreInformPanel>() : nullptr;
  if (!panel) {
    // The pre-inform panel is only an introduction, so when it cannot be built the flow goes
    // straight on to the native dialog.
    ATTPreInformPanel_OnPanelClosed();
    return;
  }
  _attPreInformPanelInstance = engine::Ref<ATTPreInformPanel>(panel);
  panel->OnPanelClosed.Subscribe([this] {
    _attPreInformPanelInstance.Reset();
    ATTPreInformPanel_OnPanelClosed();
  });
  panel->OnTermsOfUseRequested.Subscribe([this] { OpenTermsOfUsePage(); });
  panel->OnPrivacyPolicyRequested.Subscribe([this] { OpenPrivacyPolicyPage(); });
  OnATTPreInformPanelClosed.Invoke();
  SDKLog::Info("ATT Preinform panel has been shown.", "ATTConsentDialogResultRequired");
}

void GDPRController::ATTPreInformPanel_OnPanelClosed() {
  SDKLog::Info("Requesting to show native ATT dialog.", "ATTPreInformPanel_OnPanelClosed");
  _appTrackingManager.ShowATTDialogOrGetStatus([this](ATTStatus status) { NativeATTDialogResult(status); });
}

void GDPRController::NativeATTDialogResult(ATTStatus status) {
  SDKLog::Info(std::string("ATT native dialog result received as : ") + ATTStatusName(status) + ".",
               "NativeATTDialogResult");
  // Set before the event because listeners get no argument and FinalConsentStatus reads this
  // field.
  ATTConsentStatus = status;
  OnConsentCheckFinished.Invoke();
}

void GDPRController::OpenTermsOfUsePage() {
  if (!_settings.sdkConfigs.TermsOfUseURL.empty()) engine::OpenURL(_settings.sdkConfigs.TermsOfUseURL);
}

void GDPRController::OpenPrivacyPolicyPage() {
  if (!_settings.sdkConfigs.PrivacyPolicyURL.empty()) engine::OpenURL(_settings.sdkConfigs.PrivacyPolicyURL);
}

}  // namespace Quorvel::MarketingSDK::Core
