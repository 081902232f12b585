#pragma once
// The text form of the audio player's sound-effect schedule
// (VideoRecordingSettings::audioPlayerData):
//
//   1.5_0|4_2        clip 0 at 1.5 s and clip 2 at 4 s
//
// Entries are separated by '|'; each is a time in seconds (a decimal number
// with a point, whatever the locale), an underscore and a clip index
// counting from 0. White space around an entry and around each part is
// ignored. An empty text schedules nothing. An entry that does not follow
// the format (no underscore, a part that is not a number, text after a
// number, a time that is not finite) or whose index is not below
// `clipCount` is skipped; the other entries are kept in their order.

#include <string_view>
#include <vector>

namespace Quorvel::Creative::VideoRecording {

struct ScheduledClip {
  float time = 0;  // seconds of game time since the application started
  int index = 0;   // into the clip list
  friend bool operator==(const ScheduledClip&, const ScheduledClip&) = default;
};

std::vector<ScheduledClip> ParseAudioSchedule(std::string_view text, int clipCount);

}  // namespace Quorvel::Creative::VideoRecording
