/*
 * Drives buttons and toggles with scripted touches and mouse moves and checks the states, tints,
 * sprites and notifications that follow. The fixture makes one canvas and fetches the input
 * service; a test adds images with a control on the same object, queues input, and steps the world
 * so that the input is handled and the fades advance. Step counts are matched to the frame numbers
 * that start the script lines, so changing one means changing the other.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/input/input_script.h"
#include "platform/input/input_system.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/sprite.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_image.h"
#include "tests/platform/ui/ui_test_support.h"
#include "tests/support/test_world.h"

namespace {

using engine::Button;
using engine::Color;
using engine::SelectionState;
using engine::Toggle;
using engine::UIImage;

// A button that records the transitions it is asked to show.
class RecordingButton : public Button {
 public:
  // The states in order of arrival, each with its instant flag.
  std::vector<std::pair<SelectionState, bool>> states;

 protected:
  // Records first, then passes the call on, so the button still shows the state as a plain one
  // does.
  void DoStateTransition(SelectionState state, bool instant) override {
    states.emplace_back(state, instant);
    Button::DoStateTransition(state, instant);
  }
};

class ControlsTest : public testing::Test {
 protected:
  void SetUp() override {
    // At this size one canvas unit is one pixel, so (540, 960) in the scripts is the centre, where
    // MakeImage puts an image by default.
    canvas = &ui_testing::MakeCanvas(1080, 1920);
    input = &tw.world().GetService<engine::InputSystem>();
  }
  void TearDown() override { engine::Screen::SetSize(540, 960); }

  UIImage& MakeImage(const std::string& name, engine::Vector2 size, engine::Vector2 position = {0, 0}) {
    auto& rt = ui_testing::MakeRect(*canvas->rectTransform(), name, size, position);
    return rt.gameObject().AddComponent<UIImage>();
  }
  void Play(const std::string& script) {
    auto parsed = engine::InputScript::Parse(script);
    // A failed assert leaves only this helper: nothing is played, but the calling test runs on.
    ASSERT_TRUE(parsed.has_value());
    input->PlayScript(*parsed);
  }

  testing_support::TestWorld tw;
  engine::Canvas* canvas = nullptr;
  engine::InputSystem* input = nullptr;
};

TEST_F(ControlsTest, ColourTintFollowsTheSelectionStates) {
  UIImage& image = MakeImage("Button", {300, 100});
  auto& button = image.gameObject().AddComponent<Button>();
  button.colors.pressedColor = Color{0.5f, 0.5f, 0.5f, 1};
  button.colors.selectedColor = Color{0.9f, 0.8f, 0.7f, 1};
  button.colors.fadeDuration = 0.1f;
  // The normal colour is left at its default, white, so the tint starts there.
  EXPECT_EQ(image.tintColor(), (Color{1, 1, 1, 1}));

  Play("2 down 540 960\n12 up 540 960\n");
  tw.Step(2);
  EXPECT_EQ(button.currentSelectionState(), SelectionState::Pressed);
  tw.Step(9);  // the 0.1 s fade has run (real time)
  EXPECT_NEAR(image.tintColor().r, 0.5f, 1e-4f);
  // Eleven steps have run so far. The release falls on the next one, which leaves ten for the fade
  // to the selected colour.
  tw.Step(11);
  // Released: the button stays the selected object.
  EXPECT_EQ(button.currentSelectionState(), SelectionState::Selected);
  EXPECT_NEAR(image.tintColor().g, 0.8f, 1e-4f);
  EXPECT_EQ(engine::EventSystem::current()->currentSelectedGameObject(), &image.gameObject());

  button.SetInteractable(false);
  tw.Step(10);
  EXPECT_EQ(button.currentSelectionState(), SelectionState::Disabled);
  // The disabled colour is not set in this test; its default has an alpha of 0.5.
  EXPECT_NEAR(image.tintColor().a, 0.5f, 1e-4f);
  // Disabling the button also takes the selection away from it.
  EXPECT_EQ(engine::EventSystem::current()->currentSelectedGameObject(), nullptr);
}

TEST_F(ControlsTest, SpriteSwapShowsTheStateSpriteAndTheOwnSpriteOtherwise) {
  // One texture serves all three sprites, since the checks compare sprite pointers and not pixels.
  auto texture = std::make_shared<engine::Texture2D>(4, 4);
  auto normal = engine::Sprite::Create(texture);
  auto pressed = engine::Sprite::Create(texture);
  auto disabled = engine::Sprite::Create(texture);
  UIImage& image = MakeImage("Button", {300, 100});
  image.SetSprite(normal.get());
  auto& button = image.gameObject().AddComponent<Button>();
  button.transition = engine::Selectable::Transition::SpriteSwap;
  button.spriteState.pressedSprite = pressed.get();
  button.spriteState.disabledSprite = disabled.get();

  Play("2 down 540 960\n4 up 540 960\n");
  tw.Step(2);
  EXPECT_EQ(image.activeSprite(), pressed.get());
  tw.Step(2);
  EXPECT_EQ(image.activeSprite(), normal.get());  // Selected has no sprite of its own
  button.SetInteractable(false);
  // Unlike a colour fade, the swap shows without a step.
  EXPECT_EQ(image.activeSprite(), disabled.get());
  // The swap changes only the active sprite. The image's own sprite stays set, which is how the
  // normal look can come back.
  EXPECT_EQ(image.sprite(), normal.get());
}

TEST_F(ControlsTest, TheStateTransitionCanBeOverridden) {
  UIImage& image = MakeImage("Button", {300, 100});
  auto& group = image.gameObject().AddComponent<engine::CanvasGroup>();
  auto& button = image.gameObject().AddComponent<RecordingButton>();
  ASSERT_EQ(button.states.size(), 1u);  // enabled: shown at once
  EXPECT_EQ(button.states[0], std::make_pair(SelectionState::Normal, true));
  // Drops the entry made on enabling, so the list below holds only what input and the group cause.
  button.states.clear();
  Play("2 down 540 960\n3 up 540 960\n");
  tw.Step(3);
  // The group is switched off, not the button, and no step follows: the button must learn of it at
  // once. In the expected list Highlighted comes before Pressed because the finger enters and goes
  // down in the same frame.
  group.SetInteractable(false);
  const std::vector<std::pair<SelectionState, bool>> expected = {{SelectionState::Highlighted, false},
                                                                 {SelectionState::Pressed, false},
                                                                 {SelectionState::Selected, false},
                                                                 {SelectionState::Disabled, false}};
  EXPECT_EQ(button.states, expected);
}

TEST_F(ControlsTest, TheHoveringMouseHighlightsUntilAFingerComesDown) {
  UIImage& image = MakeImage("Button", {300, 100});
  auto& button = image.gameObject().AddComponent<Button>();
  tw.Step();
  input->QueueMouseMove({540, 960});
  tw.Step();
  EXPECT_EQ(button.currentSelectionState(), SelectionState::Highlighted);
  EXPECT_TRUE(engine::EventSystem::current()->IsPointerOverGameObject(engine::EventSystem::kMousePointerId));
  // The button covers x 390 to 690 and y 910 to 1010, so this point is well outside.
  input->QueueMouseMove({100, 100});
  tw.Step();
  EXPECT_EQ(button.currentSelectionState(), SelectionState::Normal);
  EXPECT_FALSE(engine::EventSystem::current()->IsPointerOverGameObject());
  // A tap: afterwards the mouse has not moved, so nothing hovers.
  Play("5 down 540 960\n6 up 540 960\n");
  tw.Step(4);
  EXPECT_FALSE(button.isPointerInside());
  EXPECT_FALSE(engine::EventSystem::current()->IsPointerOverGameObject());
}

TEST_F(ControlsTest, ToggleNotifiesOnRealChangesOnly) {
  UIImage& image = MakeImage("Toggle", {100, 100});
  auto& check = ui_testing::MakeRect(image.transform(), "Check", {60, 60}).gameObject().AddComponent<UIImage>();
  auto& toggle = image.gameObject().AddComponent<Toggle>();
  toggle.graphic = &check;
  // Without a transition the check mark's alpha jumps, so it can be read straight after a change.
  toggle.toggleTransition = Toggle::ToggleTransition::None;
  std::vector<bool> changes;
  toggle.onValueChanged.Subscribe([&](bool on) { changes.push_back(on); });

  toggle.SetIsOn(true);
  toggle.SetIsOn(true);  // no change, no notification
  // The value and the check mark change, yet nothing reaches the subscriber.
  toggle.SetIsOnWithoutNotify(false);
  EXPECT_FALSE(toggle.isOn());
  EXPECT_EQ(check.tintColor().a, 0);
  toggle.SetIsOnWithoutNotify(false);
  // Two clicks are queued: the first ends within the next three steps, the second comes after the
  // toggle has been disabled.
  Play("2 down 540 960\n3 up 540 960\n5 down 540 960\n6 up 540 960\n");
  tw.Step(3);  // a click turns it on
  EXPECT_TRUE(toggle.isOn());
  EXPECT_EQ(check.tintColor().a, 1);
  toggle.SetInteractable(false);
  tw.Step(3);  // a click on a disabled toggle does nothing
  EXPECT_TRUE(toggle.isOn());
  // One entry is from the first SetIsOn(true), the other from the first click. The repeated call,
  // the two silent ones and the click on the disabled toggle add none.
  const std::vector<bool> expected = {true, true};
  EXPECT_EQ(changes, expected);
}

TEST_F(ControlsTest, ToggleCheckMarkFadesOverATenthOfASecond) {
  UIImage& image = MakeImage("Toggle", {100, 100});
  auto& check = ui_testing::MakeRect(image.transform(), "Check", {60, 60}).gameObject().AddComponent<UIImage>();
  auto& toggle = image.gameObject().AddComponent<Toggle>();
  toggle.graphic = &check;
  tw.Step();
  EXPECT_EQ(check.tintColor().a, 0);  // off at enable, at once
  toggle.SetIsOn(true);
  // Three steps must land inside the fade and eight in all must finish it. The limits are wide so
  // that the test does not depend on the exact curve.
  tw.Step(3);
  EXPECT_GT(check.tintColor().a, 0.2f);
  EXPECT_LT(check.tintColor().a, 0.8f);
  tw.Step(5);
  // An exact compare: the fade has to end on its target value, not just near it.
  EXPECT_EQ(check.tintColor().a, 1);
}

}  // namespace
