/*
 * Checks that UI tweens move colour, alpha, fill, position and size to their end values, leave
 * other parts of a property alone, and stop when killed or when their element is destroyed. The
 * fixture's world advances 0.1 s per step, so a step count stands for a time: Step(5) is half of a
 * one-second tween. The checks read properties and never pixels, so no display is opened.
 */
#include <gtest/gtest.h>

#include "platform/core/game_object.h"
#include "platform/tween/tween_manager.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_tweens.h"
#include "tests/platform/ui/ui_test_support.h"
#include "tests/support/test_world.h"

namespace {

using engine::Ease;
using engine::Vector2;

// The raw pointers refer to objects living in `tw`'s world, so they are good only until the world
// or the element is destroyed.
class UITweensTest : public testing::Test {
 protected:
  void SetUp() override {
    canvas = &ui_testing::MakeCanvas(1080, 1920);
    rect = &ui_testing::MakeRect(*canvas->rectTransform(), "Box", {100, 100});
    image = &rect->gameObject().AddComponent<engine::UIImage>();
    group = &rect->gameObject().AddComponent<engine::CanvasGroup>();
  }
  void TearDown() override { engine::Screen::SetSize(540, 960); }

  testing_support::TestWorld tw{0.1f};
  engine::Canvas* canvas = nullptr;
  engine::RectTransform* rect = nullptr;
  engine::UIImage* image = nullptr;
  engine::CanvasGroup* group = nullptr;
};

TEST_F(UITweensTest, EachPropertyMovesLinearlyToItsEnd) {
  image->SetType(engine::UIImage::Type::Filled);
  // Linear easing makes half the time mean half the way, which the midpoint checks need.
  engine::tween::Tint(*image, {0, 0, 0, 1}, 1).SetEase(Ease::Linear);
  engine::tween::Fade(*group, 0, 1).SetEase(Ease::Linear);
  engine::tween::Fill(*image, 0, 1).SetEase(Ease::Linear);
  engine::tween::AnchorPos(*rect, {200, 100}, 1).SetEase(Ease::Linear);
  engine::tween::SizeDelta(*rect, {300, 100}, 1).SetEase(Ease::Linear);
  tw.Step(5);  // made between frames: each frame plays its 0.1 s
  EXPECT_NEAR(image->color().r, 0.5f, 1e-4f);
  EXPECT_NEAR(group->alpha(), 0.5f, 1e-4f);
  EXPECT_NEAR(image->fillAmount(), 0.5f, 1e-4f);
  EXPECT_NEAR(rect->anchoredPosition().x, 100, 1e-3f);
  EXPECT_NEAR(rect->sizeDelta().x, 200, 1e-3f);
  // Both anchors sit at the centre, so the rectangle's width equals the size delta: 100 + (300 -
  // 100) / 2 = 200.
  EXPECT_NEAR(rect->rect().width, 200, 1e-3f);
  tw.Step(5);
  EXPECT_EQ(image->color().r, 0);
  EXPECT_EQ(group->alpha(), 0);
  EXPECT_EQ(image->fillAmount(), 0);
  EXPECT_EQ(rect->anchoredPosition(), Vector2(200, 100));
  EXPECT_EQ(rect->sizeDelta(), Vector2(300, 100));
}

// The X and Y tweens share one position and run together, so each must write its own axis only.
TEST_F(UITweensTest, SingleAxisAndAlphaTweensLeaveTheRestFree) {
  image->SetColor({0.2f, 0.4f, 0.6f, 1});
  rect->SetAnchoredPosition({10, 20});
  engine::tween::Fade(*image, 0, 1);
  engine::tween::AnchorPosX(*rect, 50, 1);
  engine::tween::AnchorPosY(*rect, -20, 2);
  tw.Step(12);
  EXPECT_EQ(image->color(), (engine::Color{0.2f, 0.4f, 0.6f, 0}));
  EXPECT_EQ(rect->anchoredPosition().x, 50);
  // After 1.2 s the one-second tweens are done, but the two-second Y tween is still on its way.
  EXPECT_GT(rect->anchoredPosition().y, -20);
  tw.Step(10);
  EXPECT_EQ(rect->anchoredPosition(), Vector2(50, -20));
}

TEST_F(UITweensTest, TweensEndWithTheirElement) {
  auto t = engine::tween::Fade(*group, 0, 1);
  tw.Step(3);
  EXPECT_TRUE(t.IsActive());
  // Kill finds tweens by the instance id of the component they act on and returns how many it
  // ended.
  EXPECT_EQ(engine::TweenManager::Instance()->Kill(group->GetInstanceId()), 1);
  EXPECT_FALSE(t.IsActive());
  auto fill = engine::tween::Fill(*image, 0, 1);
  engine::Destroy(rect->gameObject());
  tw.Step(3);
  // Only 0.3 s of the one-second tween could have played, so it ended through the destruction and
  // not by finishing. `image` must not be used any more here.
  EXPECT_FALSE(fill.IsActive());
}

}  // namespace
