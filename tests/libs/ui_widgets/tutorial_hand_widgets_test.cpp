// The tutorial hands: the gesture timelines, the marker following the
// hand, restarting when re-enabled, and the shared helpers.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "libs/ui_widgets/tutorial_hand_widgets.h"
#include "libs/ui_widgets/utilities.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_image.h"
#include "tests/support/test_world.h"

using namespace Quorvel::UI::Widgets;
using engine::GameObject;
using engine::UIImage;
using engine::Vector2;

namespace {

// Each time given to At below is a multiple of 0.05 s, so it falls on a whole frame and the
// expected poses can be exact points of the timeline.
constexpr float kFrame = 0.05f;

class TutorialTest : public ::testing::Test {
 protected:
  // Hand and marker share one parent, which lets ExpectHand compare their local positions
  // directly.
  TutorialTest() {
    GameObject& canvas = world.Create("Canvas");
    canvas.AddComponent<engine::Canvas>();
    parent = &GameObject::Create("Gesture", &canvas.transform());
    parent->AddComponent<engine::RectTransform>();
    tap = &GameObject::Create("Tap", &parent->transform()).AddComponent<UIImage>();
    hand = &GameObject::Create("Hand", &parent->transform()).AddComponent<UIImage>();
  }
  // The widget's object is switched off before the component is added, so both images are in place
  // when the widget is enabled. A test can still change fields or move the hand, and must then
  // call SetActive(true) itself to start the gesture.
  template <class W>
  W& Make() {
    GameObject& o = GameObject::Create("Tutorial", &parent->transform());
    o.SetActive(false);
    auto& widget = o.AddComponent<W>();
    widget.handImage = hand;
    widget.tapImage = tap;
    return widget;
  }
  // Runs frames until `seconds` have been played since the widget was enabled.
  void At(float seconds) { Step(static_cast<int>(std::lround(seconds / kFrame)) - frame); }
  // At computes its step count from the running total kept here. Frames stepped directly on the
  // world would shift every later time point, and the times asked for in one test have to rise.
  void Step(int frames) {
    world.Step(frames);
    frame += frames;
  }
  // Depth is dropped here, so tests that care about z read localPosition themselves.
  Vector2 HandAt() const { return Vector2(hand->transform().localPosition()); }
  // The hand may be off by 0.05 units to absorb easing and float error, while the marker has to
  // match the hand exactly, since it is expected to copy its position.
  void ExpectHand(Vector2 expected, const char* when) const {
    EXPECT_NEAR(HandAt().x, expected.x, 0.05f) << when;
    EXPECT_NEAR(HandAt().y, expected.y, 0.05f) << when;
    EXPECT_EQ(Vector2(tap->transform().localPosition()), HandAt()) << "the marker follows the hand, " << when;
  }

  testing_support::TestWorld world{kFrame};
  GameObject* parent = nullptr;
  UIImage* hand = nullptr;
  UIImage* tap = nullptr;
  int frame = 0;
};

// The checkpoints add up as 1 s pause, 0.25 s press, 0.45 s to the left, 0.9 s across to the
// right, 0.45 s back, 0.2 s rest and 0.25 s release, which makes a loop of 3.5 s.
TEST_F(TutorialTest, SliderGoesOutBothWaysAndBackThenRestsBeforeReleasing) {
  auto& widget = Make<TutorialSliderWidget>();
  // A start away from the origin makes the reset visible, and the depth of 5 shows that x and y
  // alone are reset.
  hand->transform().SetLocalPosition({30, 40, 5});
  widget.gameObject().SetActive(true);
  EXPECT_EQ(hand->transform().localPosition(), engine::Vector3(0, 0, 5));  // reset to the origin, z kept
  EXPECT_EQ(tap->color().a, 0.0f);
  At(1.0f);  // the pause
  ExpectHand({0, 0}, "after the pause");
  At(1.25f);  // pressed
  EXPECT_NEAR(hand->transform().localScale().x, 0.8f, 1e-5f);
  EXPECT_NEAR(tap->color().a, 1.0f, 1e-5f);
  At(1.7f);
  ExpectHand({-200, 0}, "0.45 s into the slide");
  At(2.6f);
  ExpectHand({200, 0}, "0.9 s later");
  At(3.05f);
  ExpectHand({0, 0}, "back");
  At(3.25f);  // the 0.2 s rest: still pressed
  EXPECT_NEAR(hand->transform().localScale().x, 0.8f, 1e-5f);
  At(3.5f);  // released; the loop ends and the next begins
  EXPECT_NEAR(hand->transform().localScale().x, 1.0f, 1e-5f);
  EXPECT_NEAR(hand->transform().localPosition().z, 5.0f, 1e-5f);
  // 1.7 s into the second loop has to give the same pose as 1.7 s into the first, so the loop
  // neither drifts nor carries an offset over.
  At(3.5f + 1.7f);
  ExpectHand({-200, 0}, "the second loop");
}

TEST_F(TutorialTest, SwipeEndsAtItsAngleAndDistanceAndFadesOut) {
  auto& widget = Make<TutorialSwipeWidget>();
  // The angle is in degrees, counted from the x axis: at 90 the cosine is 0 and the sine 1, so the
  // default distance of 400 goes entirely into y.
  widget.swipeAngle = 90;
  EXPECT_NEAR(widget.SwipeEnd().x, 0.0f, 1e-4f);
  EXPECT_NEAR(widget.SwipeEnd().y, 400.0f, 1e-4f);
  widget.gameObject().SetActive(true);
  EXPECT_EQ(hand->color().a, 0.0f);
  At(0.1f);
  EXPECT_EQ(hand->color().a, 1.0f);  // shown instantly at the loop's start
  At(0.75f);
  EXPECT_NEAR(tap->color().a, 1.0f, 1e-5f);
  ExpectHand({0, 0}, "pressed");
  At(1.45f);  // 14/15 of the swipe: out-quad for the move, in-quad for the fades
  // The swipe starts at 0.75 s and the loop ends at 1.5 s, so 1.45 s is 0.7 / 0.75 = 14/15 of it.
  // Out-quad then puts the hand at about 398.2 of 400, while in-quad leaves an alpha of about
  // 0.129. A mix-up of the two easings would show clearly here.
  const float p = 14.0f / 15.0f;
  ExpectHand({0, 400 * (1 - (1 - p) * (1 - p))}, "near the end of the swipe");
  EXPECT_NEAR(hand->color().a, 1 - p * p, 1e-4f);
  EXPECT_NEAR(tap->color().a, 1 - p * p, 1e-4f);
  At(1.5f);  // the loop's end is the next loop's start: back at the origin
  ExpectHand({0, 0}, "the next loop");
  EXPECT_EQ(hand->color().a, 1.0f);
}

// The press runs from 1.5 s to 1.75 s and the release from there to 2.0 s. The marker's flash and
// growth share the release's 0.25 s.
TEST_F(TutorialTest, TapPressesThenTheMarkerFlashesAndGrows) {
  auto& widget = Make<TutorialTapWidget>();
  widget.gameObject().SetActive(true);
  At(1.5f);
  EXPECT_EQ(hand->transform().localScale().x, 1.0f);
  At(1.75f);
  EXPECT_NEAR(hand->transform().localScale().x, 0.8f, 1e-5f);
  At(1.8f);  // the flash: alpha set to 1, then in-cubic down
  // At 1.8 s a fifth of the release has passed, so in-cubic has taken off just 0.008 of the alpha,
  // while out-quad has already grown the marker to about 1.36.
  EXPECT_GT(tap->color().a, 0.9f);
  EXPECT_GT(tap->transform().localScale().x, 1.0f);
  At(1.95f);  // 0.8 of the release
  // (1.95 - 1.75) / 0.25 = 0.8. In-cubic gives 0.512, leaving alpha 0.488; out-quad gives 1 - 0.2
  // * 0.2 = 0.96, so the marker is at 1.96 and the hand at 0.992.
  EXPECT_NEAR(tap->color().a, 1 - 0.8f * 0.8f * 0.8f, 1e-4f);         // in-cubic
  EXPECT_NEAR(tap->transform().localScale().x, 1 + 0.96f, 1e-4f);     // out-quad
  EXPECT_NEAR(hand->transform().localScale().x, 0.8f + 0.2f * 0.96f, 1e-4f);
  At(2.0f);  // the loop ends and the next one resets the marker
  EXPECT_NEAR(tap->transform().localScale().x, 1.0f, 1e-5f);
  EXPECT_EQ(tap->color().a, 0.0f);
}

TEST_F(TutorialTest, HoldPulsesTheMarkerWhilePressedAndReleasesAfterTheHold) {
  auto& widget = Make<TutorialHoldWidget>();
  widget.gameObject().SetActive(true);
  At(1.5f);
  EXPECT_NEAR(tap->transform().localScale().x, 0.75f, 1e-5f);
  At(2.0f);  // one alpha leg of holdAnimationTime / 4
  EXPECT_NEAR(tap->color().a, 1.0f, 1e-5f);
  At(2.5f);  // and back (yo-yo)
  EXPECT_NEAR(tap->color().a, 0.0f, 1e-5f);
  EXPECT_NEAR(hand->transform().localScale().x, 0.8f, 1e-5f);
  At(3.25f);  // 1.75 s of restart loops of 1 s: 0.75 into the second
  // The scale grows evenly from 0.75 by 0.5 per loop, giving 1.125 here. A scale that went back
  // and forth like the alpha would be at 0.875 instead.
  EXPECT_NEAR(tap->transform().localScale().x, 0.75f + 0.5f * 0.75f, 1e-4f);
  At(3.5f);  // the hold is over: release
  EXPECT_NEAR(hand->transform().localScale().x, 0.8f, 1e-5f);
  At(3.75f);
  EXPECT_NEAR(hand->transform().localScale().x, 1.0f, 1e-5f);
}

TEST_F(TutorialTest, DragDropCarriesTheHandToTheTarget) {
  // The target is a sibling of the hand, so its anchored position can be compared with the hand's
  // local position without converting between parents.
  auto& target = GameObject::Create("Target", &parent->transform()).AddComponent<engine::RectTransform>();
  target.SetAnchoredPosition({150, -250});
  auto& widget = Make<TutorialDragDropWidget>();
  widget.dropTarget = &target;
  widget.gameObject().SetActive(true);
  At(0.5f);  // 0.175 wait + 0.25 press + 0.075 wait
  ExpectHand({0, 0}, "before the carry");
  EXPECT_NEAR(hand->transform().localScale().x, 0.8f, 1e-5f);
  At(2.0f);
  ExpectHand({150, -250}, "dropped");
  // The release ends at 2.0 + 0.075 + 0.25 = 2.325 s, between two frames, and 2.35 s is the first
  // frame that can show it finished.
  At(2.35f);  // 0.075 s wait, 0.25 s release
  EXPECT_NEAR(hand->transform().localScale().x, 1.0f, 1e-5f);
  EXPECT_NEAR(tap->color().a, 0.0f, 1e-5f);
  At(2.5f);  // the closing wait ends the loop
  At(2.55f);
  // One frame into the next loop the hand must be back near x = 0 rather than still at the
  // target's 150.
  EXPECT_LT(std::abs(HandAt().x), 1.0f);
}

TEST_F(TutorialTest, FigureEightFollowsGameTime) {
  auto& widget = Make<TutorialEightWidget>();
  struct Case {
    float f;  // share of a figure
    // The points fit x = 200 sin(2πf) and y = -70 sin(4πf): y runs through two periods per figure,
    // so 0.125 and 0.625 share y = -70 while x changes sign.
    Vector2 at;
  } cases[] = {{0, {0, 0}}, {0.25f, {200, 0}}, {0.125f, {141.42f, -70}}, {0.5f, {0, 0}}, {0.625f, {-141.42f, -70}}};
  for (const Case& c : cases) {
    const Vector2 p = widget.PositionAt(c.f * widget.animationTime);
    EXPECT_NEAR(p.x, c.at.x, 0.01f) << c.f;
    EXPECT_NEAR(p.y, c.at.y, 0.01f) << c.f;
  }
  hand->transform().SetLocalPosition({0, 0, 3});
  widget.gameObject().SetActive(true);
  Step(10);  // game time 0.5 s: a quarter of the figure
  // The pose depends on the game clock rather than on the time since enabling, so the clock is
  // asserted first; if it were off, the position check would mean nothing.
  ASSERT_NEAR(engine::Time::time(), 0.5f, 1e-5f);
  ExpectHand({200, 0}, "a quarter figure");
  EXPECT_EQ(hand->transform().localPosition().z, 3.0f);
}

TEST_F(TutorialTest, ReenablingRestartsTheLoopAndDisablingStopsIt) {
  auto& widget = Make<TutorialSliderWidget>();
  widget.gameObject().SetActive(true);
  At(2.0f);
  const Vector2 mid = HandAt();
  // The hand has to be clearly away from the origin at this moment, otherwise the checks for
  // stopping in place and for the reset could not be told apart.
  EXPECT_GT(std::abs(mid.x), 10.0f);
  widget.gameObject().SetActive(false);
  EXPECT_FALSE(widget.tutorialSequence().IsActive());
  Step(5);
  EXPECT_EQ(HandAt(), mid);  // stopped where it was, not completed
  widget.gameObject().SetActive(true);
  ExpectHand({0, 0}, "reset at once");
  // At counts from the moment of enabling. With the old total of 45 frames, asking for 1.7 s,
  // which is frame 34, would give a negative step count.
  frame = 0;
  At(1.7f);
  ExpectHand({-200, 0}, "from the beginning");
}

TEST_F(TutorialTest, MissingImagesAreReportedAndNothingMoves) {
  auto& widget = Make<TutorialTapWidget>();
  widget.tapImage = nullptr;
  widget.gameObject().SetActive(true);
  EXPECT_EQ(world.CountLogs("handImage and tapImage must both be set"), 1);
  EXPECT_FALSE(widget.tutorialSequence().IsActive());
  // 60 frames are 3 s, longer than a whole tap loop of 2 s, so a sequence that had started would
  // have pressed the hand by now.
  Step(60);
  EXPECT_EQ(hand->transform().localScale().x, 1.0f);
}

TEST(TutorialUtilities, AlphaTweenKeepsTheColourAndCircleGizmoClosesItsLoop) {
  testing_support::TestWorld world{0.25f};
  GameObject& canvas = world.Create("Canvas");
  canvas.AddComponent<engine::Canvas>();
  auto& image = GameObject::Create("Image", &canvas.transform()).AddComponent<UIImage>();
  image.SetColor({0.2f, 0.4f, 0.6f, 1});
  // The target alpha is 0 and the duration 1 s. Two frames of 0.25 s are half of it, and with
  // linear easing the alpha is then 0.5.
  Utilities::DOColorAlpha(image, 0, 1).SetEase(engine::Ease::Linear);
  world.Step(2);
  EXPECT_NEAR(image.color().a, 0.5f, 1e-5f);
  EXPECT_FLOAT_EQ(image.color().r, 0.2f);
  EXPECT_FLOAT_EQ(image.color().b, 0.6f);

  std::vector<std::pair<engine::Vector3, engine::Vector3>> lines;
  Utilities::DrawCircleGizmo({1, 2, 3}, 2, {0, 1, 0}, {1, 0, 0}, 8);  // no sink: nothing
  Utilities::SetGizmoLineSink([&](engine::Vector3 a, engine::Vector3 b) { lines.emplace_back(a, b); });
  Utilities::DrawCircleGizmo({1, 2, 3}, 2, {0, 1, 0}, {1, 0, 0}, 8);
  // The sink captures the local vector by reference, so it is removed before that vector goes out
  // of scope.
  Utilities::SetGizmoLineSink(nullptr);
  ASSERT_EQ(lines.size(), 8u);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_NEAR(glm::length(lines[i].first - engine::Vector3(1, 2, 3)), 2.0f, 1e-5f);
    EXPECT_NEAR(lines[i].first.z, 3.0f, 1e-5f);  // in the plane of forward and right
    // Each segment must end where the next begins; the modulo joins the end of segment 7 to the
    // start of segment 0.
    EXPECT_NEAR(glm::length(lines[i].second - lines[(i + 1) % 8].first), 0.0f, 1e-5f);
  }
}

}  // namespace
