#pragma once
// FrameStats: frame times and heap allocations of one run, summed up in the
// line `--stats` prints at exit. Frame times go into fixed buckets 1% apart
// (1 us to 100 s), so the percentiles are upper bounds within 1% and adding
// a frame never allocates. A frame marked `loading` (a level or a scene was
// set up during it) and the frames of the warm-up count in the frame times
// but not in the steady allocations.

#include <array>
#include <cstdint>
#include <string>

namespace app {

class FrameStats {
 public:
  // `warmupFrames`: frames at the start that are not steady.
  explicit FrameStats(int warmupFrames = 0) : _warmup(warmupFrames) {}

  // One frame of `seconds` real time that made `allocations` heap
  // allocations.
  void Add(double seconds, std::int64_t allocations, bool loading);

  int frames() const { return _frames; }
  // Upper bound of the frame time that the fraction `q` of frames stay
  // within, in seconds; 0 without frames.
  double Percentile(double q) const;
  double maxSeconds() const { return _maxSeconds; }
  int longestFrame() const { return _longestFrame; }  // 0-based; -1 without frames
  int steadyFrames() const { return _steadyFrames; }
  std::int64_t allocations() const { return _allocations; }
  std::int64_t steadyAllocations() const { return _steadyAllocations; }
  double AllocationsPerFrame() const;
  double AllocationsPerSteadyFrame() const;
  std::int64_t maxSteadyAllocations() const { return _maxSteadyAllocations; }

  // "stats: 40310 frames, frame time p50 0.021 ms, p99 0.058 ms, max 2.910 ms
  // (frame 0), allocations per frame 0.12 (0 per steady frame, 0 in 39850
  // steady frames)". The rate per steady frame is "0" only when no steady
  // frame allocated; a smaller rate than 0.01 shows two significant digits
  // ("0.0065"), and the count of steady allocations follows it.
  std::string Line() const;

 private:
  static constexpr int kBuckets = 1852;  // ln(1e8) / ln(1.01)
  std::array<std::int32_t, kBuckets> _counts{};
  int _warmup;
  int _frames = 0;
  double _maxSeconds = 0;
  int _longestFrame = -1;
  int _steadyFrames = 0;
  std::int64_t _allocations = 0;
  std::int64_t _steadyAllocations = 0;
  std::int64_t _maxSteadyAllocations = 0;
};

}  // namespace app
