#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "libs/video_recording/audio_schedule.h"

namespace {

using Quorvel::Creative::VideoRecording::ParseAudioSchedule;
using Quorvel::Creative::VideoRecording::ScheduledClip;

TEST(AudioSchedule, ParsesEntriesAndSkipsTheBadOnes) {
  struct Case {
    const char* text;
    std::vector<ScheduledClip> expected;
  };
  const Case cases[] = {
      {"1.5_0|4_2", {{1.5f, 0}, {4.0f, 2}}},
      {"0_0", {{0.0f, 0}}},
      {" 2.5 _ 1 ", {{2.5f, 1}}},
      {"\t1_0 |  3.25_\t2|", {{1.0f, 0}, {3.25f, 2}}},
      {"", {}},
      {"   ", {}},
      {"|||", {}},
      {"1.5", {}},                                  // no underscore
      {"abc_1|2_x|3_1.5|_1|1_|1_2_3", {}},          // not numbers, empty parts, a second underscore
      {"1,5_0|2_0", {{2.0f, 0}}},                   // a comma is no decimal separator
      {"1_3|2_-1|3_99999999999|4_2", {{4.0f, 2}}},  // indexes outside the three clips, one too big for an int
      {"nan_0|inf_1|1e400_1|5_1", {{5.0f, 1}}},     // times that are not finite
      {"1.5x_0|1_0y|7_1", {{7.0f, 1}}},             // text after a number
      {"-1_0", {{-1.0f, 0}}},                       // before the start: due at once
      {"9_2|1_0", {{9.0f, 2}, {1.0f, 0}}},          // the text's order is kept
  };
  for (const Case& c : cases) EXPECT_EQ(ParseAudioSchedule(c.text, 3), c.expected) << '"' << c.text << '"';
  EXPECT_TRUE(ParseAudioSchedule("0_0", 0).empty());
}

}  // namespace
