/*
 * Feeds made-up frames to app::FrameStats and compares its figures and its printed line with
 * values worked out by hand. Each Add passes a duration in seconds, a number of allocations and
 * whether the frame was loading; the constructor can take a number of warm-up frames. Nothing is
 * timed, so the results do not depend on the machine.
 */
#include "app/frame_stats.h"

#include <gtest/gtest.h>

namespace {

TEST(FrameStats, PercentilesAreUpperBoundsWithinOnePercent) {
  app::FrameStats stats;
  // 98 frames of 1 ms, one of 5 ms, one of 20 ms (frame 42).
  for (int i = 0; i < 100; ++i) stats.Add(i == 42 ? 0.020 : i == 7 ? 0.005 : 0.001, 0, false);
  EXPECT_EQ(stats.frames(), 100);
  EXPECT_GE(stats.Percentile(0.50), 0.001);
  EXPECT_LE(stats.Percentile(0.50), 0.00101);
  // Of 100 sorted frames the first 98 take 1 ms, so the 99th is the 5 ms one. The result may
  // exceed it by up to one percent.
  EXPECT_GE(stats.Percentile(0.99), 0.005);
  EXPECT_LE(stats.Percentile(0.99), 0.00505);
  EXPECT_DOUBLE_EQ(stats.Percentile(1.0), 0.020);  // never above the longest frame
  EXPECT_DOUBLE_EQ(stats.maxSeconds(), 0.020);
  EXPECT_EQ(stats.longestFrame(), 42);
}

// Frames 0 and 1 are warm-up and frame 3 loads, so frames 2, 4 and 5 are steady, with 0 + 3 + 1 =
// 4 allocations. The overall average still counts all six: 484 / 6 = 80.67.
TEST(FrameStats, WarmUpAndLoadingFramesAreNotSteady) {
  app::FrameStats stats(2);
  stats.Add(0.001, 50, false);  // warm-up
  stats.Add(0.001, 30, false);  // warm-up
  stats.Add(0.001, 0, false);
  stats.Add(0.004, 400, true);  // loads a level
  stats.Add(0.001, 3, false);
  stats.Add(0.001, 1, false);
  EXPECT_EQ(stats.steadyFrames(), 3);
  EXPECT_EQ(stats.steadyAllocations(), 4);
  EXPECT_EQ(stats.maxSteadyAllocations(), 3);
  EXPECT_DOUBLE_EQ(stats.AllocationsPerFrame(), 484.0 / 6);
  EXPECT_DOUBLE_EQ(stats.AllocationsPerSteadyFrame(), 4.0 / 3);
  // The longest frame is sought among all frames, so the loading one counts.
  EXPECT_EQ(stats.longestFrame(), 3);
  const std::string line = stats.Line();
  // Searching backwards from position 0 can only match at the start, which makes this a prefix
  // test.
  EXPECT_EQ(line.rfind("stats: 6 frames, frame time p50 ", 0), 0u) << line;
  EXPECT_NE(line.find("max 4.000 ms (frame 3), allocations per frame 80.67 (1.33 per steady frame, 4 in 3 steady "
                      "frames)"),
            std::string::npos)
      << line;
}

// One allocation in 20000 frames is 0.00005, which two fixed decimals would print as 0.00. Small
// averages must keep their leading digits, so a plain 0 means none.
TEST(FrameStats, AFewSteadyAllocationsNeverReadAsNone) {
  const struct {
    int steadyFrames;
    int allocations;  // in the last steady frame
    const char* shown;
  } cases[] = {
      {20000, 0, "(0 per steady frame, 0 in 20000 steady frames)"},
      {20000, 1, "(5e-05 per steady frame, 1 in 20000 steady frames)"},
      {16902, 110, "(0.0065 per steady frame, 110 in 16902 steady frames)"},
      {100, 1, "(0.01 per steady frame, 1 in 100 steady frames)"},
  };
  for (const auto& c : cases) {
    app::FrameStats stats;
    for (int i = 0; i < c.steadyFrames; ++i) stats.Add(0.001, i == c.steadyFrames - 1 ? c.allocations : 0, false);
    const std::string line = stats.Line();
    EXPECT_NE(line.find(c.shown), std::string::npos) << line;
  }
}

TEST(FrameStats, EmptyRunPrintsZeros) {
  app::FrameStats stats;
  EXPECT_EQ(stats.Percentile(0.99), 0);
  // Frames count from 0, so -1 is the answer for no frame at all.
  EXPECT_EQ(stats.longestFrame(), -1);
  EXPECT_EQ(stats.AllocationsPerSteadyFrame(), 0);
}

}  // namespace
