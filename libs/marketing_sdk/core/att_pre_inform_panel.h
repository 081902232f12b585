#pragma once
// ATTPreInformPanel: the optional explanation shown before the operating
// system's tracking prompt (iOS 14.5 and later), built from
// Settings::ATTPreInformPanelPrefab. The title shows the product name; the
// continue button raises OnPanelClosed once, drops the subscriptions and
// destroys the panel's object; the terms and privacy buttons raise their
// events and the panel stays.

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/ref.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace Quorvel::MarketingSDK::Core {

class ATTPreInformPanel : public engine::Component {
 public:
  engine::Ref<engine::Text> gameTitleText;
  engine::Ref<engine::Button> continueButton;
  engine::Ref<engine::Button> termsOfUseButton;
  engine::Ref<engine::Button> privacyPolicyButton;

  engine::Event<> OnPanelClosed;
  engine::Event<> OnTermsOfUseRequested;
  engine::Event<> OnPrivacyPolicyRequested;

  void Awake() override;
  void ContinueButton_OnClick();

 private:
  bool _closed = false;
};

}  // namespace Quorvel::MarketingSDK::Core
