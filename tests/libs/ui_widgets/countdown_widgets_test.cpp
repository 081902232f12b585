// The four countdowns: text formats, once-a-second writes, the finish
// event, the warning pulse, the wall-clock countdown and the picture
// sequence.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "libs/ui_widgets/countdown_clock_widget.h"
#include "libs/ui_widgets/countdown_image_widget.h"
#include "libs/ui_widgets/countdown_real_clock_widget.h"
#include "libs/ui_widgets/countdown_text_widget.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/render/texture.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"
#include "tests/support/test_world.h"

using namespace Quorvel::UI::Widgets;
using engine::Color;
using Format = CountdownTextWidget::TimerFormat;

namespace {

// Quarter-second frames: every time below is exact in binary.
constexpr float kFrame = 0.25f;

TEST(CountdownFormat, RemainingSecondsRoundUpAndAreWrittenInEachFormat) {
  // Fractions round up, so 2.3 shows 3 and 0 appears only when no time is left; negative time
  // counts as 0. Rounding comes before the split into minutes: 59.5 becomes 60 and reads 1:00,
  // never 0:60. Digit counts are minimum widths, so 6000 s gives 100:00 and 1234 keeps four
  // digits. An unknown format gives an empty text.
  struct Case {
    float seconds;
    Format format;
    const char* text;
  } cases[] = {
      {65, Format::SecondMinDigit, "65"},
      {65, Format::SecondTwoDigit, "65"},
      {65, Format::SecondThreeDigit, "065"},
      {65, Format::MinuteMinDigitSecondTwoDigit, "1:05"},
      {65, Format::MinuteTwoDigitSecondTwoDigit, "01:05"},
      {7, Format::SecondTwoDigit, "07"},
      {2.3f, Format::SecondMinDigit, "3"},
      {59.5f, Format::MinuteMinDigitSecondTwoDigit, "1:00"},
      {59.0f, Format::MinuteMinDigitSecondTwoDigit, "0:59"},
      {59.5f, Format::MinuteTwoDigitSecondTwoDigit, "01:00"},
      {0.01f, Format::SecondMinDigit, "1"},
      {-4, Format::SecondMinDigit, "0"},
      {754, Format::MinuteMinDigitSecondTwoDigit, "12:34"},
      {6000, Format::MinuteTwoDigitSecondTwoDigit, "100:00"},
      {1234, Format::SecondThreeDigit, "1234"},
      {5, static_cast<Format>(9), ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CountdownTextWidget::FormatTime(CountdownTextWidget::WholeSeconds(c.seconds), c.format), c.text)
        << c.seconds << " s in format " << static_cast<int>(c.format);
}

// Shared by all countdown tests: a world with quarter-second frames, a canvas, and a counter of
// finish events.
class CountdownTest : public ::testing::Test {
 protected:
  CountdownTest() { canvas = &world.Create("Canvas"); canvas->AddComponent<engine::Canvas>(); }

  engine::GameObject& Child(const char* name) { return engine::GameObject::Create(name, &canvas->transform()); }

  // A text widget, its own text added by the widget.
  CountdownTextWidget& TextWidget(Format format) {
    engine::GameObject& o = Child("Countdown");
    // The widget writes its first text on waking, so the format and the subscription have to be
    // set while the object is off.
    o.SetActive(false);
    auto& widget = o.AddComponent<CountdownTextWidget>();
    widget.timerFormat = format;
    widget.OnCountdownFinished.Subscribe([this] { ++finished; });
    o.SetActive(true);
    return widget;
  }
  // Looks up the text on the component's own object, which must have one, since the result is used
  // without a check.
  static std::string TextOf(const engine::Component& c) { return c.GetComponent<engine::Text>()->text(); }

  testing_support::TestWorld world{kFrame};
  engine::GameObject* canvas = nullptr;
  // Counts the finishes of all widgets and runs in one test, so a test with several runs compares
  // a running total or sets it back to 0.
  int finished = 0;
};

TEST_F(CountdownTest, TextShowsZeroAtCreationInItsFormat) {
  const std::pair<Format, const char*> cases[] = {{Format::SecondMinDigit, "0"},
                                                  {Format::SecondTwoDigit, "00"},
                                                  {Format::SecondThreeDigit, "000"},
                                                  {Format::MinuteMinDigitSecondTwoDigit, "0:00"},
                                                  {Format::MinuteTwoDigitSecondTwoDigit, "00:00"}};
  // No countdown is started here: the zero has to come from waking alone.
  for (const auto& [format, text] : cases) EXPECT_EQ(TextOf(TextWidget(format)), text);
}

TEST_F(CountdownTest, TextChangesOncePerSecondAndFinishesOnce) {
  CountdownTextWidget& widget = TextWidget(Format::MinuteMinDigitSecondTwoDigit);
  world.Step(3);
  // The first frame leaves 60.25 s, which rounds up to 61 and reads 1:01.
  widget.StartCountdown(60.5f);
  std::vector<std::string> shown;
  auto& text = *widget.GetComponent<engine::Text>();
  // 250 frames are 62.5 s, which leaves 2 s after the end in which a second finish event would be
  // noticed.
  for (int frame = 0; frame < 250; ++frame) {
    world.Step();
    // Keeps a text only when it differs from the one before, so the list length counts the
    // changes.
    if (shown.empty() || shown.back() != text.text()) shown.push_back(text.text());
    // Frames count from 0 here, so this is the state after four steps, or one second.
    if (frame == 3) EXPECT_EQ(text.text(), "1:00") << "59.5 s rounds up to a full minute";
    if (frame == 5) EXPECT_EQ(text.text(), "0:59");  // 59.0 s
  }
  // The values 61 down to 0 make 62 texts. A skipped second would shorten the list and a flicker
  // would lengthen it.
  ASSERT_EQ(shown.size(), 62u);  // 1:01 (its first frame), 1:00, 0:59, ..., 0:00
  EXPECT_EQ(shown.front(), "1:01");
  EXPECT_EQ(shown.back(), "0:00");
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(widget.IsCountdownActive());
  // The raw time may run past zero in the last frame; the clamped one gives exactly 0.
  EXPECT_LE(widget.TimeLeft(), 0.0f);
  EXPECT_EQ(widget.TimeLeftClamped(), 0.0f);
}

TEST_F(CountdownTest, ZeroLengthShowsZeroAndFinishesInTheFirstFrame) {
  CountdownTextWidget& widget = TextWidget(Format::SecondTwoDigit);
  widget.StartCountdown(0);
  // Starting must not raise the event itself, even with no time to run; the finish belongs to the
  // next frame.
  EXPECT_EQ(finished, 0);
  world.Step();
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(TextOf(widget), "00");
  world.Step(4);
  EXPECT_EQ(finished, 1);
}

TEST_F(CountdownTest, RestartingRewritesTheTextAtOnce) {
  CountdownTextWidget& widget = TextWidget(Format::SecondMinDigit);
  widget.StartCountdown(3);
  world.Step();
  EXPECT_EQ(TextOf(widget), "3");
  world.Step(4);  // 2 s left
  // Five frames have run: 3 - 1.25 = 1.75 s, which rounds up to 2.
  EXPECT_EQ(TextOf(widget), "2");
  widget.StartCountdown(3);
  world.Step();
  EXPECT_EQ(TextOf(widget), "3");
  // Five seconds, well past the 3 s of the second run.
  world.Step(20);
  EXPECT_EQ(finished, 1);  // the first run never ended: one finish
}

TEST_F(CountdownTest, TextWarningSwellsAndReddensOnHalfSecondsAndEndsInTheWarningColour) {
  // The colour and the scale are remembered at creation.
  engine::GameObject& o = Child("Warned");
  o.SetActive(false);
  o.AddComponent<engine::Text>().SetColor({0, 0, 1, 1});
  o.transform().SetLocalScale(engine::Vector3(2));
  auto& warned = o.AddComponent<CountdownTextWidget>();
  warned.useWarning = true;
  o.SetActive(true);
  warned.StartCountdown(5);

  // Frames add up from row to row: 2 + 6 + 2 + 2 + 1 + 7 = 20 frames, the full 5 s. The pulse is a
  // half sine over each second, 0 on whole seconds and 1 on half seconds. At 1.75 s it is sin(135
  // degrees) = 0.707, so the scale is 2 + 0.8 x 0.707 and the colour is 70.7 percent of the way
  // from blue to red.
  struct Step {
    int frames;      // frames to run before the check
    float left;      // remaining time then
    float scale;     // expected uniform scale
    Color color;
  } steps[] = {
      {2, 4.5f, 2.0f, {0, 0, 1, 1}},          // before the warning phase
      {6, 3.0f, 2.0f, {0, 0, 1, 1}},          // its first instant: a whole second, no pulse
      {2, 2.5f, 2.8f, {1, 0, 0, 1}},          // the peak: 2 x 1.4, full red
      {2, 2.0f, 2.0f, {0, 0, 1, 1}},          // a whole second: back to the remembered look
      {1, 1.75f, 2.0f + 0.8f * 0.70710678f, {0.70710678f, 0, 0.29289322f, 1}},
      {7, 0.0f, 2.0f, {1, 0, 0, 1}},          // the end: the warning colour
  };
  for (const Step& s : steps) {
    world.Step(s.frames);
    // Stops the test if the frame counts and the expected time drift apart, since the scale and
    // colour checks would then look at the wrong moment.
    ASSERT_FLOAT_EQ(warned.TimeLeftClamped(), s.left);
    EXPECT_NEAR(o.transform().localScale().x, s.scale, 1e-4f) << s.left << " s left";
    const Color c = o.GetComponent<engine::Text>()->color();
    EXPECT_NEAR(c.r, s.color.r, 1e-4f) << s.left << " s left";
    EXPECT_NEAR(c.b, s.color.b, 1e-4f) << s.left << " s left";
  }
}

TEST_F(CountdownTest, ClockEmptiesItsFillAndPulsesTextAndFillTogether) {
  engine::GameObject& fillObject = Child("Fill");
  auto& fill = fillObject.AddComponent<engine::UIImage>();
  fill.SetType(engine::UIImage::Type::Filled);
  fill.SetColor({0, 1, 0, 1});
  auto& label = Child("Label").AddComponent<engine::Text>();
  label.SetColor({1, 1, 1, 1});
  engine::GameObject& o = Child("Clock");
  o.SetActive(false);
  auto& clock = o.AddComponent<CountdownClockWidget>();
  clock.fillImage = &fill;
  clock.timerText = &label;
  clock.timerFormat = CountdownClockWidget::TimerFormat::SecondThreeDigit;
  clock.useWarning = true;
  clock.warningColor = {1, 0, 0, 1};
  clock.OnCountdownFinished.Subscribe([this] { ++finished; });
  o.SetActive(true);
  // On waking the clock shows an empty state: zero in the chosen format and no fill.
  EXPECT_EQ(label.text(), "000");
  EXPECT_EQ(fill.fillAmount(), 0.0f);

  clock.StartCountdown(4);
  world.Step();
  EXPECT_EQ(label.text(), "004");
  // The fill is the exact time left over the total, 3.75 / 4 = 0.9375, while the text rounds up to
  // 4. It therefore moves in each frame and the text once a second.
  EXPECT_FLOAT_EQ(fill.fillAmount(), 3.75f / 4);
  EXPECT_EQ(fill.color(), (Color{0, 1, 0, 1}));  // 3.75 s: outside the warning
  // Six frames in all: 4 - 1.5 = 2.5 s. Halfway between whole seconds both parts have taken on the
  // full warning colour.
  world.Step(5);                                 // 2.5 s: the peak of a pulse
  EXPECT_FLOAT_EQ(fill.fillAmount(), 2.5f / 4);
  EXPECT_NEAR(fill.color().r, 1, 1e-5f);
  EXPECT_NEAR(label.color().g, 0, 1e-5f);
  EXPECT_EQ(o.transform().localScale(), engine::Vector3(1));  // no scale pulse
  // Sixteen frames make up the 4 s, so this ends exactly at zero.
  world.Step(10);
  EXPECT_EQ(fill.fillAmount(), 0.0f);
  EXPECT_EQ(label.text(), "000");
  EXPECT_EQ(label.color(), (Color{1, 0, 0, 1}));
  EXPECT_EQ(finished, 1);

  clock.StartCountdown(0);  // no length: an empty fill, not a division by zero
  world.Step();
  EXPECT_EQ(fill.fillAmount(), 0.0f);
  // The counter still holds the finish of the first run.
  EXPECT_EQ(finished, 2);
}

TEST_F(CountdownTest, RealClockShowsHoursAndMinutesAndChangesOnlyOnWholeMinutes) {
  using namespace std::chrono;
  auto& fill = Child("Fill").AddComponent<engine::UIImage>();
  auto& label = Child("Label").AddComponent<engine::Text>();
  engine::GameObject& o = Child("RealClock");
  o.SetActive(false);
  auto& clock = o.AddComponent<CountdownRealClockWidget>();
  clock.fillImage = &fill;
  clock.timerText = &label;
  system_clock::time_point now = system_clock::now();
  // The widget asks this function for the time, so the test moves time by changing "now". It is
  // captured by reference and has to outlive each step of the world.
  clock.clock = [&now] { return now; };
  clock.OnCountdownFinished.Subscribe([this] { ++finished; });
  o.SetActive(true);
  EXPECT_EQ(label.text(), "00:00");

  // Takes the end as a point in time and the total length separately; the length serves the fill,
  // here 5430 of 7200 s.
  clock.StartCountdown(now + minutes(90) + seconds(30), hours(2));
  EXPECT_EQ(label.text(), "00:00");  // starting does not touch the display
  world.Step();
  // Minutes round down here, so 90 min 30 s reads 01:30, unlike the other countdowns, which round
  // up.
  EXPECT_EQ(label.text(), "01:30");
  EXPECT_NEAR(fill.fillAmount(), 5430.0f / 7200.0f, 1e-4f);  // about 0.754
  now += seconds(29);  // 90 min 1 s left: same minute count
  // A marker that the widget would overwrite if it wrote its text in this frame; it stays because
  // the minute count is still 90.
  label.SetText("untouched");
  world.Step();
  EXPECT_EQ(label.text(), "untouched");
  now += seconds(2);  // 89 min 59 s
  world.Step();
  EXPECT_EQ(label.text(), "01:29");

  // Starts anew while the first run is still going, which raises no finish event. 26 hours are one
  // day and 2 hours, and the day is dropped.
  clock.StartCountdown(now + hours(26) + seconds(30), hours(30));
  world.Step();
  EXPECT_EQ(label.text(), "02:00");  // whole days are not shown

  now += hours(27);  // past the end
  world.Step();
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(label.text(), "00:00");
  EXPECT_EQ(fill.fillAmount(), 0.0f);
  EXPECT_FALSE(clock.IsCountdownActive());
  // A further frame past the end must not raise the event again.
  world.Step();
  EXPECT_EQ(finished, 1);
}

// Adds four pictures of widths 10, 20, 30 and 40, all 20 high, so the size of the image also tells
// which one is shown. The first three are the numbers and the fourth is the final picture.
class CountdownImageTest : public CountdownTest {
 protected:
  CountdownImageTest() {
    for (int i = 0; i < 4; ++i)
      sprites.push_back(engine::Sprite::Create(std::make_shared<engine::Texture2D>(10 + 10 * i, 20)));
  }
  // The object is left on here, unlike in the other helpers: the widget hides itself, and the
  // pictures are read when the countdown starts.
  CountdownImageWidget& Widget(bool withFinal) {
    engine::GameObject& o = Child("Numbers");
    auto& widget = o.AddComponent<CountdownImageWidget>();
    for (int i = 0; i < 3; ++i) widget.numberSprites.emplace_back(sprites[i].get());
    if (withFinal) widget.finalSprite = sprites[3].get();
    widget.OnCountdownFinished.Subscribe([this] { ++finished; });
    return widget;
  }
  engine::Sprite* Shown(const CountdownImageWidget& w) const { return w.GetComponent<engine::UIImage>()->sprite(); }

  // Owns the pictures; the widgets hold plain pointers to them.
  std::vector<std::unique_ptr<engine::Sprite>> sprites;
};

TEST_F(CountdownImageTest, NumbersCountDownFromTheLastPictureThenTheFinalOneRaisesTheFinish) {
  CountdownImageWidget& widget = Widget(true);
  EXPECT_FALSE(widget.gameObject().activeSelf());  // hidden until started
  widget.StartCountdown(false);
  EXPECT_TRUE(widget.gameObject().activeSelf());
  // Three numbers and the final picture at 0.75 s each.
  EXPECT_FLOAT_EQ(widget.CountdownTotalDuration(), 3.0f);
  // Each picture lasts 3 frames, starting from the last: sprite 2 first, sprite 1 from frame 3,
  // sprite 0 from frame 6 and the final one from frame 9. With no waiting, the finish comes as the
  // final picture appears. At frame 12 the time is exactly up and the picture still stands; frame
  // 13 hides it.
  const struct {
    int frame;  // elapsed = frame x 0.25 s
    int sprite;
    int finished;
    bool visible;
  } expected[] = {{1, 2, 0, true},  {3, 1, 0, true},  {5, 1, 0, true}, {6, 0, 0, true},
                  {8, 0, 0, true},  {9, 3, 1, true},  {12, 3, 1, true}, {13, 3, 1, false}};
  int frame = 0;
  for (const auto& e : expected) {
    // Rows hold absolute frame numbers, so the world runs just the difference.
    world.Step(e.frame - frame);
    frame = e.frame;
    EXPECT_EQ(Shown(widget), sprites[e.sprite].get()) << "frame " << frame;
    EXPECT_EQ(finished, e.finished) << "frame " << frame;
    EXPECT_EQ(widget.gameObject().activeSelf(), e.visible) << "frame " << frame;
  }
  // The picture pops: native size, then scale up and fade out over its time.
  EXPECT_EQ(widget.GetComponent<engine::UIImage>()->rectTransform()->sizeDelta(), engine::Vector2(40, 20));
  world.Step(8);
  EXPECT_EQ(finished, 1);
}

TEST_F(CountdownImageTest, EachPicturePopsOverItsTime) {
  CountdownImageWidget& widget = Widget(false);
  widget.StartCountdown(false);
  // One frame is 0.25 of 0.75 s. The scale grows from 1 towards 1.5 and the alpha falls from 1 to
  // 0, so a third of the way they are 1.167 and 0.667.
  world.Step(1);  // a third of the first picture
  auto& image = *widget.GetComponent<engine::UIImage>();
  EXPECT_NEAR(widget.transform().localScale().x, 1.0f + 0.5f / 3, 1e-4f);
  EXPECT_NEAR(image.color().a, 2.0f / 3, 1e-4f);
  // Frame 3 is the first instant of the next picture, which has to begin again at scale 1 and full
  // alpha.
  world.Step(2);  // the next picture starts over
  EXPECT_NEAR(widget.transform().localScale().x, 1.0f, 1e-4f);
  EXPECT_NEAR(image.color().a, 1.0f, 1e-4f);
}

TEST_F(CountdownImageTest, WithoutAFinalPictureTheFinishComesOnceWhenItHidesWhateverWaitSays) {
  for (bool wait : {false, true}) {
    // Both passes share the fixture's counter, so each one starts it from 0.
    finished = 0;
    CountdownImageWidget& widget = Widget(false);
    widget.StartCountdown(wait);
    // Three pictures of 0.75 s end at 2.25 s. Hiding needs the time to be past the end, so it
    // comes one frame later, and the finish with it.
    world.Step(9);  // 2.25 s: exactly the end, still shown
    EXPECT_EQ(finished, 0) << "wait " << wait;
    EXPECT_TRUE(widget.gameObject().activeSelf());
    world.Step();
    EXPECT_EQ(finished, 1) << "wait " << wait;
    EXPECT_FALSE(widget.gameObject().activeSelf());
    world.Step(4);
    EXPECT_EQ(finished, 1);
  }
}

TEST_F(CountdownImageTest, WaitingForTheFinalPictureRaisesTheFinishWhenItHides) {
  CountdownImageWidget& widget = Widget(true);
  widget.StartCountdown(true);
  // The final picture has been up since frame 9 and its time ends here at 3 s. Without waiting the
  // finish would have come at frame 9; with it, the event is held back until the picture hides in
  // the next frame.
  world.Step(12);
  EXPECT_EQ(Shown(widget), sprites[3].get());
  EXPECT_EQ(finished, 0);
  world.Step();
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(widget.gameObject().activeSelf());
}

}  // namespace
