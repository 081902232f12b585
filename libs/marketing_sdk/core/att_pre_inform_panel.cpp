/*
 * Wires up whichever of the panel's four references are set when it awakes, runs the closing
 * sequence once when continue is pressed, and registers those four fields by name.
 */
#include "libs/marketing_sdk/core/att_pre_inform_panel.h"

#include "platform/core/application.h"
#include "platform/core/game_object.h"
#include "platform/reflect/type_builder.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace Quorvel::MarketingSDK::Core {

void ATTPreInformPanel::Awake() {
  if (engine::Text* title = gameTitleText.Get()) title->SetText(engine::Application::productName());
  if (engine::Button* b = continueButton.Get()) {
    b->onClick.Subscribe(*this, [this] { ContinueButton_OnClick(); });
    b->SetInteractable(true);
  }
  if (engine::Button* b = termsOfUseButton.Get()) b->onClick.Subscribe(*this, [this] { OnTermsOfUseRequested.Invoke(); });
  if (engine::Button* b = privacyPolicyButton.Get())
    b->onClick.Subscribe(*this, [this] { OnPrivacyPolicyRequested.Invoke(); });
}

void ATTPreInformPanel::ContinueButton_OnClick() {
  if (_closed) return;
  // Set before the event is raised, so a handler that calls back into this method returns at once.
  _closed = true;
  OnPanelClosed.Invoke();
  // Cleared only after the event has been raised, otherwise its subscribers would miss it.
  OnPanelClosed.Clear();
  OnTermsOfUseRequested.Clear();
  OnPrivacyPolicyRequested.Clear();
  engine::Destroy(gameObject());
}

QUORVEL_TYPE(ATTPreInformPanel, "Quorvel.MarketingSDK.Core.UI.ATTPreInformPanel") {
  QUORVEL_FIELDS(type, gameTitleText, continueButton, termsOfUseButton, privacyPolicyButton);
}

}  // namespace Quorvel::MarketingSDK::Core
