#pragma once
// UpgradeButton: an upgrade offer with a title, a price and two icons,
// enabled or disabled as a whole.
//   At creation: IsEnabled, and the icons' sprites are remembered.
//   SetCurrency(n): the price shows n in plain decimal.
//   SetTitleText(s): the title shows s.
//   SetEnabled(e): the button's interactable flag is e; the icons show the
//     remembered sprites when e, the disabled sprites otherwise (an unset
//     disabled sprite keeps the remembered one).

#include <string>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/ui/button.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"

namespace Quorvel::UI::Widgets {

class UpgradeButton : public engine::Component {
 public:
  engine::Ref<engine::Button> button;
  engine::Ref<engine::Text> titleText;
  engine::Ref<engine::Text> currencyText;
  engine::Ref<engine::UIImage> upgradeIconImage;
  engine::Ref<engine::UIImage> currencyIconImage;
  engine::Ref<engine::Sprite> upgradeIconDisabledSprite;
  engine::Ref<engine::Sprite> currencyIconDisabledSprite;

  bool IsEnabled() const { return _isEnabled; }
  void SetCurrency(int amount);
  void SetTitleText(const std::string& text);
  void SetEnabled(bool enabled);

  void Awake() override;

 private:
  bool _isEnabled = true;
  engine::Ref<engine::Sprite> _upgradeIconOriginalSprite;
  engine::Ref<engine::Sprite> _currencyIconOriginalSprite;
};

}  // namespace Quorvel::UI::Widgets
