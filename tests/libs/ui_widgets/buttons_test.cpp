// The press-scale controls, the on/off sprite toggle, the rewarded button's
// shine, the shine effect's settings and vertex packing, the late decline
// link and the upgrade button.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>

#include "libs/ui_widgets/generic_button.h"
#include "libs/ui_widgets/generic_toggle.h"
#include "libs/ui_widgets/image_toggle.h"
#include "libs/ui_widgets/no_thanks_button.h"
#include "libs/ui_widgets/rewarded_button.h"
#include "libs/ui_widgets/shiny_effect.h"
#include "libs/ui_widgets/upgrade_button.h"
#include "platform/core/game_object.h"
#include "platform/render/texture.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/event_data.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"
#include "tests/support/test_world.h"

using namespace Quorvel::UI::Widgets;
using engine::GameObject;
using engine::Sprite;
using engine::UIImage;

namespace {

// Each call returns a distinct sprite, and the tests compare pointers to see which one is shown.
// The caller owns it and has to keep it alive while an image uses the raw pointer.
std::unique_ptr<Sprite> MakeSprite() {
  return Sprite::Create(std::make_shared<engine::Texture2D>(8, 8, engine::Color{1, 1, 1, 1}));
}

class ControlTest : public ::testing::Test {
 protected:
  ControlTest() {
    canvas = &world.Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
  }
  // An image with control C on an inactive object, with `normal` shown;
  // `setup` runs before the object wakes.
  template <class C>
  C& Make(Sprite* normal, void (*setup)(C&) = nullptr) {
    // The object stays off until the image, the scale and any setup are in place, because the
    // control takes its starting look when it wakes.
    GameObject& o = GameObject::Create("Control", &canvas->transform());
    o.SetActive(false);
    o.AddComponent<UIImage>().SetSprite(normal);
    // A scale other than 1 shows that the press effect multiplies the control's own scale: 92
    // percent of 2 is 1.84, not 0.92.
    o.transform().SetLocalScale(engine::Vector3(2));
    C& control = o.AddComponent<C>();
    if (setup) setup(control);
    o.SetActive(true);
    return control;
  }
  static engine::PointerEventData Left() { return {}; }

  testing_support::TestWorld world;
  GameObject* canvas = nullptr;
  std::unique_ptr<Sprite> normal = MakeSprite(), pressed = MakeSprite(), selected = MakeSprite(),
                          disabled = MakeSprite();
};

// Tests of this suite run once for each listed control type. The base class depends on the type
// parameter, so its members need "this->" and the call to Make needs the "template" keyword. A
// type added to the list has to offer the pointer handlers, SetInteractable, image() and
// spriteState used below.
template <class C>
class PressScaleTest : public ControlTest {};
using PressScaleControls = ::testing::Types<GenericButton, GenericToggle, ImageToggle>;
TYPED_TEST_SUITE(PressScaleTest, PressScaleControls);

TYPED_TEST(PressScaleTest, PressEasesTo92PercentOfTheCreationScaleAndReleaseBack) {
  TypeParam& control = this->template Make<TypeParam>(this->normal.get());
  engine::PointerEventData e = this->Left();
  control.OnPointerDown(e);
  this->world.Step(1);
  const float first = control.transform().localScale().x;
  EXPECT_LT(first, 2.0f);
  EXPECT_GT(first, 2.0f * 0.92f);  // eases, does not jump
  // Thirty more frames are enough for the easing to settle within 0.001 of 1.84.
  this->world.Step(30);
  EXPECT_NEAR(control.transform().localScale().x, 2.0f * 0.92f, 1e-3f);
  control.OnPointerUp(e);
  this->world.Step(30);
  EXPECT_NEAR(control.transform().localScale().x, 2.0f, 1e-3f);
}

TYPED_TEST(PressScaleTest, DisabledShowsTheDisabledSpriteOnlyWhenOneIsSet) {
  TypeParam& plain = this->template Make<TypeParam>(this->normal.get());
  // With no disabled sprite set, the normal one has to stay; showing the empty entry would blank
  // the image. The scale must not react either.
  plain.SetInteractable(false);
  this->world.Step(5);
  EXPECT_EQ(plain.image()->sprite(), this->normal.get());
  EXPECT_FLOAT_EQ(plain.transform().localScale().x, 2.0f);

  TypeParam& withSprite = this->template Make<TypeParam>(this->normal.get());
  withSprite.spriteState.disabledSprite = this->disabled.get();
  // The sprite changes inside the call, so no frame is run before the check, in either direction.
  withSprite.SetInteractable(false);
  EXPECT_EQ(withSprite.image()->sprite(), this->disabled.get());
  withSprite.SetInteractable(true);
  EXPECT_EQ(withSprite.image()->sprite(), this->normal.get());
}

TEST_F(ControlTest, ImageToggleShowsTheSelectedSpriteWhileOnByClickAndByCode) {
  ImageToggle& toggle = Make<ImageToggle>(normal.get());
  toggle.spriteState.selectedSprite = selected.get();
  engine::PointerEventData e = Left();
  toggle.OnPointerClick(e);
  EXPECT_TRUE(toggle.isOn());
  EXPECT_EQ(toggle.image()->sprite(), selected.get());
  toggle.OnPointerClick(e);
  EXPECT_EQ(toggle.image()->sprite(), normal.get());
  // Setting the state by code has to update the picture just as a click does.
  toggle.SetIsOn(true);
  EXPECT_EQ(toggle.image()->sprite(), selected.get());
  // Pressing and releasing while on keeps the on sprite.
  toggle.OnPointerDown(e);
  // A release puts back the resting sprite, which for a toggle that is on means the selected one.
  toggle.OnPointerUp(e);
  EXPECT_EQ(toggle.image()->sprite(), selected.get());
}

TEST_F(ControlTest, RewardedButtonSweepsEveryTwoSecondsAndStandsAtZeroWhenDisabled) {
  RewardedButton& button = Make<RewardedButton>(normal.get());
  world.Step(1);  // first frame: takes the effect
  ShinyEffect* shine = button.shinyEffect();
  ASSERT_NE(shine, nullptr);
  // Make adds an image and the control but no effect, so the shine found on the object came with
  // the control.
  EXPECT_EQ(shine, button.gameObject().GetComponent<ShinyEffect>());
  // One second is half of the 2 s sweep. The tolerance covers the frame already run above.
  world.StepSeconds(1.0f);
  EXPECT_NEAR(shine->location(), 0.5f, 0.02f);
  // In all 2.2 s have passed: 2.2 / 2 = 1.1, which wraps to 0.1.
  world.StepSeconds(1.2f);
  EXPECT_NEAR(shine->location(), 0.1f, 0.02f);  // wrapped past 1
  button.SetInteractable(false);
  world.Step(1);
  EXPECT_EQ(shine->location(), 0.0f);
  // A further second shows that the sweep is held at 0 and does not restart while the button is
  // disabled.
  world.StepSeconds(1.0f);
  EXPECT_EQ(shine->location(), 0.0f);
}

TEST_F(ControlTest, ShinySettersClampAndRotationIgnoresTinyChanges) {
  GameObject& o = GameObject::Create("Shine", &canvas->transform());
  o.AddComponent<UIImage>();
  ShinyEffect& shine = o.AddComponent<ShinyEffect>();
  // Setter and getter are member pointers, so one loop can check them all. Softness has a floor of
  // 0.01 rather than 0, alpha is written through to brightness, and rotation is kept as given,
  // even above 360.
  struct Case {
    void (ShinyEffect::*set)(float);
    float (ShinyEffect::*get)() const;
    float in, out;
  };
  const Case cases[] = {
      {&ShinyEffect::SetLocation, &ShinyEffect::location, 1.5f, 1.0f},
      {&ShinyEffect::SetWidth, &ShinyEffect::width, -0.2f, 0.0f},
      {&ShinyEffect::SetSoftness, &ShinyEffect::softness, 0.0f, 0.01f},
      {&ShinyEffect::SetBrightness, &ShinyEffect::brightness, 2.0f, 1.0f},
      {&ShinyEffect::SetAlpha, &ShinyEffect::brightness, 0.25f, 0.25f},
      {&ShinyEffect::SetHighlight, &ShinyEffect::highlight, -1.0f, 0.0f},
      {&ShinyEffect::SetRotation, &ShinyEffect::rotation, 400.0f, 400.0f},
  };
  // Each value is read back right after it is set. The brightness and alpha rows share one getter,
  // so checking after the loop would see just the later value.
  for (const Case& c : cases) {
    (shine.*c.set)(c.in);
    EXPECT_FLOAT_EQ((shine.*c.get)(), c.out) << c.in;
  }
  shine.SetRotation(400.000001f);
  EXPECT_EQ(shine.rotation(), 400.0f);
}

TEST_F(ControlTest, ShinyPacksThePlaceAlongTheSweepAndTheBandIntoEveryVertex) {
  GameObject& o = GameObject::Create("Shine", &canvas->transform());
  UIImage& image = o.AddComponent<UIImage>();
  image.rectTransform()->SetSizeDelta({200, 100});
  ShinyEffect& shine = o.AddComponent<ShinyEffect>();
  shine.SetLocation(0.5f);
  shine.SetWidth(0.25f);
  shine.SetSoftness(1.0f);
  shine.SetBrightness(1.0f);
  shine.SetHighlight(0.0f);
  // The mesh is rebuilt during the frame, so the settings above show up in the vertices after this
  // step.
  world.Step(1);
  ASSERT_EQ(image.mesh().currentVertCount(), 4);
  // Three values share one float: 12 bits for the first and 6 bits for each of the others. The
  // largest code is 4095 + 63 x 4096 + 63 x 262144 = 16777215, or 2^24 - 1, which a float still
  // holds exactly. Any wider field would lose its low bits.
  auto unpack = [](float code) {
    const int v = static_cast<int>(code);
    return std::array<float, 3>{(v % 4096) / 4095.0f, ((v / 4096) % 64) / 63.0f, (v / 262144) / 63.0f};
  };
  for (const engine::UIVertex& v : image.mesh().vertices()) {
    // The x code starts with the vertex's own place along the sweep; the y code starts with the
    // location and width of the band, which are the same for all vertices.
    const auto a = unpack(v.uv1.x), b = unpack(v.uv1.y);
    EXPECT_NEAR(a[0], v.position.x < 0 ? 0.0f : 1.0f, 1e-6f);  // left edge 0, right edge 1 at rotation 0
    EXPECT_NEAR(a[1], 1.0f, 1e-6f);
    EXPECT_NEAR(a[2], 0.0f, 1e-6f);
    EXPECT_NEAR(b[0], 0.5f, 1e-3f);
    // Six bits give steps of 1/63, so 0.25 is stored as 16/63, about 0.254, and needs this wider
    // tolerance.
    EXPECT_NEAR(b[1], 0.25f, 0.01f);
    EXPECT_NEAR(b[2], 1.0f, 1e-6f);
  }
  // Turned by 90 degrees the sweep runs bottom to top.
  shine.SetRotation(90);
  world.Step(1);
  for (const engine::UIVertex& v : image.mesh().vertices())
    EXPECT_NEAR(unpack(v.uv1.x)[0], v.position.y < 0 ? 0.0f : 1.0f, 1e-6f);
  EXPECT_EQ(image.material(), shine.effectMaterial());
  // The effect swaps the image's material while it is on, and switching it off has to hand the
  // default one back at once.
  shine.SetEnabled(false);
  EXPECT_EQ(image.material(), image.defaultMaterial());
}

TEST_F(ControlTest, ShinyPlaySweepsOnceOverItsDuration) {
  GameObject& o = GameObject::Create("Shine", &canvas->transform());
  o.AddComponent<UIImage>();
  ShinyEffect& shine = o.AddComponent<ShinyEffect>();
  shine.Play(0.5f);
  world.StepSeconds(0.25f);
  EXPECT_NEAR(shine.location(), 0.5f, 0.04f);
  // Now 0.75 s have passed for a sweep of 0.5 s. A single play stops at exactly 1 and does not
  // wrap, unlike the rewarded button's repeating sweep.
  world.StepSeconds(0.5f);
  EXPECT_EQ(shine.location(), 1.0f);
  EXPECT_FALSE(shine.isPlaying());
}

// One moment of a fade. With delay 1 and duration 1, 1.5 s is half a second into the fade, so
// alpha is 0.5 and the link does not yet take taps.
struct FadeCase {
  float delay, duration;
  float at;  // seconds after PlayFadeIn
  float alpha;
  bool interactable;
};

TEST_F(ControlTest, NoThanksFadesInLateAndIsTappableOnlyWhenFullyShown) {
  const FadeCase cases[] = {
      {1, 1, 0.5f, 0, false}, {1, 1, 1.5f, 0.5f, false}, {1, 1, 2.1f, 1, true},
      {1, 0, 0.9f, 0, false}, {1, 0, 1.1f, 1, true},  // no fade: appears at once after the delay
  };
  for (const FadeCase& c : cases) {
    GameObject& o = GameObject::Create("Link", &canvas->transform());
    // The duration decides the look on waking, so the fields are filled in while the object is
    // still off.
    o.SetActive(false);
    auto& group = o.AddComponent<engine::CanvasGroup>();
    auto& link = o.AddComponent<NoThanksButton>();
    link.parentCanvasGroup = &group;
    link.fadeInDelay = c.delay;
    link.fadeInDuration = c.duration;
    o.SetActive(true);
    // A zero fade keeps the authored look at creation.
    EXPECT_EQ(group.alpha(), c.duration > 0 ? 0.0f : 1.0f);
    // Playing hides the link at once, even with a zero fade, so it cannot be seen or tapped during
    // the delay.
    link.PlayFadeIn();
    EXPECT_EQ(group.alpha(), 0.0f);
    // Each row builds its own link and its time counts from its own PlayFadeIn, so earlier rows do
    // not shift it.
    world.StepSeconds(c.at);
    EXPECT_NEAR(group.alpha(), c.alpha, 0.02f) << c.duration << " at " << c.at;
    EXPECT_EQ(group.interactable(), c.interactable) << c.duration << " at " << c.at;
  }
}

TEST_F(ControlTest, UpgradeButtonDisablesAndRestoresItsLook) {
  GameObject& o = GameObject::Create("Upgrade", &canvas->transform());
  o.SetActive(false);
  auto& button = o.AddComponent<engine::Button>();
  auto& icon = GameObject::Create("Icon", &o.transform()).AddComponent<UIImage>();
  auto& coin = GameObject::Create("Coin", &o.transform()).AddComponent<UIImage>();
  auto& price = GameObject::Create("Price", &o.transform()).AddComponent<engine::Text>();
  auto& title = GameObject::Create("Title", &o.transform()).AddComponent<engine::Text>();
  // These two sprites are handed to the images and not to the upgrade button, which has to pick
  // them up from there to restore them later.
  icon.SetSprite(normal.get());
  coin.SetSprite(selected.get());
  auto& upgrade = o.AddComponent<UpgradeButton>();
  upgrade.button = &button;
  upgrade.upgradeIconImage = &icon;
  upgrade.currencyIconImage = &coin;
  upgrade.currencyText = &price;
  upgrade.titleText = &title;
  // Both disabled sprites differ from each other and from the normal ones, so a mix-up between
  // icon and coin would show.
  upgrade.upgradeIconDisabledSprite = disabled.get();
  upgrade.currencyIconDisabledSprite = pressed.get();
  o.SetActive(true);
  // The amount is written as plain digits, without a thousands separator.
  upgrade.SetCurrency(1250);
  upgrade.SetTitleText("Speed");
  EXPECT_EQ(price.text(), "1250");
  EXPECT_EQ(title.text(), "Speed");
  // One call has to lock the button and swap both pictures; enabling again undoes all of it.
  upgrade.SetEnabled(false);
  EXPECT_FALSE(upgrade.IsEnabled());
  EXPECT_FALSE(button.interactable());
  EXPECT_EQ(icon.sprite(), disabled.get());
  EXPECT_EQ(coin.sprite(), pressed.get());
  upgrade.SetEnabled(true);
  EXPECT_TRUE(button.interactable());
  EXPECT_EQ(icon.sprite(), normal.get());
  EXPECT_EQ(coin.sprite(), selected.get());
}

}  // namespace
