// The star rating: what Play shows at once, the fly-in and fill timelines
// and when OnPlayFinished comes.

#include <gtest/gtest.h>

#include <vector>

#include "libs/ui_widgets/star_progress_widget.h"
#include "platform/core/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_image.h"
#include "tests/support/test_world.h"

using namespace Quorvel::UI::Widgets;
using engine::GameObject;

namespace {

// Times a star rating that can fly its stars in, fill them one by one, do both or do neither. Make
// builds the widget with the two switches set, Play starts a rating, and StepTo moves to a frame
// number at which fill, alpha, scale and angle are compared. The finish event records the current
// frame, so each test can check both when it came and how often.
constexpr float kFrame = 0.05f;  // 0.2 s is 4 frames, 0.75 s is 15

class StarProgressTest : public ::testing::Test {
 protected:
  // Called by each test instead of a constructor, because the two switches must be set before the
  // widget is activated.
  void Make(bool start, bool fill, int stars = 3) {
    GameObject& canvas = world.Create("Canvas");
    canvas.AddComponent<engine::Canvas>();
    GameObject& o = GameObject::Create("Stars", &canvas.transform());
    o.SetActive(false);
    widget = &o.AddComponent<StarProgressWidget>();
    widget->useStartAnimation = start;
    widget->useFillAnimation = fill;
    for (int i = 0; i < stars; ++i) {
      GameObject& star = GameObject::Create("Star", &o.transform());
      auto& rect = star.AddComponent<engine::RectTransform>();
      auto& image = GameObject::Create("Fill", &star.transform()).AddComponent<engine::UIImage>();
      image.SetType(engine::UIImage::Type::Filled);
      // Starts full, so the creation test can tell that the widget emptied the star.
      image.SetFillAmount(1);
      // The last member, the canvas group, is left empty, so the widget has to provide it.
      widget->starItems.push_back({&rect, &image, {}});
    }
    widget->OnPlayFinished.Subscribe([this] { finishedAt.push_back(frame); });
    o.SetActive(true);
  }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      // Counted before the step, so an event in the nth step is recorded as n, while one raised
      // inside Play keeps the number of the last finished step.
      ++frame;
      world.Step();
    }
  }
  // Runs to `target` frames after Play.
  void StepTo(int target) { Step(target - frame); }
  float Fill(int i) const { return widget->starItems[i].fillImage->fillAmount(); }
  float Alpha(int i) const { return widget->starItems[i].canvasGroup->alpha(); }
  float Scale(int i) const { return widget->starItems[i].parentTransform->localScale().x; }
  float Angle(int i) const { return widget->starItems[i].parentTransform->localEulerAngles().z; }

  testing_support::TestWorld world{kFrame};
  StarProgressWidget* widget = nullptr;
  int frame = 0;
  std::vector<int> finishedAt;
};

TEST_F(StarProgressTest, CreationGivesEachStarItsOwnGroupAndEmptiesIt) {
  Make(true, false);
  for (int i = 0; i < 3; ++i) {
    auto* group = widget->starItems[i].canvasGroup.Get();
    ASSERT_NE(group, nullptr);
    // The group belongs on the star's parent object, so its alpha covers the fill image below it
    // too.
    EXPECT_EQ(&group->gameObject(), &widget->starItems[i].parentTransform->gameObject());
    EXPECT_EQ(Fill(i), 0.0f);
    EXPECT_EQ(Alpha(i), 0.0f);  // hidden until it flies in
  }
}

TEST_F(StarProgressTest, WithoutAnimationsPlayFillsAndFinishesInTheCall) {
  Make(false, false);
  widget->Play(2);
  // Frame 0 means that the event came inside Play, before any step.
  EXPECT_EQ(finishedAt, std::vector<int>{0});
  EXPECT_EQ(Fill(0), 1.0f);
  EXPECT_EQ(Fill(1), 1.0f);
  EXPECT_EQ(Fill(2), 0.0f);
  EXPECT_EQ(Alpha(0), 1.0f);
  widget->Play(7);  // clamped to the three stars
  EXPECT_EQ(widget->FilledStarCount(), 3);
  EXPECT_EQ(Fill(2), 1.0f);
  widget->Play(-2);
  EXPECT_EQ(widget->FilledStarCount(), 0);
  EXPECT_EQ(Fill(0), 0.0f);
  EXPECT_EQ(finishedAt.size(), 3u);
}

TEST_F(StarProgressTest, StartAnimationFliesStarsInStaggeredAndFinishesAtItsEnd) {
  Make(true, false);
  widget->Play(1);
  EXPECT_EQ(Fill(0), 1.0f);  // full before it flies in
  EXPECT_EQ(Fill(1), 0.0f);
  // Play(1) still prepares all three stars: unearned ones fly in too, just empty.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Alpha(i), 0.0f);
    EXPECT_FLOAT_EQ(Scale(i), 2.0f);
    EXPECT_NEAR(Angle(i), 60.0f, 1e-3f);
  }
  // Star i starts at 0.2 * i seconds and flies for 0.2 s, so each begins as the one before it
  // lands. The last covers frames 8 to 12.
  StepTo(4);  // 0.2 s: star 0 has landed, star 1 starts
  EXPECT_NEAR(Alpha(0), 1.0f, 1e-5f);
  EXPECT_NEAR(Scale(0), 1.0f, 1e-5f);
  EXPECT_NEAR(Alpha(1), 0.0f, 1e-5f);
  StepTo(8);  // 0.4 s: the last star starts
  EXPECT_NEAR(Alpha(1), 1.0f, 1e-5f);
  EXPECT_NEAR(Alpha(2), 0.0f, 1e-5f);
  EXPECT_FLOAT_EQ(Scale(2), 2.0f);
  StepTo(10);  // halfway through its flight, out-quad eased: 0.75
  // Half the time gives 1 - 0.5 * 0.5 = 0.75 eased. Scale is then 2 - 0.75 = 1.25 and the angle 60
  // * 0.25 = 15.
  EXPECT_NEAR(Alpha(2), 0.75f, 1e-4f);
  EXPECT_NEAR(Scale(2), 1.25f, 1e-4f);
  EXPECT_NEAR(Angle(2), 15.0f, 0.05f);
  StepTo(20);
  EXPECT_EQ(finishedAt, std::vector<int>{12});  // 0.6 s
  EXPECT_NEAR(Angle(2), 0.0f, 1e-3f);
  EXPECT_EQ(Fill(0), 1.0f);
}

TEST_F(StarProgressTest, BothAnimationsFlyInEmptyThenFillOneAfterAnother) {
  Make(true, true);
  widget->Play(3);
  // With filling to follow, earned stars fly in empty, unlike the run with the fly-in alone, where
  // they are full from the start.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Fill(i), 0.0f);
  StepTo(12);  // 0.6 s: all landed, still empty; filling starts
  EXPECT_NEAR(Alpha(2), 1.0f, 1e-5f);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Fill(i), 0.0f);
  // Each star fills for 15 frames after the fly-in ends at 12, which gives 27, 42 and 57.
  StepTo(27);  // 1.35 s: star 0 full, star 1 starts
  EXPECT_NEAR(Fill(0), 1.0f, 1e-5f);
  EXPECT_NEAR(Fill(1), 0.0f, 1e-5f);
  StepTo(42);  // 2.1 s
  EXPECT_NEAR(Fill(1), 1.0f, 1e-5f);
  EXPECT_NEAR(Fill(2), 0.0f, 1e-5f);
  EXPECT_TRUE(finishedAt.empty());
  // Goes beyond frame 57, so a repeated finish event would show up in the list.
  StepTo(70);
  EXPECT_EQ(finishedAt, std::vector<int>{57});  // 2.85 s
  EXPECT_EQ(Fill(2), 1.0f);
}

TEST_F(StarProgressTest, FillOnlyKeepsTheUnearnedStarsAndZeroFinishesAtOnce) {
  Make(false, true);
  // A value that is neither empty nor full shows whether Play touches a star beyond the earned
  // ones.
  widget->starItems[2].SetFill(0.4f);
  widget->Play(2);
  EXPECT_EQ(Fill(0), 0.0f);
  StepTo(15);
  EXPECT_NEAR(Fill(0), 1.0f, 1e-5f);
  StepTo(40);
  // Two stars of 15 frames each, with no fly-in ahead of them.
  EXPECT_EQ(finishedAt, std::vector<int>{30});
  EXPECT_FLOAT_EQ(Fill(2), 0.4f);  // from n on, stars keep their fill
  widget->Play(0);
  EXPECT_EQ(finishedAt.size(), 2u);
  EXPECT_EQ(finishedAt.back(), 40);
}

TEST_F(StarProgressTest, WithBothAnimationsZeroStarsFinishesWhenTheFlyInEnds) {
  Make(true, true);
  widget->Play(0);
  // One frame before the fly-in ends. Having no stars to fill does not bring the event forward
  // here, as it does when only the fill animation is on.
  StepTo(11);
  EXPECT_TRUE(finishedAt.empty());
  StepTo(20);
  EXPECT_EQ(finishedAt, std::vector<int>{12});
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Fill(i), 0.0f);
}

TEST_F(StarProgressTest, ResetEmptiesAndHidesAndAWidgetWithoutStarsStillFinishes) {
  Make(true, false);
  widget->Play(3);
  StepTo(20);
  widget->Reset();
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Fill(i), 0.0f);
    EXPECT_EQ(Alpha(i), 0.0f);
  }
  // With no stars left the rating has nothing to animate, so the event comes inside Play. The
  // total of two is the first Play and this one; Reset adds none.
  widget->starItems.clear();
  widget->Play(2);
  EXPECT_EQ(finishedAt.size(), 2u);
}

}  // namespace
