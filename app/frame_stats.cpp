/*
 * Sorts frame times into buckets whose upper bounds grow by 1% a step and keeps running allocation
 * totals beside them, so memory use does not grow with the run. Add files one frame and advances
 * the frame index last; Percentile walks the buckets upward until enough frames are covered, and
 * Line formats both kinds of figures.
 */
#include "app/frame_stats.h"

#include <cmath>
#include <cstdio>

namespace app {
namespace {

constexpr double kFirst = 1e-6;  // seconds: the upper bound of bucket 0
const double kLogStep = std::log(1.01);

}  // namespace

void FrameStats::Add(double seconds, std::int64_t allocations, bool loading) {
  // The index is the number of 1% steps above 1 us, rounded up: 1 ms lies 694.2 steps up and goes
  // to bucket 695, whose bound is 1.0078 ms. Zero must not reach the logarithm.
  int bucket = seconds <= kFirst ? 0 : static_cast<int>(std::ceil(std::log(seconds / kFirst) / kLogStep));
  if (bucket >= kBuckets) bucket = kBuckets - 1;
  ++_counts[static_cast<std::size_t>(bucket)];
  // The negative index lets the first frame in even at 0 seconds; among equal maxima the earliest
  // stays.
  if (_longestFrame < 0 || seconds > _maxSeconds) {
    _maxSeconds = seconds;
    _longestFrame = _frames;
  }
  _allocations += allocations;
  // _frames is still this frame's 0-based index here: with a warm-up of 60, frame 60 is the first
  // that can be steady.
  if (!loading && _frames >= _warmup) {
    ++_steadyFrames;
    _steadyAllocations += allocations;
    if (allocations > _maxSteadyAllocations) _maxSteadyAllocations = allocations;
  }
  ++_frames;
}

double FrameStats::Percentile(double q) const {
  if (_frames == 0) return 0;
  // The smallest bucket that holds at least q of all frames.
  const double wanted = std::ceil(q * _frames);
  std::int64_t seen = 0;
  for (int b = 0; b < kBuckets; ++b) {
    seen += _counts[static_cast<std::size_t>(b)];
    if (static_cast<double>(seen) >= wanted) {
      const double bound = kFirst * std::exp(kLogStep * b);
      // A bucket's bound can exceed every time in it: a single 1 ms frame would read 1.0078 ms
      // without this cap.
      return bound < _maxSeconds ? bound : _maxSeconds;
    }
  }
  return _maxSeconds;
}

double FrameStats::AllocationsPerFrame() const {
  return _frames ? static_cast<double>(_allocations) / _frames : 0;
}

double FrameStats::AllocationsPerSteadyFrame() const {
  return _steadyFrames ? static_cast<double>(_steadyAllocations) / _steadyFrames : 0;
}

std::string FrameStats::Line() const {
  // Per steady frame: "0" only when no steady frame allocated; a small rate
  // keeps two significant digits, so that it never reads as 0.
  char perSteady[32];
  const double rate = AllocationsPerSteadyFrame();
  if (_steadyAllocations == 0) std::snprintf(perSteady, sizeof perSteady, "0");
  else std::snprintf(perSteady, sizeof perSteady, rate < 0.01 ? "%.2g" : "%.2f", rate);
  char line[320];
  std::snprintf(line, sizeof line,
                "stats: %d frames, frame time p50 %.3f ms, p99 %.3f ms, max %.3f ms (frame %d), allocations per "
                "frame %.2f (%s per steady frame, %lld in %d steady frames)",
                _frames, Percentile(0.50) * 1e3, Percentile(0.99) * 1e3, _maxSeconds * 1e3, _longestFrame,
                AllocationsPerFrame(), perSteady, static_cast<long long>(_steadyAllocations), _steadyFrames);
  return line;
}

}  // namespace app
