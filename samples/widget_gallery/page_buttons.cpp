// The press-scale button and toggles, the rewarded-offer button with its
// shine, the late decline link and the upgrade button. Every click is
// written to the log ("gallery: ..."), so scripted taps can be checked.

#include <memory>
#include <string>

#include "libs/ui_widgets/generic_button.h"
#include "libs/ui_widgets/generic_toggle.h"
#include "libs/ui_widgets/image_toggle.h"
#include "libs/ui_widgets/no_thanks_button.h"
#include "libs/ui_widgets/rewarded_button.h"
#include "libs/ui_widgets/upgrade_button.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/ui/canvas_group.h"
#include "samples/widget_gallery/gallery_pages.h"

using namespace engine;
using namespace Quorvel::UI::Widgets;

namespace gallery {
namespace {

// A sliced button image (inactive object: add the control, then activate).
UIImage& ButtonImage(GalleryKit& kit, Transform& parent, const char* name, const char* sprite, Vector2 size,
                     Vector2 position) {
  UIImage& image = kit.Image(parent, name, GalleryKit::Sprite(sprite), size, position);
  image.SetType(UIImage::Type::Sliced);
  image.SetPixelsPerUnitMultiplier(1.4f);
  // The control added to this object later gets its taps through this graphic.
  image.raycastTarget = true;
  // The caller must switch the object on again once its control is set up, or the button never
  // shows.
  image.gameObject().SetActive(false);
  return image;
}

void Log(const std::string& line) { Debug::Log("gallery: " + line); }

}  // namespace

// Every card follows the same order: build the graphics, add the control while its object is
// inactive, set its fields and subscribe, then activate. The callbacks outlive this function, so
// they hold Refs and shared state by value.
void BuildButtonPage(GalleryKit& kit) {
  {
    RectTransform& c = kit.Card("GenericButton / GenericToggle", "shrink to 92 % while pressed; disabled sprite",
                                {960, 330}, {0, 560});
    Text& status = kit.Label(c, "tap a button", 24, kMuted, {880, 36}, {0, -140});
    Ref<Text> statusRef(status);
    UIImage& a = ButtonImage(kit, c, "GenericButton", "button_green", {300, 120}, {-300, -40});
    kit.Label(a.transform(), "TAP", 44, {1, 1, 1, 1}, {280, 100}, {0, 4}, true);
    auto& button = a.gameObject().AddComponent<GenericButton>();
    button.spriteState.disabledSprite = GalleryKit::Sprite("button_grey");
    // Shared so that the count survives this block and can be changed from inside a const lambda.
    auto clicks = std::make_shared<int>(0);
    button.onClick.Subscribe(button, [statusRef, clicks] {
      // Counting comes first, so the first tap is logged and shown as 1.
      ++*clicks;
      Log("GenericButton onClick " + std::to_string(*clicks));
      statusRef->SetText("GenericButton onClick x" + std::to_string(*clicks));
    });
    a.gameObject().SetActive(true);

    UIImage& d = ButtonImage(kit, c, "Disabled", "button_green", {240, 120}, {0, -40});
    kit.Label(d.transform(), "OFF", 40, {1, 1, 1, 1}, {220, 100}, {0, 4}, true);
    auto& disabled = d.gameObject().AddComponent<GenericButton>();
    disabled.spriteState.disabledSprite = GalleryKit::Sprite("button_grey");
    // Switched off before activation, so the button is already disabled when it first appears and
    // the grey sprite can be compared with the green one beside it.
    disabled.SetInteractable(false);
    d.gameObject().SetActive(true);

    UIImage& t = ButtonImage(kit, c, "GenericToggle", "rounded_button", {120, 120}, {300, -40});
    t.SetColor(kLavender);
    UIImage& check = kit.Image(t.transform(), "Check", GalleryKit::Sprite("check"), {90, 90}, {0, 0}, kGreen);
    auto& toggle = t.gameObject().AddComponent<GenericToggle>();
    // The check mark is a child of the toggle's box and is handed over before the state is set, so
    // the toggle has its graphic when it turns on.
    toggle.graphic = &check;
    // The starting state is set without notifying and before the subscription, so building the
    // page writes no toggle line to the log; a scripted test sees only real changes.
    toggle.SetIsOnWithoutNotify(true);
    toggle.onValueChanged.Subscribe(toggle, [statusRef](bool on) {
      Log(std::string("GenericToggle onValueChanged ") + (on ? "on" : "off"));
      statusRef->SetText(std::string("GenericToggle ") + (on ? "on" : "off"));
    });
    t.gameObject().SetActive(true);
  }
  {
    RectTransform& c = kit.Card("ImageToggle / RewardedButton", "on/off sprites; a shine crosses every 2 s",
                                {960, 330}, {0, 200});
    Text& status = kit.Label(c, "", 24, kMuted, {880, 36}, {0, -140});
    Ref<Text> statusRef(status);
    // This image is not sliced, so it does not go through ButtonImage, and the raycast flag and
    // the inactive step are repeated by hand here.
    UIImage& t = kit.Image(c, "ImageToggle", GalleryKit::Sprite("toggle_off"), {210, 120}, {-270, -40});
    t.raycastTarget = true;
    t.gameObject().SetActive(false);
    auto& toggle = t.gameObject().AddComponent<ImageToggle>();
    // Only the on picture is given; the off picture is the sprite the image was created with.
    toggle.spriteState.selectedSprite = GalleryKit::Sprite("toggle_on");
    toggle.onValueChanged.Subscribe(toggle, [statusRef](bool on) {
      Log(std::string("ImageToggle onValueChanged ") + (on ? "on" : "off"));
      statusRef->SetText(std::string("ImageToggle ") + (on ? "on: selected sprite" : "off: normal sprite"));
    });
    t.gameObject().SetActive(true);

    UIImage& r = ButtonImage(kit, c, "RewardedButton", "button_orange", {400, 130}, {170, -40});
    kit.Image(r.transform(), "Ad", GalleryKit::Sprite("ad_icon"), {76, 76}, {-120, 4});
    kit.Label(r.transform(), "GET x2", 44, {1, 1, 1, 1}, {260, 100}, {40, 4}, true);
    // The shine goes on the same object as the button, before RewardedButton is added and before
    // activation, so it is in place when the button starts.
    auto& shine = r.gameObject().AddComponent<ShinyEffect>();
    shine.SetWidth(0.2f);
    shine.SetSoftness(0.8f);
    shine.SetBrightness(0.55f);
    shine.SetRotation(20);
    shine.SetLocation(0.5f);  // mid-sweep in the 4 s screenshot
    auto& rewarded = r.gameObject().AddComponent<RewardedButton>();
    rewarded.spriteState.disabledSprite = GalleryKit::Sprite("button_grey");
    rewarded.onClick.Subscribe(rewarded, [statusRef] {
      Log("RewardedButton onClick");
      statusRef->SetText("RewardedButton onClick: reward granted");
    });
    r.gameObject().SetActive(true);
  }
  {
    RectTransform& c = kit.Card("NoThanksButton", "hidden 1 s, fades in over 1 s, then tappable; replays every 5 s",
                                {960, 330}, {0, -160});
    Text& status = kit.Label(c, "", 24, kMuted, {880, 36}, {0, -140});
    Ref<Text> statusRef(status);
    RectTransform& link = kit.Rect(c, "NoThanks", {360, 90}, {0, -40});
    link.gameObject().SetActive(false);
    Text& label = kit.Label(link, "No, thanks", 40, kMuted, {360, 90}, {0, 0}, true);
    // The link's rect is created without a picture, so the label is both the surface that takes
    // the taps and the graphic the button tints.
    label.raycastTarget = true;
    auto& group = link.gameObject().AddComponent<CanvasGroup>();
    auto& linkButton = link.gameObject().AddComponent<Button>();
    linkButton.targetGraphic = &label;
    auto& noThanks = link.gameObject().AddComponent<NoThanksButton>();
    // The group sits on the link's own object, so its alpha covers the label as well. It has to be
    // assigned before activation, because the fade starts on enable.
    noThanks.parentCanvasGroup = &group;
    noThanks.playFadeInOnEnable = true;
    linkButton.onClick.Subscribe(linkButton, [statusRef] {
      Log("NoThanksButton onClick");
      statusRef->SetText("NoThanksButton onClick: offer declined");
    });
    link.gameObject().SetActive(true);
    Ref<NoThanksButton> ref(noThanks);
    Ref<CanvasGroup> groupRef(group);
    // Replays the fade on the live object; the fade on enable covers only the first showing.
    kit.Every(5.0f, [ref] { ref->PlayFadeIn(); }, 5.0f);
    kit.EachFrame([statusRef, groupRef, ref] {
      // The text is written only while the fade runs, so a click message stays readable until the
      // next replay. The percentage is cut, not rounded: an alpha of 0.456 shows 45 %.
      if (ref->isFadeInAnimationActive())
        statusRef->SetText("PlayFadeIn: alpha " + std::to_string(static_cast<int>(groupRef->alpha() * 100)) + " %");
    });
  }
  {
    RectTransform& c = kit.Card("UpgradeButton", "title, price, enabled and disabled looks", {960, 330}, {0, -520});
    // Builds one upgrade button and returns its widget. Capturing by reference is fine for this
    // helper because it is called only inside this block and is not stored.
    auto upgrade = [&](const char* name, float x, int price, bool enabled) -> UpgradeButton& {
      UIImage& b = ButtonImage(kit, c, name, "button_green", {400, 150}, {x, -50});
      auto& button = b.gameObject().AddComponent<GenericButton>();
      button.spriteState.disabledSprite = GalleryKit::Sprite("button_grey");
      UIImage& icon = kit.Image(b.transform(), "UpgradeIcon", GalleryKit::Sprite("upgrade_icon"), {90, 90}, {-140, 0});
      Text& title = kit.Label(b.transform(), "", 32, {1, 1, 1, 1}, {260, 50}, {40, 28}, true);
      UIImage& coin = kit.Image(b.transform(), "Coin", GalleryKit::Sprite("coin"), {44, 44}, {-40, -30});
      Text& cost = kit.Label(b.transform(), "", 34, {1, 1, 1, 1}, {150, 50}, {60, -30}, true, TextAnchor::MiddleLeft);
      auto& widget = b.gameObject().AddComponent<UpgradeButton>();
      // UpgradeButton works on parts made above: the button, two texts and two icons. All are
      // assigned before the object is activated.
      widget.button = &button;
      widget.titleText = &title;
      widget.currencyText = &cost;
      widget.upgradeIconImage = &icon;
      widget.currencyIconImage = &coin;
      // The icons need grey sprites of their own, since the button's disabledSprite covers only
      // its background.
      widget.upgradeIconDisabledSprite = GalleryKit::Sprite("upgrade_icon_grey");
      widget.currencyIconDisabledSprite = GalleryKit::Sprite("coin_grey");
      b.gameObject().SetActive(true);
      // Price and state are set after activation, when the widget has all of its parts.
      widget.SetCurrency(price);
      widget.SetEnabled(enabled);
      return widget;
    };
    Text& status = kit.Label(c, "coins: 1000", 24, kMuted, {880, 36}, {0, -145});
    Ref<Text> statusRef(status);
    UpgradeButton& speed = upgrade("SpeedUpgrade", -230, 250, true);
    speed.SetTitleText("SPEED Lv 1");
    // This one has no click handler and no link to the wallet; it is disabled by hand to show the
    // look, its price of 5000 being above the 1000 coins.
    UpgradeButton& shield = upgrade("ShieldUpgrade", 230, 5000, false);
    shield.SetTitleText("SHIELD Lv 1");
    // These defaults are repeated as literals in the status text, the first price and the Lv 1
    // titles, so change them together.
    struct Wallet {
      int coins = 1000, level = 1, price = 250;
    };
    auto wallet = std::make_shared<Wallet>();
    Ref<UpgradeButton> speedRef(speed);
    speed.button->onClick.Subscribe(speed, [speedRef, statusRef, wallet] {
      // From 1000 coins, the first click pays 250 and leaves 750 with a price of 500. The second
      // leaves 250 with a price of 1000, so the button is disabled before coins could go below
      // zero.
      wallet->coins -= wallet->price;
      ++wallet->level;
      // Doubled only after paying, so the click costs the price that was on the button.
      wallet->price *= 2;
      Log("UpgradeButton onClick level " + std::to_string(wallet->level));
      speedRef->SetTitleText("SPEED Lv " + std::to_string(wallet->level));
      speedRef->SetCurrency(wallet->price);
      // Compares with the new price, so the button reflects whether the next click can be paid.
      speedRef->SetEnabled(wallet->coins >= wallet->price);
      statusRef->SetText("coins: " + std::to_string(wallet->coins) +
                         (wallet->coins >= wallet->price ? "" : "  SetEnabled(false)"));
    });
    // Refill after a while so the button comes back.
    kit.Every(8.0f, [speedRef, statusRef, wallet] {
      *wallet = Wallet{};
      // The widget does not watch the wallet, so title, price and state are each pushed again
      // after the reset. This happens whether or not the coins had run out.
      speedRef->SetTitleText("SPEED Lv 1");
      speedRef->SetCurrency(wallet->price);
      speedRef->SetEnabled(true);
      statusRef->SetText("coins: 1000");
    }, 8.0f);
  }
}

}  // namespace gallery
