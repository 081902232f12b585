// The stage progress row: its layout from one sample knob and bar, growing
// and hiding copies, the element states, the two-step stage pass and its
// refusals.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "libs/ui_widgets/stage_progress_widget.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/render/texture.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/sprite.h"
#include "platform/ui/ui_image.h"
#include "tests/support/test_world.h"

using namespace Quorvel::UI::Widgets;
using engine::GameObject;
using engine::RectTransform;
using engine::UIImage;

namespace {

// Tests a row of stage knobs joined by fill bars. The fixture builds one sample knob and one
// sample bar in a row and hands them to the widget, whose Initialize copies, places and shows as
// many as a count needs. Tests then read positions, sprites, checks and fills from the widget's
// lists. The stage pass runs over time: a check is stamped on the active knob, the bar after it
// fills, and then the active index moves on and the callback runs.
constexpr float kFrame = 1.0f / 16.0f;  // exact in binary: 4 frames are 0.25 s

// The samples are elements in their own right: they become knob 0 and bar 0 of the widget's lists.
// The helpers read through those lists, so they see samples and copies alike.
class StageProgressTest : public ::testing::Test {
 protected:
  StageProgressTest() {
    // The first two sprites are the standard and active backgrounds; the other two serve as icons.
    for (int i = 0; i < 4; ++i) sprites.push_back(engine::Sprite::Create(std::make_shared<engine::Texture2D>(8, 8)));
    GameObject& canvas = world.Create("Canvas");
    canvas.AddComponent<engine::Canvas>();
    row = &GameObject::Create("Row", &canvas.transform());
    row->AddComponent<RectTransform>().SetSizeDelta({900, 120});

    GameObject& barObject = GameObject::Create("Bar", &row->transform());
    barObject.AddComponent<RectTransform>().SetSizeDelta({60, 24});
    GameObject& fillObject = GameObject::Create("Fill", &barObject.transform());
    auto& fill = fillObject.AddComponent<UIImage>();
    fill.SetType(UIImage::Type::Filled);
    auto& bar = barObject.AddComponent<StageProgressWidgetFillBar>();
    bar.fillImage = &fill;

    GameObject& knobObject = GameObject::Create("Knob", &row->transform());
    auto& background = knobObject.AddComponent<UIImage>();
    background.rectTransform()->SetSizeDelta({80, 80});
    auto& knob = knobObject.AddComponent<StageProgressWidgetKnob>();
    knob.backgroundImage = &background;
    knob.iconImage = &GameObject::Create("Icon", &knobObject.transform()).AddComponent<UIImage>();
    knob.checkImage = &GameObject::Create("Check", &knobObject.transform()).AddComponent<UIImage>();
    knob.standardBackgroundSprite = standard();
    knob.activeBackgroundSprite = active();

    // The widget sits outside the row, so where the copies end up depends on the parent of the
    // samples and not on the widget's own object.
    GameObject& widgetObject = world.Create("Stages");
    widgetObject.SetActive(false);
    widget = &widgetObject.AddComponent<StageProgressWidget>();
    widget->knobSample = &knob;
    widget->fillBarSample = &bar;
    // The stamp takes 4 frames of 1/16 s and the bar fill takes 8. The frame counts in the
    // animation tests follow from these two values.
    widget->knobAnimationDuration = 0.25f;
    widget->fillBarAnimationDuration = 0.5f;
    widgetObject.SetActive(true);
  }

  engine::Sprite* standard() const { return sprites[0].get(); }
  engine::Sprite* active() const { return sprites[1].get(); }
  // Uses at, so an index past the list throws instead of reading beyond its end.
  StageProgressWidgetKnob& Knob(int i) const { return *widget->knobs().at(i).Get(); }
  StageProgressWidgetFillBar& Bar(int i) const { return *widget->fillBars().at(i).Get(); }
  static float X(const engine::Component& c) {
    // The cast is unchecked and needs a component whose object has a RectTransform, as the knobs
    // and bars here do.
    return static_cast<RectTransform&>(c.transform()).anchoredPosition().x;
  }
  // Reads the object's own flag, so a hidden parent would not change the answer.
  static bool Shown(const engine::Component& c) { return c.gameObject().activeSelf(); }
  UIImage& Check(int i) const { return *Knob(i).checkImage.Get(); }
  float Fill(int i) const { return Bar(i).fillImage->fillAmount(); }

  testing_support::TestWorld world{kFrame};
  std::vector<std::unique_ptr<engine::Sprite>> sprites;
  GameObject* row = nullptr;
  StageProgressWidget* widget = nullptr;
};

TEST_F(StageProgressTest, RowIsCentredWithBarsMidwayAndStatesFromTheActiveIndex) {
  // Knobs stand 180 apart whatever their number, centred on 0: knob i of n is at (i - (n - 1) / 2)
  // * 180, so knob 0 of 4 is at -270. Each bar lies halfway between its two neighbours.
  struct Case {
    int count, active;
    std::vector<float> knobX, barX;
  } cases[] = {
      {3, 1, {-180, 0, 180}, {-90, 90}},
      {1, 0, {0}, {}},
      {4, 2, {-270, -90, 90, 270}, {-180, 0, 180}},
      {2, 2, {-90, 90}, {0}},  // every stage passed
  };
  // One widget runs through the cases in turn, so they also cover growing from 1 knob to 4 and
  // dropping back to 2 with leftovers from before.
  for (const Case& c : cases) {
    widget->Initialize(c.count, c.active);
    SCOPED_TRACE(testing::Message() << c.count << " knobs, active " << c.active);
    EXPECT_EQ(widget->TotalItemCount(), c.count);
    EXPECT_EQ(widget->ActiveItemIndex(), c.active);
    for (int i = 0; i < c.count; ++i) {
      EXPECT_TRUE(Shown(Knob(i)));
      EXPECT_FLOAT_EQ(X(Knob(i)), c.knobX[i]) << "knob " << i;
      // When the active index equals the count no knob matches it, so they all show the standard
      // background and a check.
      EXPECT_EQ(Knob(i).backgroundImage->sprite(), i == c.active ? active() : standard()) << "knob " << i;
      EXPECT_EQ(Shown(Check(i)), i < c.active) << "knob " << i;
      EXPECT_FALSE(Shown(*Knob(i).iconImage.Get()));
    }
    for (int i = 0; i < static_cast<int>(c.barX.size()); ++i) {
      EXPECT_TRUE(Shown(Bar(i)));
      EXPECT_FLOAT_EQ(X(Bar(i)), c.barX[i]) << "bar " << i;
      const auto& rect = static_cast<RectTransform&>(Bar(i).transform());
      // The sample's width of 60 is replaced while its height of 24 stays. Knobs 80 wide at a
      // spacing of 180 leave a gap of 100, so a bar of 110 reaches 5 units under the knob at
      // either end.
      EXPECT_FLOAT_EQ(rect.rect().width, 110.0f) << "bar " << i;
      EXPECT_FLOAT_EQ(rect.rect().height, 24.0f) << "bar " << i;
      EXPECT_EQ(Fill(i), i < c.active ? 1.0f : 0.0f) << "bar " << i;
    }
    // A single knob needs no bar, yet the sample is still in the list and has to be hidden.
    if (c.count == 1) EXPECT_FALSE(Shown(Bar(0)));
  }
}

TEST_F(StageProgressTest, CopiesAreMadeOnceDrawnBarsFirstAndSurplusHidden) {
  widget->Initialize(3, 0);
  // Growing reuses what is there: the list ends at 5 knobs, with the first three kept and the
  // sample among them.
  widget->Initialize(5, 0);
  ASSERT_EQ(widget->knobs().size(), 5u);
  ASSERT_EQ(widget->fillBars().size(), 4u);
  // Bars are the row's first children, knobs its last: knobs draw on top.
  const auto& children = row->children();
  // Five knobs and four bars make nine. Stopping here on a wrong number keeps the loops below from
  // indexing past the end.
  ASSERT_EQ(children.size(), 9u);
  for (int i = 0; i < 4; ++i) EXPECT_NE(children[i]->GetComponent<StageProgressWidgetFillBar>(), nullptr) << i;
  for (int i = 4; i < 9; ++i) EXPECT_NE(children[i]->GetComponent<StageProgressWidgetKnob>(), nullptr) << i;
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Knob(i).transform().parent(), &row->transform());

  widget->Initialize(2, 1);
  EXPECT_EQ(widget->knobs().size(), 5u);  // never shrinks
  EXPECT_EQ(row->children().size(), 9u);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Shown(Knob(i)), i < 2) << "knob " << i;
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Shown(Bar(i)), i < 1) << "bar " << i;
  EXPECT_EQ(Fill(0), 1.0f);
  EXPECT_EQ(Fill(3), 0.0f);  // hidden bars are reset too
}

TEST_F(StageProgressTest, BadCountsAreRefusedAndChangeNothing) {
  widget->Initialize(3, 1);
  // Clears earlier messages, so the count below covers just the three refused calls.
  world.ClearLogs();
  widget->Initialize(0, 0);
  widget->Initialize(-2, 0);
  // The overload that takes icons gets its count from the list, so an empty list is refused with
  // the same message as a count of 0.
  widget->Initialize(std::vector<engine::Sprite*>{}, 0);
  EXPECT_EQ(world.CountLogs(StageProgressWidget::kItemCountError), 3);
  EXPECT_EQ(widget->TotalItemCount(), 3);
  EXPECT_EQ(widget->ActiveItemIndex(), 1);
  EXPECT_TRUE(Shown(Knob(2)));
  widget->Initialize(3, 9);  // the index is clamped to the count: all passed
  EXPECT_EQ(widget->ActiveItemIndex(), 3);
  widget->Initialize(3, -4);
  EXPECT_EQ(widget->ActiveItemIndex(), 0);
}

TEST_F(StageProgressTest, IconsShowOnTheirKnobsAndAnEmptyIconHidesIt) {
  // The length of the list sets the number of knobs. A null entry still makes a knob, only without
  // an icon.
  widget->Initialize(std::vector<engine::Sprite*>{sprites[2].get(), nullptr, sprites[3].get()}, 0);
  EXPECT_EQ(widget->TotalItemCount(), 3);
  EXPECT_TRUE(Shown(*Knob(0).iconImage.Get()));
  EXPECT_EQ(Knob(0).iconImage->sprite(), sprites[2].get());
  EXPECT_FALSE(Shown(*Knob(1).iconImage.Get()));
  EXPECT_EQ(Knob(2).iconImage->sprite(), sprites[3].get());
  widget->SetItemIcon(1, sprites[2].get());
  EXPECT_TRUE(Shown(*Knob(1).iconImage.Get()));
  widget->SetItemIcon(7, sprites[2].get());  // no such knob: nothing
}

TEST_F(StageProgressTest, StagePassStampsTheCheckThenFillsTheBarThenMovesOn) {
  widget->Initialize(3, 0);
  int calls = 0, refusedCalls = 0;
  widget->PlayStagePassAnimation([&] { ++calls; });
  // The check is already showing before the first step, at three times its size and fully
  // transparent, so the stamp starts from there.
  EXPECT_TRUE(Shown(Check(0)));
  EXPECT_FLOAT_EQ(Check(0).transform().localScale().x, 3.0f);
  EXPECT_EQ(Check(0).color().a, 0.0f);

  world.Step();  // a quarter of the stamp
  // One of four frames is a quarter of the way, and the motion is linear: 3 - 0.25 * 2 = 2.5, with
  // alpha 0.25.
  EXPECT_FLOAT_EQ(Check(0).transform().localScale().x, 2.5f);
  EXPECT_FLOAT_EQ(Check(0).color().a, 0.25f);
  // A call during a running pass is logged and dropped. Its callback is not kept for later, which
  // the checks on refusedCalls confirm to the end.
  widget->PlayStagePassAnimation([&] { ++refusedCalls; });
  EXPECT_EQ(world.CountLogs(StageProgressWidget::kAlreadyPlayingError), 1);

  world.Step(3);  // the stamp ends; the bar starts
  EXPECT_EQ(Check(0).transform().localScale().x, 1.0f);
  EXPECT_EQ(Check(0).color().a, 1.0f);
  EXPECT_EQ(calls, 0);
  world.Step(4);
  // Four of the bar's eight frames make one half. The tolerance of 0.125 is one frame of filling,
  // 0.0625 / 0.5, so the bar may begin a frame sooner or later.
  EXPECT_NEAR(Fill(0), 0.5f, kFrame * 2 + 1e-4f);
  // The index stays on the old stage until the bar is full, so code that reads it during the
  // animation still sees stage 0.
  EXPECT_EQ(widget->ActiveItemIndex(), 0);
  // Brings the bar to ten frames, two more than it needs.
  world.Step(6);
  EXPECT_EQ(Fill(0), 1.0f);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(refusedCalls, 0);
  EXPECT_EQ(widget->ActiveItemIndex(), 1);
  EXPECT_EQ(Knob(1).backgroundImage->sprite(), active());
  EXPECT_FALSE(Shown(Check(1)));
  EXPECT_EQ(Knob(0).backgroundImage->sprite(), active());  // a passed knob keeps its sprite
  EXPECT_EQ(Fill(1), 0.0f);

  // Keeps running well past the end to show that the callback does not come a second time.
  world.Step(20);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(refusedCalls, 0);
}

TEST_F(StageProgressTest, PassingTheLastStageSkipsTheBarAndStaysOnIt) {
  widget->Initialize(1, 0);
  int calls = 0;
  widget->PlayStagePassAnimation([&] { ++calls; });
  // The stamp alone takes four frames. With no bar to follow, the callback comes at its end.
  world.Step(5);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(Shown(Check(0)));
  // There is no next knob, so the index stays at 0 and does not move to the count.
  EXPECT_EQ(widget->ActiveItemIndex(), 0);
  EXPECT_FALSE(widget->IsStagePassAnimationActive());
  EXPECT_FALSE(Bar(0).IsStagePassAnimationActive());

  widget->Initialize(2, 2);  // all passed: nothing to animate, the callback runs at once
  widget->PlayStagePassAnimation([&] { ++calls; });
  EXPECT_EQ(calls, 2);
  EXPECT_FALSE(widget->IsStagePassAnimationActive());
}

}  // namespace
