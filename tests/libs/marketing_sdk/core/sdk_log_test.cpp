#include "libs/marketing_sdk/core/sdk_log.h"

#include <gtest/gtest.h>

#include "tests/support/test_world.h"

namespace {

using Quorvel::MarketingSDK::Core::LogLevel;
using Quorvel::MarketingSDK::Core::SDKLog;

struct ThresholdCase {
  int level;
  bool debug, info, warning, error;
};

class SDKLogThresholds : public ::testing::TestWithParam<ThresholdCase> {
 protected:
  void TearDown() override { SDKLog::SetLogLevel(LogLevel::Error); }
};

TEST_P(SDKLogThresholds, AreNumericComparisonsNotBitTests) {
  const ThresholdCase c = GetParam();
  testing_support::TestWorld world;
  SDKLog::SetLogLevel(static_cast<LogLevel>(c.level), true);
  SDKLog::Debug("d-line", "T");
  SDKLog::Info("i-line", "T");
  SDKLog::Warning("w-line", "T");
  SDKLog::Error("e-line", "T");
  SDKLog::Exception("x-line", "T");
  SDKLog::Editor("ed-line", "T");
  EXPECT_EQ(world.CountLogs("[Quorvel-DEBUG]"), c.debug);
  EXPECT_EQ(world.CountLogs("[Quorvel-INFO]"), c.info);
  EXPECT_EQ(world.CountLogs("[Quorvel-WARNING]"), c.warning);
  EXPECT_EQ(world.CountLogs("[Quorvel-ERROR]"), c.error);
  EXPECT_EQ(world.CountLogs(engine::LogType::Warning), c.warning);
  // Errors and exceptions share the error threshold; the exception is the bare message.
  EXPECT_EQ(world.CountLogs(engine::LogType::Exception), c.error);
  if (c.error) EXPECT_EQ(world.logs()[world.logs().size() - 2].text, "x-line");
  EXPECT_EQ(world.CountLogs("[Quorvel-EDITOR]"), 1) << "editor lines are always written";
}

INSTANTIATE_TEST_SUITE_P(Levels, SDKLogThresholds,
                         ::testing::Values(ThresholdCase{0, false, false, false, false},
                                           ThresholdCase{1, false, false, false, true},
                                           ThresholdCase{2, false, false, true, true},
                                           ThresholdCase{3, false, false, true, true},  // not a named level
                                           ThresholdCase{4, false, true, true, true},
                                           ThresholdCase{7, false, true, true, true},
                                           ThresholdCase{8, true, true, true, true},
                                           ThresholdCase{12, true, true, true, true}));

TEST(SDKLog, FormatsTheFrameMessageAndTagAsGivenOnFrameOne) {
  testing_support::TestWorld world;
  std::string onFrame;
  world.world().AddHook(engine::FramePhase::Routines, 0, [&] {
    if (onFrame.empty()) onFrame = SDKLog::Format("SDKInitialize", "INFO", "Started | 50% {0} done.");
  });
  world.Step();
  EXPECT_EQ(onFrame, "[Quorvel-INFO] [Fr:1] Started | 50% {0} done. | SDKInitialize");
}

}  // namespace
