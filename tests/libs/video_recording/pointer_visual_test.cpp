/*
 * Checks how the on-screen hand follows the pointer and reacts to presses. Input events are queued
 * and take effect in the next world step, so each test queues, steps and then reads the hand's
 * position or scale. The follow mode decides whether drags move the hand, and the click style
 * decides whether a press shrinks it.
 */
#include <gtest/gtest.h>

#include "libs/video_recording/pointer_visual_component.h"
#include "libs/video_recording/pointer_visual_widget.h"
#include "platform/input/input_system.h"
#include "platform/render/texture.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "tests/libs/video_recording/recording_fixture.h"

namespace video_recording_test {
namespace {

using namespace Quorvel::Creative::VideoRecording;

class PointerTest : public RecordingTest {
 protected:
  // Dereferences the controller and the active widget without checks, so the pointer feature must
  // be enabled and the world stepped once before it is called.
  PointerVisualWidget& Hand(CreativeVideoRecording& host) {
    return *host.Feature<PointerVisualComponent>()->pointerVisualController()->activePointerWidget();
  }
  engine::InputSystem& input() { return world.world().GetService<engine::InputSystem>(); }
  // Where the hand's hot spot is on the screen.
  engine::Vector2 Spot(PointerVisualWidget& hand) {
    // The image's world position can be compared directly with the pointer coordinates queued in
    // the tests, which are screen pixels.
    engine::Vector3 p = hand.pointerImage->transform().position();
    return {p.x, p.y};
  }
};

TEST_F(PointerTest, ClickFollowJumpsToEachPressAndIgnoresTheDrag) {
  settings.enablePointerVisual = true;
  settings.pointerVisualMode = PointerMode::ClickPointerFollow;
  settings.pointerVisualStyle = PointerStyle::HandRealisticWoman;
  CreativeVideoRecording& host = PlaceHost();
  world.Step();
  auto* controller = host.Feature<PointerVisualComponent>()->pointerVisualController();
  ASSERT_NE(controller, nullptr);
  // The controller holds a widget for each style checked here, and only the one the settings
  // choose is active.
  EXPECT_EQ(controller->activePointerWidget(), controller->handRealisticWomanWidget.Get());
  EXPECT_FALSE(controller->handCartoonSkinWidget->gameObject().activeSelf());
  EXPECT_TRUE(controller->handRealisticWomanWidget->gameObject().activeSelf());

  input().QueuePointerDown(1, {100, 200});
  world.Step();
  const engine::Vector2 pressed = Spot(Hand(host));
  EXPECT_NEAR(pressed.x, 100, 0.5f);
  EXPECT_NEAR(pressed.y, 200, 0.5f);
  input().QueuePointerMove(1, {300, 500});
  world.Step(3);
  // The drag went to 300, so staying at 100 shows that this mode moves the hand on presses alone.
  EXPECT_NEAR(Spot(Hand(host)).x, 100, 0.5f);
  input().QueuePointerUp(1, {300, 500});
  world.Step();
  // The release before this makes it a new press, which is what lets the hand jump again.
  input().QueuePointerDown(1, {40, 60});
  world.Step();
  EXPECT_NEAR(Spot(Hand(host)).x, 40, 0.5f);
  EXPECT_NEAR(Spot(Hand(host)).y, 60, 0.5f);
}

TEST_F(PointerTest, FullFollowTracksThePointerAndAReleaseMidShrinkGrowsBackFromThere) {
  settings.enablePointerVisual = true;
  CreativeVideoRecording& host = PlaceHost();
  world.Step();
  engine::Transform& image = Hand(host).pointerImage->transform();
  input().QueuePointerDown(1, {100, 100});
  world.Step();
  input().QueuePointerMove(1, {250, 400});
  world.Step(2);  // 2 of the 6 frames of the shrink
  EXPECT_NEAR(Spot(Hand(host)).x, 250, 0.5f);
  EXPECT_NEAR(Spot(Hand(host)).y, 400, 0.5f);
  // Strictly between full size and the pressed size, so the release below really interrupts the
  // shrink.
  const float midway = image.localScale().x;
  EXPECT_LT(midway, 1.0f);
  EXPECT_GT(midway, PointerVisualWidget::ClickScaleAmount);
  input().QueuePointerUp(1, {250, 400});
  world.Step();
  EXPECT_LE(image.localScale().x, 1.0f);
  // Growth has to continue from the current scale. Finishing the shrink first, or restarting from
  // the pressed size, would drop below this value.
  EXPECT_GE(image.localScale().x, midway - 0.01f);
  // Eight more frames outlast the growth, so the scale must end at exactly 1.
  world.Step(8);
  EXPECT_FLOAT_EQ(image.localScale().x, 1.0f);
}

TEST_F(PointerTest, ClickStyleNoneNeverScales) {
  settings.enablePointerVisual = true;
  settings.pointerClickStyle = ClickStyle::None;
  CreativeVideoRecording& host = PlaceHost();
  world.Step();
  input().QueuePointerDown(1, {100, 100});
  // Four frames fall inside the usual six-frame shrink, so a scale animation would show here.
  world.Step(4);
  EXPECT_FLOAT_EQ(Hand(host).pointerImage->transform().localScale().x, 1.0f);
}

// Needs no host: the widget is put together by hand on a canvas, and only its sizing is checked.
TEST_F(RecordingTest, SizeKeepsTheSpritesAspectAtTheGivenHeight) {
  engine::GameObject& canvas = world.Create("Canvas");
  canvas.AddComponent<engine::Canvas>();
  engine::GameObject& area = engine::GameObject::Create("Area", &canvas.transform());
  area.AddComponent<engine::RectTransform>();
  engine::GameObject& handObject = engine::GameObject::Create("Hand", &area.transform());
  auto& image = handObject.AddComponent<engine::UIImage>();
  // The texture is 128 by 64, twice as wide as high, so a height of 256 gives a width of 256 * 128
  // / 64 = 512. The local keeps the sprite alive, as the image is handed a plain pointer.
  auto sprite = engine::Sprite::Create(std::make_shared<engine::Texture2D>(128, 64));
  image.SetSprite(sprite.get());
  auto& hand = handObject.AddComponent<PointerVisualWidget>();
  hand.pointerImage = &image;
  hand.SetSize(256);
  EXPECT_FLOAT_EQ(image.rectTransform()->rect().width, 512.0f);
  EXPECT_FLOAT_EQ(image.rectTransform()->rect().height, 256.0f);
}

}  // namespace
}  // namespace video_recording_test
