#pragma once
// PrivacyPolicyPanel: the consent panel, built by the GDPRController from
// Settings::PrivacyPolicyPanelPrefab. At creation the title shows the
// product name, every consent toggle is switched on and the accept button
// is interactable; from then on accept is interactable exactly while every
// toggle is on (an accept press otherwise does nothing). Reject and accept
// raise OnPanelClosed(false / true) once, drop every subscription of the
// three events and destroy the panel's object (end of frame). The terms
// and privacy buttons raise their events; the panel stays.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/ref.h"

namespace engine {
class Button;
class Text;
class Toggle;
}  // namespace engine

namespace Quorvel::MarketingSDK::Core {

class PrivacyPolicyPanel : public engine::Component {
 public:
  engine::Ref<engine::Text> gameTitleText;
  engine::Ref<engine::Button> rejectButton;
  engine::Ref<engine::Button> acceptButton;
  std::vector<engine::Ref<engine::Toggle>> consentToggles;
  engine::Ref<engine::Button> termsOfUseButton;
  engine::Ref<engine::Button> privacyPolicyButton;

  engine::Event<bool> OnPanelClosed;  // accepted
  engine::Event<> OnTermsOfUseRequested;
  engine::Event<> OnPrivacyPolicyRequested;

  void Awake() override;
  bool AllTogglesOn() const;
  void RejectButton_OnClick() { Close(false); }
  void AcceptButton_OnClick();

 private:
  void Close(bool accepted);
  void RefreshAcceptButton();
  bool _closed = false;
};

}  // namespace Quorvel::MarketingSDK::Core
