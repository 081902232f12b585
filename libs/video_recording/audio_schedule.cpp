/*
 * Parses the effect schedule in one pass from left to right. ParseAudioSchedule cuts the text at
 * each bar, Trim narrows the pieces as views into the same text, and ParseWhole converts each
 * half. A bad entry is dropped silently, so the caller gets only finite times and indices inside
 * the clip list.
 */
#include "libs/video_recording/audio_schedule.h"

#include <charconv>
#include <type_traits>
#include <string>
#include <cstdlib>
#include <cmath>

namespace Quorvel::Creative::VideoRecording {
namespace {

std::string_view Trim(std::string_view s) {
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return s;
}

// Succeeds only if the number uses up the whole view: "1.5s" fails because parsing stops at the s.
// The output may be written even on failure, so callers must discard it then.
template <class T>
bool ParseWhole(std::string_view s, T& out) {
  if (s.empty()) return false;
  const char* end = s.data() + s.size();
#ifdef __EMSCRIPTEN__
  // The web's C++ library has no floating-point from_chars.
  if constexpr (std::is_floating_point_v<T>) {
    // strtod takes a leading plus and hexadecimal such as 0x10, which from_chars would not accept
    // whole, so they are refused first to keep both builds alike.
    if (s[0] == '+' || s.find_first_of("xXnNiI") != std::string_view::npos) return false;
    // strtod needs a terminating null, which a view into a longer text does not have.
    const std::string text(s);
    char* stop = nullptr;
    out = static_cast<T>(std::strtod(text.c_str(), &stop));
    return stop == text.c_str() + text.size();
  } else {
    auto [ptr, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && ptr == end;
  }
#else
  auto [ptr, ec] = std::from_chars(s.data(), end, out);
  return ec == std::errc() && ptr == end;
#endif
}

}  // namespace

std::vector<ScheduledClip> ParseAudioSchedule(std::string_view text, int clipCount) {
  std::vector<ScheduledClip> schedule;
  if (Trim(text).empty()) return schedule;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t bar = text.find('|', start);
    const std::string_view piece = Trim(text.substr(start, bar == std::string_view::npos ? text.size() - start
                                                                                          : bar - start));
    // Going one past the size ends the loop after the last piece. A trailing bar gives one more,
    // empty piece, which is skipped for lack of an underscore.
    start = bar == std::string_view::npos ? text.size() + 1 : bar + 1;
    // The first underscore splits the entry, so "1_2_3" leaves "2_3" as the index and is dropped.
    const std::size_t underscore = piece.find('_');
    if (underscore == std::string_view::npos) continue;
    ScheduledClip entry;
    if (!ParseWhole(Trim(piece.substr(0, underscore)), entry.time) || !std::isfinite(entry.time)) continue;
    if (!ParseWhole(Trim(piece.substr(underscore + 1)), entry.index)) continue;
    if (entry.index < 0 || entry.index >= clipCount) continue;
    schedule.push_back(entry);
  }
  return schedule;
}

}  // namespace Quorvel::Creative::VideoRecording
