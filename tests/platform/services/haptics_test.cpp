#include <vector>

#include <gtest/gtest.h>

#include "platform/services/haptics.h"
#include "platform/services/recording_haptics.h"
#include "tests/support/test_world.h"

namespace {

using engine::Haptics;
using engine::HapticType;
using engine::RecordingHaptics;
using testing_support::TestWorld;

TEST(Haptics, TheSwitchSilencesEveryKind) {
  TestWorld world;
  Haptics& haptics = Haptics::Current();
  auto& recorder = haptics.UseBackend<RecordingHaptics>();
  EXPECT_TRUE(haptics.isActive()) << "on by default";

  haptics.Success();
  haptics.Failure();
  haptics.LightImpact();
  EXPECT_EQ(recorder.played,
            (std::vector<HapticType>{HapticType::Success, HapticType::Failure, HapticType::LightImpact}));

  haptics.SetActive(false);
  haptics.Success();
  haptics.Failure();
  haptics.LightImpact();
  haptics.Play(HapticType::Success);
  EXPECT_EQ(recorder.played.size(), 3u);

  haptics.SetActive(true);
  haptics.LightImpact();
  EXPECT_EQ(recorder.Count(HapticType::LightImpact), 2);
}

TEST(Haptics, WithoutARumbleDeviceEachHapticIsATraceLineOnly) {
  TestWorld world;  // headless: the desktop backend opens no device
  Haptics& haptics = Haptics::Current();
  engine::Debug::SetTraceEnabled(false);
  haptics.Success();
  EXPECT_EQ(world.CountLogs("Haptic:"), 0) << "nothing reaches the console at the default level";

  engine::Debug::SetTraceEnabled(true);
  haptics.Success();
  haptics.LightImpact();
  haptics.SetActive(false);
  haptics.Failure();
  engine::Debug::SetTraceEnabled(false);
  ASSERT_EQ(world.CountLogs("Haptic:"), 2) << "a silenced haptic leaves no line";
  EXPECT_EQ(world.CountLogs("trace: Haptic: Success (no rumble device)"), 1);
  EXPECT_EQ(world.CountLogs("trace: Haptic: LightImpact (no rumble device)"), 1);
  for (const auto& line : world.logs()) EXPECT_EQ(line.type, engine::LogType::Trace) << line.text;
}

}  // namespace
