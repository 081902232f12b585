/*
 * Runs the settings popup through its canvas group and the global game manager. Awake connects the
 * controls, Show copies the current settings into the toggles and then makes the popup visible,
 * and the toggle handlers write changes back. The _isShown flag separates the two directions: a
 * change made while it is false is not written back.
 */
#include "game/ui/settings_popup.h"

#include "game/core/game_audio.h"
#include "game/core/game_manager.h"
#include "libs/marketing_sdk/core/marketing_sdk.h"
#include "platform/core/game_object.h"
#include "platform/reflect/type_builder.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/toggle.h"

using namespace engine;
using Quorvel::MarketingSDK::Core::MarketingSDK;

// Found on first use and cached, so Show and Hide work before Awake has run. Inside this class the
// plain name CanvasGroup means this method, hence the engine:: in front of the type.
engine::CanvasGroup* SettingsPopup::CanvasGroup() {
  if (!_canvasGroup) _canvasGroup = Ref<engine::CanvasGroup>(GetComponent<engine::CanvasGroup>());
  return _canvasGroup.Get();
}

void SettingsPopup::Awake() {
  if (Button* b = closeButton.Get()) b->onClick.Subscribe(*this, [this] { CloseButtonClicked(); });
  if (Button* b = termsOfUseButton.Get()) b->onClick.Subscribe(*this, [this] { TermsOfUseButtonClicked(); });
  if (Button* b = privacyPolicyButton.Get()) b->onClick.Subscribe(*this, [this] { PrivacyPolicyButtonClicked(); });
  if (Toggle* t = vibrationToggle.Get())
    t->onValueChanged.Subscribe(*this, [this](bool value) { VibrationToggleValueChanged(value); });
  if (Toggle* t = soundToggle.Get())
    t->onValueChanged.Subscribe(*this, [this](bool value) { SoundToggleValueChanged(value); });
}

void SettingsPopup::Show() {
  // Settings can change while the popup is hidden, so the toggles are refreshed on each Show.
  // Without a game manager they keep their last state.
  if (Toggle* t = vibrationToggle.Get(); t && GameManager::Instance())
    t->SetIsOn(GameManager::Instance()->IsVibrationEnabled());
  if (Toggle* t = soundToggle.Get(); t && GameManager::Instance()) t->SetIsOn(GameManager::Instance()->IsSoundEnabled());
  if (engine::CanvasGroup* group = CanvasGroup()) {
    group->SetAlpha(1);
    group->SetInteractable(true);
    group->SetBlocksRaycasts(true);
  }
  // Set after the toggles are refreshed: when the popup opens from hidden, a change event raised
  // by SetIsOn above still finds false here and is dropped by the handlers.
  _isShown = true;
}

void SettingsPopup::Hide() {
  // The object stays active, so all three properties are switched: alpha alone would make the
  // popup invisible but leave it interactive.
  if (engine::CanvasGroup* group = CanvasGroup()) {
    group->SetAlpha(0);
    group->SetInteractable(false);
    group->SetBlocksRaycasts(false);
  }
  _isShown = false;
}

void SettingsPopup::CloseButtonClicked() {
  GameAudio::Play(GameAudio::Tap);
  Hide();
}

void SettingsPopup::TermsOfUseButtonClicked() {
  GameAudio::Play(GameAudio::Tap);
  // With no GDPR controller the click plays the tap and opens nothing.
  if (auto* gdpr = MarketingSDK::GDPRController()) gdpr->OpenTermsOfUsePage();
}

void SettingsPopup::PrivacyPolicyButtonClicked() {
  GameAudio::Play(GameAudio::Tap);
  if (auto* gdpr = MarketingSDK::GDPRController()) gdpr->OpenPrivacyPolicyPage();
}

void SettingsPopup::VibrationToggleValueChanged(bool value) {
  // Drops changes that come from Show itself; a switch made by the player arrives with the popup
  // shown and passes.
  if (!_isShown) return;
  if (GameManager* manager = GameManager::Instance()) manager->SetIsVibrationEnabled(value);
  GameAudio::Play(GameAudio::Tap);
}

// Unmuting first, so the tap of switching sound on is heard.
void SettingsPopup::SoundToggleValueChanged(bool value) {
  if (!_isShown) return;
  if (GameManager* manager = GameManager::Instance()) manager->SetIsSoundEnabled(value);
  GameAudio::Play(GameAudio::Tap);
}

QUORVEL_TYPE(SettingsPopup, "SettingsPopup") {
  QUORVEL_FIELDS(type, closeButton, termsOfUseButton, privacyPolicyButton, vibrationToggle, soundToggle);
  type.Method("Show", &SettingsPopup::Show).Method("Hide", &SettingsPopup::Hide);
}
