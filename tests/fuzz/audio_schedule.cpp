// The audio player's schedule text over arbitrary bytes (the first byte
// sets the clip count): every entry kept has a finite time and an index
// inside the clip list, there are never more entries than pieces, and
// writing the entries back out and parsing that gives them again.

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "libs/video_recording/audio_schedule.h"

using Quorvel::Creative::VideoRecording::ParseAudioSchedule;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int clipCount = data[0] % 16;
  std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  const auto schedule = ParseAudioSchedule(text, clipCount);
  std::size_t pieces = 1;
  for (char c : text) pieces += c == '|';
  if (schedule.size() > pieces) std::abort();
  std::string again;
  for (const auto& entry : schedule) {
    if (!std::isfinite(entry.time) || entry.index < 0 || entry.index >= clipCount) std::abort();
    char number[64];
    auto [end, ec] = std::to_chars(number, number + sizeof number, entry.time);
    if (ec != std::errc()) std::abort();
    if (!again.empty()) again += '|';
    again.append(number, end);
    again += '_' + std::to_string(entry.index);
  }
  if (ParseAudioSchedule(again, clipCount) != schedule) std::abort();
  return 0;
}
