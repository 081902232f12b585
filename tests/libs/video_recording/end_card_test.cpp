/*
 * Checks when the end card starts and how its animation runs. The widget is reached through the
 * host's feature after the first step, and game time is then advanced frame by frame to chosen
 * moments of the timeline. Scales and positions are compared with tolerances, since a frame rarely
 * falls exactly on a key moment.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "libs/video_recording/end_card_component.h"
#include "libs/video_recording/standard_end_card_widget.h"
#include "platform/core/time.h"
#include "tests/libs/video_recording/recording_fixture.h"

namespace video_recording_test {
namespace {

using Quorvel::Creative::VideoRecording::EndCardComponent;
using Quorvel::Creative::VideoRecording::StandardEndCardWidget;

class EndCardTest : public RecordingTest {
 protected:
  // Gives null both when the feature is absent and when its widget is of another class, so callers
  // check the result before using it.
  StandardEndCardWidget* Card(CreativeVideoRecording& host) {
    auto* feature = host.Feature<EndCardComponent>();
    return feature ? dynamic_cast<StandardEndCardWidget*>(feature->endCardWidget()) : nullptr;
  }
  // Steps until `seconds` of game time have passed since `start`.
  void StepTo(double start, double seconds) {
    while (engine::Time::timeAsDouble() < start + seconds - 1e-6) world.Step();
  }
};

TEST_F(EndCardTest, PlaysAtTheShowTimeOfGameTimeAndRunsItsTimeline) {
  settings.enableEndCard = true;
  world.Step(30);  // the host comes half a second after the start: the show time still counts from the start
  CreativeVideoRecording& host = PlaceHost();
  world.Step();
  StandardEndCardWidget* card = Card(host);
  ASSERT_NE(card, nullptr);
  // The card exists from the first frame but stays invisible; starting it sets the alpha to 1.
  EXPECT_FLOAT_EQ(card->CanvasGroup()->alpha(), 0.0f);
  // The backdrop got its own material with the settings' tint and radius.
  auto material = card->backgroundImage->material();
  EXPECT_EQ(material->shader()->name(), StandardEndCardWidget::kBackdropShader);
  EXPECT_EQ(material->GetColor("_Color"), settings.endCardBackgroundColor);
  EXPECT_FLOAT_EQ(material->GetFloat("_Radius"), settings.endCardBackgroundBlur);
  EXPECT_EQ(card->playNowButtonText->text(), "PLAY NOW!");
  EXPECT_EQ(card->playNowButtonImage->color(), settings.endCardPlayButtonColor);

  // The show time is left at its default, and the card has to start at 10 s. Counted from the
  // host's arrival at 0.5 s, it would start only at 10.5 s.
  while (engine::Time::timeAsDouble() < 10.0) {
    EXPECT_FALSE(card->IsPlaying()) << engine::Time::timeAsDouble();
    world.Step();
  }
  ASSERT_TRUE(card->IsPlaying());
  const double start = engine::Time::timeAsDouble();
  engine::Transform& icon = card->gameIconImage->transform();
  engine::Transform& button = card->playNowButtonImage->transform();
  EXPECT_FLOAT_EQ(card->CanvasGroup()->alpha(), 1.0f);
  // Taken at the start because the later move is checked as an offset from it.
  const float iconY = icon.localPosition().y;

  // StepTo stops a millionth of a second early, so rounding in the summed frame times can't cost
  // an extra frame. At 0.5 s the icon has overshot to 1.25 before settling at 1.
  StepTo(start, 0.5);
  EXPECT_NEAR(icon.localScale().x, 1.25f, 0.03f);
  // The button waits at a tiny scale until its own part of the timeline begins.
  EXPECT_NEAR(button.localScale().x, 0.001f, 1e-4f);
  StepTo(start, 0.8);
  EXPECT_NEAR(icon.localScale().x, 1.0f, 0.03f);
  EXPECT_NEAR(icon.localPosition().y, iconY, 0.5f);
  StepTo(start, 1.3);
  EXPECT_NEAR(icon.localPosition().y, iconY + 200.0f, 0.01f);  // relative to where it stood
  EXPECT_NEAR(button.localScale().x, 0.9f, 0.1f);
  StepTo(start, 1.5);
  EXPECT_NEAR(button.localScale().x, 1.0f, 0.02f);
  StepTo(start, 2.5);
  // One pulse takes two seconds: from 1.0 at 1.5 s up to 1.2 at 2.5 s and back at 3.5 s.
  EXPECT_NEAR(button.localScale().x, 1.2f, 0.02f);  // the pulse's top
  StepTo(start, 3.5);
  EXPECT_NEAR(button.localScale().x, 1.0f, 0.02f);  // and back
  EXPECT_EQ(card->CanvasGroup()->alpha(), 1.0f);
}

TEST_F(EndCardTest, ShowTimeZeroPlaysInTheHostsFirstFrame) {
  settings.enableEndCard = true;
  settings.endCardShowTime = 0;
  CreativeVideoRecording& host = PlaceHost();
  world.Step();
  ASSERT_NE(Card(host), nullptr);
  EXPECT_TRUE(Card(host)->IsPlaying());
}

}  // namespace
}  // namespace video_recording_test
