// The new widgets are set up from data files: their fields, enums, the
// star records and references between the row's parts, by name.

#include <gtest/gtest.h>

#include "libs/ui_widgets/countdown_text_widget.h"
#include "libs/ui_widgets/stage_progress_widget.h"
#include "libs/ui_widgets/star_progress_widget.h"
#include "libs/ui_widgets/tutorial_hand_widgets.h"
#include "platform/core/game_object.h"
#include "platform/reflect/data_file.h"
#include "tests/support/test_world.h"

using namespace Quorvel::UI::Widgets;

namespace {

TEST(WidgetDataFiles, ATemplateBuildsARatingARowACountdownAndAHand) {
  testing_support::TestWorld world;
  const char* text = R"({"kind": "template", "root": {"name": "Result", "components": [{"type": "RectTransform"}],
    "children": [
      {"name": "Stars", "components": [
        {"type": "Quorvel.UI.Widgets.StarProgressWidget", "fields": {"useFillAnimation": true, "fillAnimItemDuration": 0.5,
          "starItems": [{"parentTransform": "Result/Stars/A", "fillImage": "Result/Stars/A/Fill"}]}}],
        "children": [{"name": "A", "components": [{"type": "RectTransform"}],
          "children": [{"name": "Fill", "components": [{"type": "Image"}]}]}]},
      {"name": "Row", "components": [{"type": "RectTransform"}], "children": [
        {"name": "Bar", "components": [{"type": "RectTransform"},
          {"type": "StageProgressWidgetFillBar", "fields": {"fillImage": "Result/Row/Bar"}}, {"type": "Image"}]},
        {"name": "Knob", "components": [{"type": "Image"},
          {"type": "StageProgressWidgetKnob", "fields": {"backgroundImage": "Result/Row/Knob"}}]}]},
      {"name": "Stages", "components": [{"type": "StageProgressWidget", "fields": {
        "knobSample": "Result/Row/Knob", "fillBarSample": "Result/Row/Bar", "knobDistance": 40}}]},
      {"name": "Timer", "components": [{"type": "Text"}, {"type": "CountdownTextWidget", "fields": {
        "timerFormat": "MinuteTwoDigitSecondTwoDigit", "useWarning": true, "warningScale": 2}}]},
      {"name": "Hand", "components": [{"type": "TutorialSwipeWidget", "fields": {"swipeAngle": 90, "swipeDistance": 120}}]}
    ]}})";
  engine::DataFileResult result = engine::DataFile::Parse(text, "result.json", nullptr);
  ASSERT_TRUE(result.ok()) << result.error;
  engine::GameObject* copy = engine::Instantiate(*result.content.objects.at(0));
  ASSERT_NE(copy, nullptr);

  auto* stars = copy->GetComponentInChildren<StarProgressWidget>();
  ASSERT_NE(stars, nullptr);
  ASSERT_EQ(stars->starItems.size(), 1u);
  EXPECT_TRUE(stars->useFillAnimation);
  EXPECT_EQ(stars->fillAnimItemDuration, 0.5f);
  ASSERT_NE(stars->starItems[0].canvasGroup.Get(), nullptr);  // added at creation
  EXPECT_EQ(&stars->starItems[0].parentTransform->gameObject(), &copy->transform().Find("Stars/A")->gameObject());

  auto* stages = copy->GetComponentInChildren<StageProgressWidget>();
  ASSERT_NE(stages, nullptr);
  stages->Initialize(3, 1);
  EXPECT_EQ(stages->knobs().size(), 3u);
  EXPECT_EQ(stages->fillBars().size(), 2u);
  EXPECT_EQ(stages->knobDistance, 40.0f);

  auto* timer = copy->GetComponentInChildren<CountdownTextWidget>();
  ASSERT_NE(timer, nullptr);
  EXPECT_EQ(timer->timerFormat, CountdownTextWidget::TimerFormat::MinuteTwoDigitSecondTwoDigit);
  EXPECT_EQ(timer->warningScale, 2.0f);
  auto* hand = copy->GetComponentInChildren<TutorialSwipeWidget>();
  ASSERT_NE(hand, nullptr);
  EXPECT_NEAR(hand->SwipeEnd().y, 120.0f, 1e-4f);
}

}  // namespace
