/*
 * Runs the recording host in a stepped world and checks what its features did to the scene: game
 * canvases faded out, and a tag line built from the settings. The host works from the fixture's
 * `settings` object, so each test fills that in first, then places the host, then steps the world
 * before looking at results. The tag line widget is reached through the host's feature lookup and
 * asserted non-null before its parts are read.
 */
#include <gtest/gtest.h>

#include "libs/video_recording/tag_line_component.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "tests/libs/video_recording/recording_fixture.h"

namespace video_recording_test {
namespace {

using Quorvel::Creative::VideoRecording::TagLineComponent;

TEST_F(RecordingTest, HidingTheGameUIFadesOnlyTheGameCanvasesPresentAtStart) {
  settings.hideGameUI = true;
  settings.enableTagLine = true;
  engine::GameObject& game = world.Create("GameUI");
  game.AddComponent<engine::Canvas>();
  engine::GameObject& grouped = world.Create("GroupedUI");
  grouped.AddComponent<engine::Canvas>();
  auto& ownGroup = grouped.AddComponent<engine::CanvasGroup>();
  // Neither 0 nor 1, so the 0 expected later shows that an existing group is overwritten.
  ownGroup.SetAlpha(0.8f);
  engine::GameObject& off = world.Create("InactiveUI");
  off.AddComponent<engine::Canvas>();
  off.SetActive(false);
  // Placed after the three canvases, because only those already in the scene when the host starts
  // are candidates for fading.
  CreativeVideoRecording& host = PlaceHost();
  world.Step();

  ASSERT_NE(game.GetComponent<engine::CanvasGroup>(), nullptr);
  EXPECT_EQ(game.GetComponent<engine::CanvasGroup>()->alpha(), 0.0f);
  EXPECT_TRUE(game.GetComponent<engine::CanvasGroup>()->blocksRaycasts());  // still takes touches
  EXPECT_EQ(ownGroup.alpha(), 0.0f);
  // The group the object already had is reused; no second one is added beside it.
  EXPECT_EQ(grouped.GetComponents<engine::CanvasGroup>().size(), 1u);
  EXPECT_EQ(off.GetComponent<engine::CanvasGroup>(), nullptr);
  // The overlays below the host stay visible.
  auto* tagLine = host.Feature<TagLineComponent>()->tagLineWidget();
  ASSERT_NE(tagLine, nullptr);
  EXPECT_EQ(engine::CanvasGroup::CombinedAlpha(tagLine->tagLineText->gameObject()), 1.0f);
  // Canvases made later are left alone.
  engine::GameObject& late = world.Create("LateUI");
  late.AddComponent<engine::Canvas>();
  world.Step();
  EXPECT_EQ(late.GetComponent<engine::CanvasGroup>(), nullptr);
}

TEST_F(RecordingTest, TagLineTakesTextFontAndColoursFromTheSettings) {
  settings.enableTagLine = true;
  settings.tagLineText = "Pick the star!";
  settings.tagLineTextColor = {1, 0, 0, 1};
  settings.tagLineBackgroundColor = {0, 0, 1, 0.5f};
  struct Case {
    Quorvel::Creative::VideoRecording::TagLineFont font;
    const char* fontName;
  };
  using F = Quorvel::Creative::VideoRecording::TagLineFont;
  // The last case casts a number that matches none of the four fonts above and expects the same
  // font as Arial, the fallback.
  for (Case c : {Case{F::Arial, "LiberationSans-Bold"}, Case{F::ArialRounded, "Comfortaa-Bold"},
                 Case{F::Calibri, "Carlito-Bold"}, Case{F::Impact, "BebasNeue-Regular"},
                 Case{static_cast<F>(7), "LiberationSans-Bold"}}) {
    EXPECT_EQ(TagLineComponent::GetFontAsset(settings.tagLineSettings, c.font), c.fontName);
  }
  // Impact's font differs from the fallback, so the name checked on the label cannot come from a
  // failed lookup.
  settings.tagLineFont = F::Impact;
  CreativeVideoRecording& host = PlaceHost();
  world.Step();
  auto* widget = host.Feature<TagLineComponent>()->tagLineWidget();
  ASSERT_NE(widget, nullptr);
  EXPECT_EQ(widget->tagLineText->text(), "Pick the star!");
  ASSERT_NE(widget->tagLineText->font(), nullptr);
  EXPECT_EQ(widget->tagLineText->font()->fontName(), "BebasNeue-Regular");
  EXPECT_EQ(widget->tagLineText->color(), settings.tagLineTextColor);
  EXPECT_EQ(widget->backgroundImage->color(), settings.tagLineBackgroundColor);
  EXPECT_EQ(world.CountLogs(engine::LogType::Error), 0);  // the stand-in font file exists
}

}  // namespace
}  // namespace video_recording_test
