/*
 * Forwards an upgrade offer's price, title and enabled state to the UI elements it refers to,
 * skipping references that are empty. Awake must run before SetEnabled, because the icons return
 * to the sprites captured there.
 */
#include "libs/ui_widgets/upgrade_button.h"

#include "platform/reflect/type_builder.h"

using namespace engine;

namespace Quorvel::UI::Widgets {

void UpgradeButton::Awake() {
  _isEnabled = true;
  // Captured once: a sprite given to the icon later is replaced by this one at the next
  // SetEnabled(true).
  if (UIImage* icon = upgradeIconImage.Get()) _upgradeIconOriginalSprite = icon->sprite();
  if (UIImage* icon = currencyIconImage.Get()) _currencyIconOriginalSprite = icon->sprite();
}

void UpgradeButton::SetCurrency(int amount) {
  if (Text* text = currencyText.Get()) text->SetText(std::to_string(amount));
}

void UpgradeButton::SetTitleText(const std::string& text) {
  if (Text* title = titleText.Get()) title->SetText(text);
}

void UpgradeButton::SetEnabled(bool enabled) {
  _isEnabled = enabled;
  if (Button* b = button.Get()) b->SetInteractable(enabled);
  auto show = [enabled](const Ref<UIImage>& image, const Ref<Sprite>& original, const Ref<Sprite>& disabled) {
    UIImage* icon = image.Get();
    if (!icon) return;
    // Disabled with a disabled sprite set shows that sprite; the other combinations show the
    // original, so an icon without a disabled variant keeps its look.
    icon->SetSprite(enabled || !disabled ? original.Get() : disabled.Get());
  };
  show(upgradeIconImage, _upgradeIconOriginalSprite, upgradeIconDisabledSprite);
  show(currencyIconImage, _currencyIconOriginalSprite, currencyIconDisabledSprite);
}

QUORVEL_TYPE(UpgradeButton, "Quorvel.UI.Widgets.UpgradeButton") {
  QUORVEL_FIELDS(type, button, titleText, currencyText, upgradeIconImage, currencyIconImage, upgradeIconDisabledSprite,
                 currencyIconDisabledSprite);
  type.Property("IsEnabled", &UpgradeButton::IsEnabled)
      .Method("SetCurrency", &UpgradeButton::SetCurrency)
      .Method("SetEnabled", &UpgradeButton::SetEnabled);
}

}  // namespace Quorvel::UI::Widgets
