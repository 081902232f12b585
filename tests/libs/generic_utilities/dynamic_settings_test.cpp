/*
 * Checks how an average frame rate is measured against a required minimum, and how the verdict is
 * stored and reused. The tests call Initialize with a minimum and a duration, start a test, step a
 * simulated world at a fixed frame time and read the verdict from the OnTestFinished event and
 * from the saved preferences. A stored verdict counts only for the minimum it was measured with.
 * The preferences are opened in memory for each test and closed afterwards, so verdicts don't
 * carry over.
 */
#include <gtest/gtest.h>

#include "libs/generic_utilities/dynamic_settings.h"
#include "platform/services/player_prefs.h"
#include "tests/support/test_world.h"

using namespace engine;
using Quorvel::Utility::GenericUtilities::DynamicSettings;

namespace {

class DynamicSettingsTest : public ::testing::Test {
 protected:
  // Member initialisers run before this body, so the component is added before the preferences are
  // open.
  DynamicSettingsTest() { PlayerPrefs::OpenInMemory(); }
  ~DynamicSettingsTest() override { PlayerPrefs::Close(); }

  testing_support::TestWorld world{1.0f / 60.0f};
  DynamicSettings& settings = world.Create("settings").AddComponent<DynamicSettings>();
  std::vector<bool> verdicts;
  void Listen() {
    settings.OnTestFinished.Subscribe([this](bool passed) { verdicts.push_back(passed); });
  }
};

TEST_F(DynamicSettingsTest, StoredVerdictIsReportedForTheSameMinimumOnly) {
  DynamicSettings::SetSavedTestResult(DynamicSettings::TestResult::Passed);
  DynamicSettings::SetSavedTestMinRequiredFPS(40);
  // Must come before Initialize, which reports a matching stored verdict during the call.
  Listen();
  settings.Initialize(40, 0);
  EXPECT_EQ(verdicts, std::vector<bool>{true});
  settings.Initialize(45, 0);
  EXPECT_EQ(verdicts.size(), 1u);
  settings.StartTest();
  EXPECT_TRUE(settings.IsTestActive()) << "a stale verdict is measured again";
}

struct FpsCase {
  float dt;
  int frames;
  int minimum;
  bool passed;
  const char* logged;
};

class DynamicSettingsVerdict : public DynamicSettingsTest, public ::testing::WithParamInterface<FpsCase> {};

TEST_P(DynamicSettingsVerdict, AverageAgainstMinimum) {
  const FpsCase c = GetParam();
  world.delta = c.dt;
  Listen();
  settings.Initialize(c.minimum, 0);
  // The component has to start before StartTest, or the measured frames would not line up with
  // c.frames.
  world.Step();  // the component starts
  settings.StartTest();
  world.Step(c.frames);
  settings.StopTest();
  EXPECT_EQ(verdicts, std::vector<bool>{c.passed});
  EXPECT_EQ(world.CountLogs(c.logged), 1);
  EXPECT_EQ(DynamicSettings::SavedTestResult(),
            c.passed ? DynamicSettings::TestResult::Passed : DynamicSettings::TestResult::Failed);
  EXPECT_EQ(DynamicSettings::SavedTestMinRequiredFPS(), c.minimum);
}

// The average is one over the frame time: 1 / 0.015625 = 64, and 1 / 0.0234375 = 42.67, logged
// without its fraction as 42. An average equal to the minimum fails.
INSTANTIATE_TEST_SUITE_P(Cases, DynamicSettingsVerdict,
                         // Frame times that floats hold exactly, so the averages are exact.
                         ::testing::Values(FpsCase{0.015625f, 160, 40, true, "AverageFPS:64"},
                                           FpsCase{0.025f, 100, 40, false, "AverageFPS:40"},  // equal fails
                                           FpsCase{0.0234375f, 100, 40, true, "AverageFPS:42"}));

TEST_F(DynamicSettingsTest, OpenEndedTestStopsOnlyWhenToldAndStopWithoutTestIsSilent) {
  Listen();
  settings.StopTest();
  EXPECT_TRUE(verdicts.empty());
  EXPECT_FALSE(PlayerPrefs::HasKey(DynamicSettings::kSavedTestResultKey));
  settings.Initialize(40, 0);
  world.Step();
  settings.StartTest();
  world.Step(600);
  EXPECT_TRUE(settings.IsTestActive());
  settings.Initialize(40, 1.0f);
  // 61 frames of 1/60 s are just over the 1 s duration.
  world.Step(61);  // the running test now has a duration and ends by itself
  EXPECT_FALSE(settings.IsTestActive()) << "a test with a duration ends by itself";
  EXPECT_EQ(verdicts.size(), 1u);
}

}  // namespace
