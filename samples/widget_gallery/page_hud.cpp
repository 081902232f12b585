// The on-screen joystick, fixed and dynamic, and the currency counter with
// its flying coins. Joystick values and taps are written to the log
// ("gallery: ..."), so scripted drags can be checked.

#include <cstdio>
#include <memory>
#include <string>

#include "libs/ui_widgets/currency_hud_widget.h"
#include "libs/ui_widgets/generic_button.h"
#include "libs/ui_widgets/virtual_joystick_widget.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_transform_utility.h"
#include "samples/widget_gallery/gallery_pages.h"

using namespace engine;
using namespace Quorvel::UI::Widgets;

namespace gallery {
namespace {

// Builds the page with the two joysticks and the currency counter, and logs what they report.
// Joystick assembles a touch area, base and knob and sends each value change through Format to the
// log and the status line. On the currency card, both buttons and a timer go through one pay
// function, which passes the amount and the button's screen position to CurrencyHudWidget. The
// widget's events then count the arriving coins and report the final amount.
std::string Format(const char* name, Vector2 v) {
  char line[96];
  // The size limit cuts a long line instead of writing past the buffer. The longest label used
  // here has 35 characters, so with two short numbers the line stays well under 96.
  std::snprintf(line, sizeof line, "%s (%.2f, %.2f)", name, v.x, v.y);
  return line;
}

// Returns the widget already active and subscribed. The card and status text are supplied by the
// caller, and the flag selects both the behaviour and the word in the log line.
VirtualJoystickWidget& Joystick(GalleryKit& kit, RectTransform& card, const char* name, Vector2 area, Vector2 at,
                                bool dynamic, Text& status) {
  // The touch area: a transparent image the pointer events land on.
  UIImage& touch = kit.Image(card, name, nullptr, area, at, {1, 1, 1, 0});
  touch.raycastTarget = true;
  touch.gameObject().SetActive(false);
  // Base and knob hang under a rect of their own so that the group can fade them while the touch
  // area above stays able to receive a press.
  RectTransform& content = kit.Rect(touch.transform(), "Content", area, {0, 0});
  auto& group = content.gameObject().AddComponent<CanvasGroup>();
  kit.Image(content, "Base", GalleryKit::Sprite("joystick_base"), {250, 250}, {0, 0}, {0.42f, 0.45f, 0.80f, 1});
  UIImage& knob = kit.Image(content, "Knob", GalleryKit::Sprite("joystick_knob"), {120, 120}, {0, 0});
  auto& joystick = touch.gameObject().AddComponent<VirtualJoystickWidget>();
  // Group, knob and mode are set while the object is still inactive, so the widget starts with all
  // three.
  joystick.contentCanvasGroup = &group;
  joystick.knobImage = &knob;
  joystick.useDynamicPositioning = dynamic;
  touch.gameObject().SetActive(true);
  Ref<Text> statusRef(status);
  // Built once and copied into the callback, which gives log lines such as: VirtualJoystickWidget
  // fixed Value (0.50, -0.25).
  const std::string label = std::string("VirtualJoystickWidget ") + (dynamic ? "dynamic" : "fixed") + " Value";
  joystick.OnValueChanged.Subscribe(joystick, [statusRef, label](Vector2 v) {
    Debug::Log("gallery: " + Format(label.c_str(), v));
    // The screen gets the short form, the log the full label that tells the two joysticks apart.
    statusRef->SetText(Format("Value", v));
  });
  return joystick;
}

}  // namespace

void BuildHudPage(GalleryKit& kit) {
  const Vector2 cell{470, 520};
  {
    RectTransform& c = kit.Card("VirtualJoystickWidget", "fixed base, radius 105", cell, {-245, 440});
    Text& status = kit.Label(c, "Value (0.00, 0.00)", 26, kMuted, {420, 36}, {0, -230});
    Joystick(kit, c, "FixedJoystick", {420, 330}, {0, -45}, false, status);
  }
  {
    RectTransform& c = kit.Card("VirtualJoystickWidget", "dynamic base, fades 0.25 s after release", cell,
                                {245, 440});
    Text& status = kit.Label(c, "touch anywhere in the box", 26, kMuted, {420, 36}, {0, -230});
    // A visible plate with the same size and position as the transparent touch area, added first
    // so that the joystick is drawn over it.
    kit.Image(c, "Area", GalleryKit::Sprite("rounded_button"), {420, 330}, {0, -45}, {0.80f, 0.82f, 0.92f, 0.5f})
        .SetType(UIImage::Type::Sliced);
    Joystick(kit, c, "DynamicJoystick", {420, 330}, {0, -45}, true, status);
  }
  {
    RectTransform& c = kit.Card("CurrencyHudWidget", "20 coins burst, brake, home in; the count rises by shares",
                                {960, 760}, {0, -330});
    Text& status = kit.Label(c, "", 26, kMuted, {880, 36}, {0, -340});
    // The counter: a pill with the icon and the amount.
    UIImage& pill = kit.Image(c, "Counter", GalleryKit::Sprite("rounded_button"), {300, 100}, {0, 180}, kInk);
    pill.SetType(UIImage::Type::Sliced);
    // The icon is at -110 inside a pill at y 180, which is -110, 180 on the card. The particle
    // container below repeats that position, so move them together.
    UIImage& icon = kit.Image(pill.transform(), "Icon", GalleryKit::Sprite("coin"), {96, 96}, {-110, 0});
    Text& amount = kit.Label(pill.transform(), "0", 50, {1, 1, 1, 1}, {200, 80}, {40, 0}, true, TextAnchor::MiddleLeft);
    // The buttons that pay.
    auto payButton = [&](const char* name, float x, const char* caption) -> GenericButton& {
      UIImage& b = kit.Image(c, name, GalleryKit::Sprite("button_green"), {300, 120}, {x, -200});
      b.SetType(UIImage::Type::Sliced);
      b.SetPixelsPerUnitMultiplier(1.4f);
      b.raycastTarget = true;
      kit.Label(b.transform(), caption, 44, {1, 1, 1, 1}, {280, 100}, {0, 4}, true);
      // No field has to be set before the button starts, so the object is not switched off first
      // as it is for the other widgets.
      return b.gameObject().AddComponent<GenericButton>();
    };
    GenericButton& add100 = payButton("Add100", -200, "+100");
    GenericButton& add7 = payButton("Add7", 200, "+7");
    // The widget and its particle container at the icon, drawn over the card.
    RectTransform& container = kit.Rect(c, "Particles", {10, 10}, {-110, 180});
    auto& containerGroup = container.gameObject().AddComponent<CanvasGroup>();
    // The flying coins cross the card, and without this they could catch taps meant for the
    // buttons.
    containerGroup.SetBlocksRaycasts(false);
    GameObject& o = GameObject::Create("CurrencyHud", &c);
    o.SetActive(false);
    auto& hud = o.AddComponent<CurrencyHudWidget>();
    hud.currencyIconImage = &icon;
    hud.currencyAmountText = &amount;
    // The widget is given the container's group, not its rect, and like the icon and the amount
    // text it must be set before activation.
    hud.particleContainer = &containerGroup;
    hud.particleScale = 0.6f;
    o.SetActive(true);
    // Sets the widget's own count to the 0 that the label already shows.
    hud.SetCurrencyAmount(0);
    Ref<CurrencyHudWidget> hudRef(hud);
    Ref<Text> statusRef(status);
    // Never reset, so the status line gives the arrivals of all payments so far, not those of the
    // last one.
    auto arrivals = std::make_shared<int>(0);
    hud.OnCurrencyParticleMovementFinished.Subscribe(hud, [arrivals] { ++*arrivals; });
    // Reads the amount through the Ref when the animation ends, so it reports the total at that
    // moment and not the sum just paid.
    hud.OnCurrencyAddAnimationFinished.Subscribe(hud, [hudRef, statusRef, arrivals] {
      Debug::Log("gallery: CurrencyHudWidget OnCurrencyAddAnimationFinished amount " +
                 std::to_string(hudRef->CurrencyAmount()));
      statusRef->SetText("OnCurrencyAddAnimationFinished: " + std::to_string(hudRef->CurrencyAmount()) + " after " +
                         std::to_string(*arrivals) + " arrivals");
    });
    // Copied into both click handlers and the timer, so it captures its Refs by value. The button
    // comes in as a parameter because it decides where the coins start.
    auto pay = [hudRef, statusRef](int amount, Ref<GenericButton> from) {
      // Taken at each payment, so the coins start from where the button is then, even if the
      // layout has changed since the page was built.
      const Vector2 screen = RectTransformUtility::WorldToScreenPoint(nullptr, from->transform().position());
      Debug::Log("gallery: CurrencyHudWidget AddCurrencyWithAnimation " + std::to_string(amount));
      // Written before the animation starts, so the finish message replaces it and not the other
      // way round.
      statusRef->SetText("AddCurrencyWithAnimation(" + std::to_string(amount) + ")");
      hudRef->AddCurrencyWithAnimation(amount, screen);
    };
    Ref<GenericButton> ref100(add100), ref7(add7);
    add100.onClick.Subscribe(add100, [pay, ref100] {
      Debug::Log("gallery: GenericButton +100 onClick");
      // Called directly with the fixed amount; the timer below uses the same call, so an automatic
      // payment differs in the log only by lacking the onClick line.
      pay(100, ref100);
    });
    add7.onClick.Subscribe(add7, [pay, ref7] {
      Debug::Log("gallery: GenericButton +7 onClick");
      pay(7, ref7);
    });
    // Without taps the counter still pays every 4 s.
    kit.Every(4.0f, [pay, ref100] { pay(100, ref100); }, 3.4f);
  }
}

}  // namespace gallery
