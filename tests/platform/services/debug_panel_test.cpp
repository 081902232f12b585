#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/services/debug_panel.h"
#include "tests/support/test_world.h"

namespace {

using engine::DebugOptionsContainer;
using engine::DebugPanel;
using engine::DebugPanelInput;
using testing_support::TestWorld;

class DebugPanelTest : public ::testing::Test {
 protected:
  DebugPanelTest() : panel(DebugPanel::Current()) {
    panel.OnVisibilityChanged.Subscribe([this](bool visible) { notified.push_back(visible); });
  }

  // One frame: steps the world, then hands the panel this frame's input.
  void Frame(DebugPanelInput input = {}) {
    world.Step();
    panel.HandleInput(input);
  }
  void Touches(int count, int frames) {
    for (int i = 0; i < frames; ++i) Frame({false, false, count});
  }

  TestWorld world;
  DebugPanel& panel;
  std::vector<bool> notified;
};

TEST_F(DebugPanelTest, KeysToggleAndEveryChangeIsNotifiedOnce) {
  Frame({.f1Pressed = true});
  EXPECT_TRUE(panel.isVisible());
  Frame();
  Frame({.backquotePressed = true});
  EXPECT_FALSE(panel.isVisible());
  Frame({.f1Pressed = true, .backquotePressed = true});  // one toggle per frame
  EXPECT_TRUE(panel.isVisible());

  panel.Show();  // already open: nothing to tell
  panel.Hide();
  panel.Hide();
  EXPECT_EQ(notified, (std::vector<bool>{true, false, true, false}));
}

TEST_F(DebugPanelTest, FourFingerTapToggles) {
  struct Step {
    int touches;
    int frames;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    int toggles;
  };
  const Case cases[] = {
      {"four down, all up", {{4, 5}, {0, 1}}, 1},
      {"fingers arrive and leave one by one", {{1, 2}, {2, 2}, {4, 6}, {3, 1}, {1, 1}, {0, 1}}, 1},
      {"five fingers", {{5, 3}, {0, 1}}, 1},
      {"three fingers only", {{3, 5}, {0, 1}}, 0},
      {"held for a second is no tap", {{4, 60}, {0, 1}}, 0},
      {"lifted too slowly", {{4, 10}, {2, 40}, {0, 1}}, 0},
      {"two taps", {{4, 3}, {0, 2}, {4, 3}, {0, 1}}, 2},
  };
  for (const Case& c : cases) {
    panel.Hide();
    notified.clear();
    for (const Step& step : c.steps) Touches(step.touches, step.frames);
    Touches(0, 2);
    EXPECT_EQ(static_cast<int>(notified.size()), c.toggles) << c.name;
  }
}

TEST_F(DebugPanelTest, TheTapWorksWhileTimeStandsStill) {
  // The game stops time while the panel is open; closing must still work.
  Touches(4, 2);
  Touches(0, 1);
  ASSERT_TRUE(panel.isVisible());
  engine::Time::SetTimeScale(0);
  Touches(4, 60);  // a hold measured on unscaled time
  Touches(0, 1);
  EXPECT_TRUE(panel.isVisible());
  Touches(4, 2);
  Touches(0, 1);
  EXPECT_FALSE(panel.isVisible());
}

TEST_F(DebugPanelTest, OptionsContainersReadAndWriteTheGamesValues) {
  float volume = 0.5f;
  bool godMode = false;
  int resets = 0;
  auto options = std::make_shared<DebugOptionsContainer>("Game");
  options->AddSlider("Volume", 0, 1, [&] { return volume; }, [&](float v) { volume = v; })
      .AddToggle("God mode", [&] { return godMode; }, [&](bool v) { godMode = v; })
      .AddButton("Reset progress", [&] { ++resets; });
  int changes = 0;
  panel.OnOptionsChanged.Subscribe([&] { ++changes; });

  panel.AddOptionsContainer(options);
  panel.AddOptionsContainer(options);
  ASSERT_EQ(panel.optionsContainers().size(), 1u);
  EXPECT_EQ(changes, 1);

  const DebugOptionsContainer& registered = *panel.optionsContainers().front();
  registered.Find("Volume")->SetFloat(3.0f);
  EXPECT_EQ(volume, 1.0f) << "clamped to the slider's range";
  registered.Find("God mode")->SetBool(true);
  EXPECT_TRUE(godMode);
  registered.Find("Reset progress")->Press();
  EXPECT_EQ(resets, 1);
  EXPECT_EQ(registered.Find("Nope"), nullptr);

  volume = 0.25f;  // the panel always shows the current value
  std::string dump = panel.Dump();
  EXPECT_NE(dump.find("[Game]\n  Volume = 0.25 (0.00..1.00)\n  God mode = on\n  <Reset progress>\n"),
            std::string::npos)
      << dump;

  panel.RemoveOptionsContainer(*options);
  EXPECT_TRUE(panel.optionsContainers().empty());
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(panel.Dump().find("[Game]"), std::string::npos);
}

TEST_F(DebugPanelTest, BuiltInPageShowsFrameRateTimeScaleAndLevel) {
  world.delta = 1.0f / 60.0f;
  for (int i = 0; i < DebugPanel::kFrameRateWindow; ++i) Frame();
  EXPECT_NEAR(panel.frameRate(), 60.0f, 0.1f);
  world.delta = 1.0f / 30.0f;
  for (int i = 0; i < DebugPanel::kFrameRateWindow; ++i) Frame();
  EXPECT_NEAR(panel.frameRate(), 30.0f, 0.1f) << "only the last window counts";

  engine::Time::SetTimeScale(0);
  panel.SetLevel(7);
  std::string dump = panel.Dump();
  EXPECT_NE(dump.find("Frame rate: 30.0 fps\nTime scale: 0.00\nLevel: 7\n"), std::string::npos) << dump;
  panel.SetLevelText("Level 7 (CanRoll)");
  EXPECT_EQ(panel.levelText(), "Level 7 (CanRoll)");
}

TEST_F(DebugPanelTest, KeepsTheNewestLogLines) {
  panel.SetLogCapacity(3);
  for (int i = 1; i <= 5; ++i) engine::Debug::Log("line " + std::to_string(i));
  engine::Debug::LogError("broken");
  ASSERT_EQ(panel.logLineCount(), 3);
  EXPECT_EQ(panel.logLine(0).text, "line 4");
  EXPECT_EQ(panel.logLine(1).text, "line 5");
  EXPECT_EQ(panel.logLine(2).text, "broken");
  EXPECT_EQ(panel.logLine(2).type, engine::LogType::Error);
  EXPECT_NE(panel.Dump().find("line 5\n"), std::string::npos);

  panel.SetLogCapacity(2);
  ASSERT_EQ(panel.logLineCount(), 2);
  EXPECT_EQ(panel.logLine(0).text, "line 5");
  EXPECT_EQ(panel.logLine(1).text, "broken");
  engine::Debug::Log("after");
  EXPECT_EQ(panel.logLine(0).text, "broken");
  EXPECT_EQ(panel.logLine(1).text, "after");
}

}  // namespace
