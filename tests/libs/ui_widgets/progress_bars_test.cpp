// The sliced-and-filled image, the progress bar's fill, text, colour and
// timed-fill timeline, and the unlock widget's material fill.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "libs/ui_widgets/generic_progress_bar.h"
#include "libs/ui_widgets/sliced_filled_image.h"
#include "libs/ui_widgets/ui_outline.h"
#include "libs/ui_widgets/unlock_progress_widget.h"
#include "platform/core/game_object.h"
#include "platform/render/texture.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"
#include "tests/support/test_world.h"

using namespace Quorvel::UI::Widgets;
using engine::GameObject;

namespace {

// Exercises three fill displays: a sliced image cut at its fill amount, a progress bar that drives
// such an image with a text, and an unlock widget that fills through a material. The image tests
// step once and measure the mesh. The bar tests call SetFill, then step frames of 0.05 s and
// compare fill, text and the frame in which the finish event came. Timed fills move at 1 per
// second, so one frame changes the fill by 0.05.
constexpr float kFrame = 0.05f;

// Image and Bar are builders that the tests call with their own settings. The sprite is owned here
// and the images get a raw pointer to it, so it has to outlive their use.
class BarTest : public ::testing::Test {
 protected:
  BarTest() {
    canvas = &world.Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
    // 40 x 20 pixels with 10-pixel borders, 100 pixels per unit: borders of 10 canvas units.
    sprite = engine::Sprite::Create(std::make_shared<engine::Texture2D>(40, 20, engine::Color{1, 1, 1, 1}), {},
                                    {0.5f, 0.5f}, 100, engine::Vector4(10));
  }
  // Makes a new object on each call, so a loop over cases leaves the earlier images under the same
  // canvas and reads the mesh of the latest one.
  SlicedFilledImage& Image(float fill, SlicedFilledImage::FillDirection direction = SlicedFilledImage::FillDirection::Right) {
    GameObject& o = GameObject::Create("Bar", &canvas->transform());
    auto& image = o.AddComponent<SlicedFilledImage>();
    image.rectTransform()->SetSizeDelta({200, 40});
    image.SetSprite(sprite.get());
    image.SetFillDirection(direction);
    image.SetFillAmount(fill);
    return image;
  }
  GenericProgressBar& Bar(float fill, bool timed) {
    SlicedFilledImage& image = Image(fill);
    GameObject& o = GameObject::Create("Progress", &canvas->transform());
    // Inactive until the image, the text and the timed flag are set, so the bar takes its starting
    // fill from a complete setup: an image at 0.2 gives the text 20%.
    o.SetActive(false);
    text = &GameObject::Create("Text", &o.transform()).AddComponent<engine::Text>();
    auto& bar = o.AddComponent<GenericProgressBar>();
    bar.fillImage = &image;
    bar.progressText = text;
    bar.useTimedFill = timed;
    bar.OnTimedFillFinished.Subscribe([this] { finishedAt.push_back(frame); });
    o.SetActive(true);
    return bar;
  }
  void Step(int frames) {
    for (int i = 0; i < frames; ++i) {
      // Counted before the step, so an event raised during the nth step is recorded as n.
      ++frame;
      world.Step();
    }
  }

  testing_support::TestWorld world{kFrame};
  GameObject* canvas = nullptr;
  std::unique_ptr<engine::Sprite> sprite;
  engine::Text* text = nullptr;
  int frame = 0;
  std::vector<int> finishedAt;
};

TEST_F(BarTest, SlicedFillCutsThroughTheSlicesWithoutSqueezingTheBorders) {
  struct Case {
    float fill;
    int quads;
    float right;  // x of the cut, from the left edge at -100
  };
  // The image is 200 wide from x = -100, so 0.02 cuts at 4 units, x = -96, inside the left border:
  // one column of three quads. 0.5 reaches into the middle column for six, and 1 shows all nine.
  // 0.0005 is 0.1 units and draws nothing.
  for (const Case& c : {Case{0.0005f, 0, 0}, Case{0.02f, 3, -96}, Case{0.5f, 6, 0}, Case{1.0f, 9, 100}}) {
    SlicedFilledImage& image = Image(c.fill);
    world.Step(1);
    const auto& vertices = image.mesh().vertices();
    ASSERT_EQ(image.mesh().currentVertCount(), c.quads * 4) << c.fill;
    float maxX = -1e9f;
    for (const engine::UIVertex& v : vertices) {
      maxX = std::max(maxX, v.position.x);
      // The left border column keeps 10 units over a quarter of the texture.
      if (v.position.x == -90.0f) EXPECT_FLOAT_EQ(v.uv0.x, 0.25f);
    }
    // Without quads there are no vertices and maxX still holds its start value, so the empty case
    // is left out.
    if (c.quads > 0) EXPECT_FLOAT_EQ(maxX, c.right) << c.fill;
  }
  // A cut inside the left border keeps the border's texture scale: 4 units of
  // 10 show 0.4 of the border's quarter.
  SlicedFilledImage& thin = Image(0.02f);
  world.Step(1);
  for (const engine::UIVertex& v : thin.mesh().vertices())
    if (v.position.x == -96.0f) EXPECT_NEAR(v.uv0.x, 0.1f, 1e-6f);
}

TEST_F(BarTest, SlicedFillRunsFromTheStartSideOfEachDirection) {
  using D = SlicedFilledImage::FillDirection;
  struct Case {
    D direction;
    bool horizontal;
    float lo, hi;  // kept span along the fill axis
  };
  // A quarter of the 200 width is 50 and a quarter of the 40 height is 10. Right grows from the
  // left edge and Up from the bottom edge; Left and Down start at the opposite sides.
  for (const Case& c : {Case{D::Right, true, -100, -50}, Case{D::Left, true, 50, 100}, Case{D::Up, false, -20, -10},
                        Case{D::Down, false, 10, 20}}) {
    SlicedFilledImage& image = Image(0.25f, c.direction);
    world.Step(1);
    float lo = 1e9f, hi = -1e9f;
    for (const engine::UIVertex& v : image.mesh().vertices()) {
      const float p = c.horizontal ? v.position.x : v.position.y;
      lo = std::min(lo, p);
      hi = std::max(hi, p);
    }
    EXPECT_FLOAT_EQ(lo, c.lo);
    EXPECT_FLOAT_EQ(hi, c.hi);
  }
}

TEST_F(BarTest, SlicedImageLayoutAndHitTest) {
  SlicedFilledImage& image = Image(1);
  // The preferred size is the sum of the borders, 10 + 10 on each axis, not the 40 x 20 of the
  // picture.
  EXPECT_EQ(image.preferredSize(), engine::Vector2(20, 20));
  // Alpha ends at 1, so no pixel can reach this threshold and the hit is refused wherever it
  // falls.
  image.alphaHitTestMinimumThreshold = 1.5f;
  EXPECT_FALSE(image.IsRaycastLocationValid({0, 0}, nullptr));
  image.alphaHitTestMinimumThreshold = 0;
  EXPECT_TRUE(image.IsRaycastLocationValid({0, 0}, nullptr));
  image.SetSprite(nullptr);
  EXPECT_EQ(image.preferredSize(), engine::Vector2(0));
}

TEST_F(BarTest, TimedFillReachesTheTargetAtItsSpeedAndFinishesOnce) {
  GenericProgressBar& bar = Bar(0.2f, true);
  EXPECT_EQ(text->text(), "20%");
  bar.SetFill(0.5f, false);
  // Five frames are 0.25 s, which takes the fill from 0.2 to 0.45. The sixth reaches 0.5, and the
  // ten idle frames after it would reveal a second finish event.
  Step(5);
  EXPECT_NEAR(bar.FillAmount(), 0.45f, 1e-5f);
  EXPECT_TRUE(finishedAt.empty());
  Step(1);  // 0.3 s
  EXPECT_FLOAT_EQ(bar.FillAmount(), 0.5f);
  EXPECT_EQ(text->text(), "50%");
  Step(10);
  EXPECT_EQ(finishedAt, std::vector<int>{6});
  // Down, and retargeted half-way.
  bar.SetFill(0.1f, false);
  Step(2);
  EXPECT_NEAR(bar.FillAmount(), 0.4f, 1e-5f);
  // Starts from the 0.4 reached at frame 18 and needs 0.2 more, four frames, so it ends at frame
  // 22. The abandoned target of 0.1 raises no event.
  bar.SetFill(0.6f, false);
  Step(4);
  EXPECT_FLOAT_EQ(bar.FillAmount(), 0.6f);
  EXPECT_EQ(finishedAt, (std::vector<int>{6, 22}));
}

TEST_F(BarTest, SetFillClampsJumpsWhenInstantAndIgnoresTheCurrentValue) {
  GenericProgressBar& bar = Bar(0.2f, true);
  bar.SetFill(1.7f, true);
  EXPECT_EQ(bar.FillAmount(), 1.0f);
  EXPECT_EQ(text->text(), "100%");
  // The percentage is cut off, not rounded: 99.9 shows as 99%, so 100% does not appear before the
  // bar is full.
  bar.SetFill(0.999f, true);
  EXPECT_EQ(text->text(), "99%");
  bar.SetFill(0.8f, true);
  Step(10);
  EXPECT_FLOAT_EQ(bar.FillAmount(), 0.8f);
  // The target equals the current fill, so no timeline runs and no event comes. The instant jumps
  // above raise none either.
  bar.SetFill(0.8f, false);
  Step(10);
  EXPECT_TRUE(finishedAt.empty());
}

TEST_F(BarTest, DynamicColouringFollowsTheFill) {
  GenericProgressBar& bar = Bar(0.0f, false);
  bar.useDynamicColoring = true;
  bar.startDynamicColor = {1, 0, 0, 1};
  bar.endDynamicColor = {0, 1, 0, 1};
  // Without the timed fill the value applies inside the call even though instant is false, so the
  // colour can be read with no step. At 0.25 red has dropped to 0.75 and green has risen to 0.25.
  bar.SetFill(0.25f, false);
  const engine::Color c = bar.fillImage->color();
  EXPECT_FLOAT_EQ(c.r, 0.75f);
  EXPECT_FLOAT_EQ(c.g, 0.25f);
}

TEST_F(BarTest, UnlockFillsThroughItsOwnMaterialCopy) {
  GameObject& o = GameObject::Create("Unlock", &canvas->transform());
  o.SetActive(false);
  auto& image = o.AddComponent<engine::UIImage>();
  image.SetSprite(sprite.get());
  text = &GameObject::Create("Text", &o.transform()).AddComponent<engine::Text>();
  auto& unlock = o.AddComponent<UnlockProgressWidget>();
  unlock.fillImage = &image;
  unlock.progressText = text;
  unlock.useTimedFill = true;
  unlock.OnTimedFillFinished.Subscribe([this] { finishedAt.push_back(frame); });
  o.SetActive(true);
  // The test adds no outline itself, so the one found here was brought in by the widget.
  EXPECT_NE(o.GetComponent<UIOutline>(), nullptr);
  ASSERT_NE(unlock.FillImageMaterial(), nullptr);
  EXPECT_EQ(image.material(), unlock.FillImageMaterial());
  // The default material is shared between images, so progress written there would spread to
  // others.
  EXPECT_NE(image.material(), image.defaultMaterial());
  // The sprite covers its whole texture, which gives the full 0 to 1 range on both axes.
  EXPECT_EQ(unlock.FillImageMaterial()->GetVector("_SpriteRect"), engine::Vector4(0, 0, 1, 1));
  unlock.SetFill(0.8f, true);
  EXPECT_FLOAT_EQ(unlock.FillImageMaterial()->GetFloat("_Progress"), 0.8f);
  EXPECT_EQ(text->text(), "80%");
  Step(10);
  EXPECT_FLOAT_EQ(unlock.FillAmount(), 0.8f);
  unlock.SetFill(0.5f, false);
  Step(6);
  EXPECT_FLOAT_EQ(unlock.FillAmount(), 0.5f);
  EXPECT_EQ(finishedAt, std::vector<int>{16});  // 0.3 at speed 1: six frames after frame 10
  // Another picture: its rectangle inside a shared texture.
  auto texture = std::make_shared<engine::Texture2D>(100, 100, engine::Color{1, 1, 1, 1});
  auto part = engine::Sprite::Create(texture, {50, 0, 50, 25});
  unlock.SetSprite(part.get());
  EXPECT_EQ(image.sprite(), part.get());
  // The vector holds the lower and upper corners as fractions of the texture, not a size: 50 to
  // 100 of 100 gives 0.5 and 1, and 0 to 25 gives 0 and 0.25.
  EXPECT_EQ(unlock.FillImageMaterial()->GetVector("_SpriteRect"), engine::Vector4(0.5f, 0, 1, 0.25f));
}

}  // namespace
