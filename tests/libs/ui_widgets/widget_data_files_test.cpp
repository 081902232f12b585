// The new widgets are set up from data files: their fields, enums, the
// star records and references between the row's parts, by name.

#include <gtest/gtest.h>

#include "libs/ui_widgets/countdown_text_widget.h"
#include "libs/ui_widgets/currency_hud_widget.h"
#include "libs/ui_widgets/emoji_feedback_widget.h"
#include "libs/ui_widgets/generic_progress_bar.h"
#include "libs/ui_widgets/rewarded_button.h"
#include "libs/ui_widgets/shiny_effect.h"
#include "libs/ui_widgets/sliced_filled_image.h"
#include "libs/ui_widgets/virtual_joystick_widget.h"
#include "libs/ui_widgets/stage_progress_widget.h"
#include "libs/ui_widgets/star_progress_widget.h"
#include "libs/ui_widgets/tutorial_hand_widgets.h"
#include "platform/core/game_object.h"
#include "platform/reflect/data_file.h"
#include "tests/support/test_world.h"

using namespace Quorvel::UI::Widgets;

namespace {

// Parts refer to each other by path from the root's name, such as Result/Stars/A/Fill. The star
// widget names children that come later in the text, and the stage widget names samples that come
// earlier, so references must not depend on reading order. Type names appear both with their full
// namespace and as the bare class name, and both forms must resolve.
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
  // Parsing yields a template, and the checks run on an instance made from it. No step of the
  // world is taken, so everything below must already hold when Instantiate returns.
  engine::GameObject* copy = engine::Instantiate(*result.content.objects.at(0));
  ASSERT_NE(copy, nullptr);

  auto* stars = copy->GetComponentInChildren<StarProgressWidget>();
  ASSERT_NE(stars, nullptr);
  ASSERT_EQ(stars->starItems.size(), 1u);
  EXPECT_TRUE(stars->useFillAnimation);
  // 0.5, like the 40 and 2 checked further down, has an exact float form, so plain equality is
  // enough after reading it from text.
  EXPECT_EQ(stars->fillAnimItemDuration, 0.5f);
  // The data gives A a RectTransform and no CanvasGroup, and the star record names none.
  ASSERT_NE(stars->starItems[0].canvasGroup.Get(), nullptr);  // added at creation
  // Find starts below the root, so Result/Stars/A in the data becomes Stars/A here. Comparing
  // addresses shows that the reference points into this copy and not at the template's own object.
  EXPECT_EQ(&stars->starItems[0].parentTransform->gameObject(), &copy->transform().Find("Stars/A")->gameObject());

  auto* stages = copy->GetComponentInChildren<StageProgressWidget>();
  ASSERT_NE(stages, nullptr);
  // Bars sit between neighbouring knobs, so 3 stages give 3 knobs and 3 - 1 = 2 bars.
  stages->Initialize(3, 1);
  EXPECT_EQ(stages->knobs().size(), 3u);
  EXPECT_EQ(stages->fillBars().size(), 2u);
  EXPECT_EQ(stages->knobDistance, 40.0f);

  auto* timer = copy->GetComponentInChildren<CountdownTextWidget>();
  ASSERT_NE(timer, nullptr);
  // The enum is written in the data as the name of its value, not as a number.
  EXPECT_EQ(timer->timerFormat, CountdownTextWidget::TimerFormat::MinuteTwoDigitSecondTwoDigit);
  EXPECT_EQ(timer->warningScale, 2.0f);
  auto* hand = copy->GetComponentInChildren<TutorialSwipeWidget>();
  ASSERT_NE(hand, nullptr);
  // A swipe angle of 90 degrees points straight up, so the whole distance lands in y: 120 *
  // sin(90) = 120. The tolerance leaves room for rounding in the float trigonometry.
  EXPECT_NEAR(hand->SwipeEnd().y, 120.0f, 1e-4f);
}

// Covers field keys with the m_ prefix, enums given by name, and widgets that build or find other
// parts when created. The Coins entry also lists its children before its components, so the order
// of keys inside an object must not matter.
TEST(WidgetDataFiles, TheSecondSetIsBuiltByNameWithOldFieldNamesAndEnums) {
  testing_support::TestWorld world;
  const char* text = R"({"kind": "template", "root": {"name": "Hud", "components": [{"type": "Canvas"}],
    "children": [
      {"name": "Offer", "components": [{"type": "Image"},
        {"type": "Quorvel.UI.Widgets.ShinyEffect", "fields": {"m_Alpha": 0.4, "m_Width": 0.5}},
        {"type": "RewardedButton"}]},
      {"name": "Bar", "components": [
        {"type": "SlicedFilledImage", "fields": {"m_FillDirection": "Up", "m_FillAmount": 0.25}},
        {"type": "GenericProgressBar", "fields": {"fillImage": "Hud/Bar", "useTimedFill": true, "timedFillSpeed": 2}}]},
      {"name": "Stick", "components": [{"type": "RectTransform"}, {"type": "VirtualJoystickWidget", "fields": {
        "knobMoveRadius": 80, "useDynamicPositioning": true, "autoHideFadeDelay": 0.5}}]},
      {"name": "Emoji", "components": [{"type": "EmojiFeedbackWidget", "fields": {"awakeFeedback": "Negative"}}]},
      {"name": "Coins", "children": [{"name": "Fly", "components": [{"type": "CanvasGroup"}]}],
        "components": [{"type": "RectTransform"},
        {"type": "CurrencyHudWidget", "fields": {"groupParticleCount": 5, "particleContainer": "Hud/Coins/Fly"}}]}
    ]}})";
  engine::DataFileResult result = engine::DataFile::Parse(text, "hud.json", nullptr);
  ASSERT_TRUE(result.ok()) << result.error;
  engine::GameObject* copy = engine::Instantiate(*result.content.objects.at(0));
  ASSERT_NE(copy, nullptr);
  auto* shine = copy->GetComponentInChildren<ShinyEffect>();
  ASSERT_NE(shine, nullptr);
  // The value stored under m_Alpha is read back through brightness(), so the key in the data and
  // the accessor differ in name. 0.4 has no exact float form, hence the tolerant comparison.
  EXPECT_FLOAT_EQ(shine->brightness(), 0.4f);
  EXPECT_FLOAT_EQ(shine->width(), 0.5f);
  EXPECT_NE(copy->GetComponentInChildren<RewardedButton>(), nullptr);
  auto* bar = copy->GetComponentInChildren<GenericProgressBar>();
  ASSERT_NE(bar, nullptr);
  // The path Hud/Bar names an object, and the typed reference picks the SlicedFilledImage on it,
  // which is the same object that holds the progress bar.
  EXPECT_EQ(bar->fillImage->fillDirection(), SlicedFilledImage::FillDirection::Up);
  // The data sets 0.25 only on the image, so the bar must be reading its amount from there.
  EXPECT_FLOAT_EQ(bar->FillAmount(), 0.25f);
  EXPECT_EQ(bar->timedFillSpeed, 2.0f);
  auto* stick = copy->GetComponentInChildren<VirtualJoystickWidget>();
  ASSERT_NE(stick, nullptr);
  EXPECT_EQ(stick->knobMoveRadius, 80.0f);
  EXPECT_TRUE(stick->useDynamicPositioning);
  EXPECT_EQ(copy->GetComponentInChildren<EmojiFeedbackWidget>()->awakeFeedback,
            EmojiFeedbackWidget::Feedback::Negative);
  auto* coins = copy->GetComponentInChildren<CurrencyHudWidget>();
  ASSERT_NE(coins, nullptr);
  // groupParticleCount is 5, and all five particles exist straight after creation, before any
  // frame has run.
  EXPECT_EQ(coins->particles().size(), 5u);
  // Particles are parented to the object that particleContainer names, not to the widget's own
  // object. The path loses its leading Hud because Find starts at the root.
  EXPECT_EQ(&coins->particles()[0]->Image()->transform().parent()->gameObject(),
            &copy->transform().Find("Coins/Fly")->gameObject());
}

}  // namespace
