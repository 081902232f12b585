// The timing mechanic: scoring, area placement, the pin's sweep and taps.

#include <gtest/gtest.h>

#include <vector>

#include "libs/ui_widgets/accuracy_mechanic_widget.h"
#include "platform/core/random.h"
#include "platform/ui/rect_transform.h"
#include "tests/libs/ui_widgets/ui_widgets_fixture.h"

using Quorvel::UI::Widgets::AccuracyMechanicWidget;

namespace {

// One row of the scoring table. The test runs each row on both sides of the centre, so the score
// has to be symmetric.
struct ScoreCase {
  float distance;  // from the area's centre, fraction of the bar
  // Share of the half width that scores a full 1 around the centre. At 0.5 the plateau reaches
  // 0.0625 and the score then falls in a straight line to 0 at 0.125, so 0.09375 gives 0.5.
  // Out-of-range values are accepted too: -1 scores as 0 does, and 2 still gives 1 at the centre.
  float solidify;
  float expected;
};

TEST(AccuracyScore, FallsFromTheCentreToTheEdgesOfTheArea) {
  // Width 0.25: the area's half width is 0.125.
  const ScoreCase cases[] = {
      {0.0f, 0.0f, 1.0f},     {0.0625f, 0.0f, 0.5f}, {0.125f, 0.0f, 0.0f},   {0.3f, 0.0f, 0.0f},
      {0.0f, 0.5f, 1.0f},     {0.03f, 0.5f, 1.0f},   {0.0624f, 0.5f, 1.0f},  {0.09375f, 0.5f, 0.5f},
      {0.125f, 0.5f, 0.0f},   {0.1f, 1.0f, 1.0f},    {0.125f, 1.0f, 0.0f},   {0.0f, 2.0f, 1.0f},
      {0.0625f, -1.0f, 0.5f},
  };
  for (const ScoreCase& c : cases)
    for (float side : {-1.0f, 1.0f}) {
      const float centre = 0.5f;  // exact in binary, so edge cases sit on the edge
      EXPECT_NEAR(AccuracyMechanicWidget::Score(centre + side * c.distance, centre, 0.25f, c.solidify), c.expected, 1e-5f)
          << "distance " << side * c.distance << " solidify " << c.solidify;
    }
}

TEST(AccuracyScore, ACentreTapIsExactlyOneAndNoWidthMeansNoArea) {
  EXPECT_EQ(AccuracyMechanicWidget::Score(0.5f, 0.5f, 0.25f, 0.0f), 1.0f);
  // With zero width even a tap exactly on the centre has no area to hit, so it scores 0 instead of
  // 1.
  EXPECT_EQ(AccuracyMechanicWidget::Score(0.5f, 0.5f, 0.0f, 0.0f), 0.0f);
  // Being 0.0001 off costs 0.0001 / 0.125, about 0.0008, so without a plateau the score is already
  // below 1.
  EXPECT_LT(AccuracyMechanicWidget::Score(0.5001f, 0.5f, 0.25f, 0.0f), 1.0f);
}

TEST(AccuracyArea, PlacementKeepsTheWholeAreaOnTheBar) {
  // The centre has to stay half a width away from both ends: width 0.25 allows 0.125 to 0.875, and
  // positions -3 and 7 land on those limits. Width 1 leaves 0.5 as the one possible centre, and
  // width 2 ends up there as well.
  struct Case {
    float position, width, centre;
  } cases[] = {{0, 0.25f, 0.125f}, {1, 0.25f, 0.875f}, {0.5f, 0.25f, 0.5f}, {-3, 0.25f, 0.125f},
               {7, 0.25f, 0.875f}, {0.5f, 1.0f, 0.5f},  {0, 0.0f, 0.0f},     {1, 2.0f, 0.5f}};
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(AccuracyMechanicWidget::AreaCentre(c.position, c.width), c.centre)
        << "position " << c.position << " width " << c.width;
}

TEST(AccuracyPin, SweepsAsATriangleWave) {
  // With a loop of 2 s the pin climbs from 0 to 1 in the first second and returns in the next; 2.5
  // s wraps round to the same place as 0.5 s.
  struct Case {
    float elapsed, factor;
  } cases[] = {{0, 0}, {0.5f, 0.5f}, {1, 1}, {1.5f, 0.5f}, {2, 0}, {2.5f, 0.5f}, {3, 1}};
  for (const Case& c : cases) EXPECT_NEAR(AccuracyMechanicWidget::PinFactor(c.elapsed, 2.0f), c.factor, 1e-5f);
  EXPECT_EQ(AccuracyMechanicWidget::PinFactor(1.0f, 0.0f), 0.0f);  // no loop: the pin stays put
}

// Wires the widget to the bar and pin of the base fixture and records each score it raises. The
// object stays off so that a test can set the widget's fields before Enable().
class AccuracyWidgetTest : public ui_widgets_test::BarFixture {
 protected:
  AccuracyWidgetTest() {
    engine::GameObject& o = world.Create("Widget");
    o.SetActive(false);
    widget = &o.AddComponent<AccuracyMechanicWidget>();
    widget->gradientColorImage = engine::Ref<Quorvel::UI::Widgets::GradientColorImage>(bar);
    widget->pinImage = engine::Ref<engine::UIImage>(pin);
    widget->OnUserClicked.Subscribe([this](float score) { scores.push_back(score); });
  }
  // Wakes the widget and runs one frame, so the pin is already one frame into its sweep when this
  // returns. Frame counts in the tests start from here.
  void Enable() {
    widget->gameObject().SetActive(true);
    world.Step();
  }
  float PinX() const { return pin->rectTransform()->anchoredPosition().x; }

  AccuracyMechanicWidget* widget = nullptr;
  std::vector<float> scores;
};

TEST_F(AccuracyWidgetTest, PinStartsAtTheCentreMovingRightAndReachesTheEndAQuarterLoopLater) {
  Enable();  // one frame after enabling
  // A 2 s loop covers the bar once per second, so the factor grows by the frame time in each
  // frame.
  EXPECT_NEAR(widget->lastMovementFactor(), 0.5f + kFrame, 1e-4f);
  EXPECT_NEAR(PinX(), kFrame * kBarWidth, 0.05f);
  EXPECT_FLOAT_EQ(pin->rectTransform()->anchoredPosition().y, 7.0f);
  // Together with the frame run by Enable() this makes 30 frames.
  world.Step(29);  // 0.5 s: a quarter of the 2 s loop
  EXPECT_NEAR(widget->lastMovementFactor(), 1.0f, 1e-3f);
  EXPECT_NEAR(PinX(), kBarWidth * 0.5f, 0.5f);
  world.Step(60);  // another second: back past the centre to the left end
  EXPECT_NEAR(widget->lastMovementFactor(), 0.0f, 1e-3f);
}

TEST_F(AccuracyWidgetTest, EachTapIsScoredOnceWhileEnabledAndTheSweepGoesOn) {
  widget->correctAreaSolidifyFactor = 0.5f;  // |d| < 0.0625 scores 1
  Enable();
  Tap();
  // The tap is scored in this frame, with the pin at 2/60, about 0.033 from the centre and inside
  // the plateau.
  world.Step();  // the pin stands 2 frames right of the centre
  ASSERT_EQ(scores.size(), 1u);
  EXPECT_EQ(scores[0], 1.0f);
  // Ten frames without a tap must add no score, while the pin keeps moving: 2 + 10 frames give the
  // 12 checked below.
  world.Step(10);
  EXPECT_EQ(scores.size(), 1u);
  EXPECT_NEAR(widget->lastMovementFactor(), 0.5f + 12 * kFrame, 1e-3f);

  world.Step(4);  // the next tap lands 17 frames in: 0.28 from the centre, outside the area
  Tap();
  world.Step();
  ASSERT_EQ(scores.size(), 2u);
  EXPECT_EQ(scores[1], 0.0f);

  widget->gameObject().SetActive(false);
  Tap();
  world.Step(2);
  EXPECT_EQ(scores.size(), 2u);
}

TEST_F(AccuracyWidgetTest, APredictedPerfectTapScoresOneInTheNextFrame) {
  // As a bot plays: decide after a frame, tap, be scored in the next one.
  widget->correctAreaSolidifyFactor = 0.5f;
  widget->SetCorrectAreaPosition(0.8f);
  Enable();
  int frames = 0;
  // A tap is scored one frame after the decision, so the loop asks for the score one frame ahead.
  // The cap of 200 frames exceeds the 120 of a full 2 s loop and keeps a failing test from running
  // forever.
  while (widget->ScoreIn(kFrame) < 1.0f && frames < 200) {
    world.Step();
    ++frames;
  }
  ASSERT_LT(frames, 200);
  EXPECT_LT(widget->ScoreAt(widget->lastMovementFactor()), 1.0f);  // not in the plateau yet
  Tap();
  world.Step();
  ASSERT_EQ(scores.size(), 1u);
  EXPECT_EQ(scores[0], 1.0f);
  EXPECT_TRUE(widget->IsPinInCorrectArea());
}

TEST_F(AccuracyWidgetTest, EnablingPushesTheAreaIntoTheBar) {
  widget->correctAreaPosition = 0.3f;
  widget->correctAreaWidth = 0.1f;
  widget->correctAreaSolidifyFactor = 0.2f;
  widget->correctAreaColor = {0, 0, 1, 1};
  Enable();
  EXPECT_FLOAT_EQ(bar->foreColorPosition, 0.3f);
  EXPECT_FLOAT_EQ(bar->foreColorWidth, 0.1f);
  EXPECT_FLOAT_EQ(bar->foreColorSolidifyFactor, 0.2f);
  EXPECT_EQ(bar->RenderMaterial()->GetColor("_ForeColor"), (engine::Color{0, 0, 1, 1}));
  // The shader vector packs position, width and solidify factor in that order, with 0 in the last
  // place.
  EXPECT_EQ(bar->RenderMaterial()->GetVector("_ForeColorProperties"), engine::Vector4(0.3f, 0.1f, 0.2f, 0));
}

TEST_F(AccuracyWidgetTest, RandomPlacementMovesTheAreaOnEnableAndAfterEveryTap) {
  // A fixed seed gives the same placements on each run, so the check for differing neighbours
  // cannot fail by chance.
  engine::Random::InitState(7);
  widget->autoRandomPosition = true;
  Enable();
  std::vector<float> positions{widget->correctAreaPosition};
  for (int i = 0; i < 5; ++i) {
    Tap();
    world.Step(2);
    positions.push_back(widget->correctAreaPosition);
  }
  ASSERT_EQ(scores.size(), 5u);
  for (std::size_t i = 0; i < positions.size(); ++i) {
    // These limits are half of a 0.25 width away from either end, which keeps the whole area on
    // the bar.
    EXPECT_GE(positions[i], 0.125f);
    EXPECT_LE(positions[i], 0.875f);
    if (i > 0) EXPECT_NE(positions[i], positions[i - 1]);
  }
  EXPECT_FLOAT_EQ(bar->foreColorPosition, positions.back());
}

}  // namespace
