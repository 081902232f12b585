/*
 * Runs a consent panel: the accept button is usable only while all consent toggles are on, and the
 * answer goes out once through OnPanelClosed before the panel destroys itself. Link buttons are
 * passed on as events.
 */
#include "libs/marketing_sdk/core/privacy_policy_panel.h"

#include "platform/core/application.h"
#include "platform/core/game_object.h"
#include "platform/reflect/type_builder.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"

namespace Quorvel::MarketingSDK::Core {

void PrivacyPolicyPanel::Awake() {
  if (engine::Text* title = gameTitleText.Get()) title->SetText(engine::Application::productName());
  if (engine::Button* b = rejectButton.Get()) b->onClick.Subscribe(*this, [this] { RejectButton_OnClick(); });
  if (engine::Button* b = acceptButton.Get()) b->onClick.Subscribe(*this, [this] { AcceptButton_OnClick(); });
  if (engine::Button* b = termsOfUseButton.Get()) b->onClick.Subscribe(*this, [this] { OnTermsOfUseRequested.Invoke(); });
  if (engine::Button* b = privacyPolicyButton.Get())
    b->onClick.Subscribe(*this, [this] { OnPrivacyPolicyRequested.Invoke(); });
  for (const auto& ref : consentToggles) {
    if (engine::Toggle* toggle = ref.Get()) {
      // Set without notification, before subscribing; with all toggles on, the accept button can
      // be enabled directly below.
      toggle->SetIsOnWithoutNotify(true);
      toggle->onValueChanged.Subscribe(*this, [this](bool) { RefreshAcceptButton(); });
    }
  }
  if (engine::Button* b = acceptButton.Get()) b->SetInteractable(true);
}

// Unset references are skipped and an empty list counts as all on, so accepting is then possible.
bool PrivacyPolicyPanel::AllTogglesOn() const {
  for (const auto& ref : consentToggles)
    if (const engine::Toggle* toggle = ref.Get(); toggle && !toggle->isOn()) return false;
  return true;
}

void PrivacyPolicyPanel::RefreshAcceptButton() {
  if (engine::Button* b = acceptButton.Get()) b->SetInteractable(AllTogglesOn());
}

void PrivacyPolicyPanel::AcceptButton_OnClick() {
  // Checked again here, so acceptance doesn't rest on the button's state alone.
  if (!AllTogglesOn()) return;
  Close(true);
}

void PrivacyPolicyPanel::Close(bool accepted) {
  // Lets only the first answer through if another click arrives before the object is gone.
  if (_closed) return;
  _closed = true;
  // Must come before Clear(), which would remove the listeners waiting for the answer.
  OnPanelClosed.Invoke(accepted);
  OnPanelClosed.Clear();
  OnTermsOfUseRequested.Clear();
  OnPrivacyPolicyRequested.Clear();
  engine::Destroy(gameObject());
}

QUORVEL_TYPE(PrivacyPolicyPanel, "Quorvel.MarketingSDK.Core.UI.PrivacyPolicyPanel") {
  QUORVEL_FIELDS(type, gameTitleText, rejectButton, acceptButton, consentToggles, termsOfUseButton,
                 privacyPolicyButton);
}

}  // namespace Quorvel::MarketingSDK::Core
