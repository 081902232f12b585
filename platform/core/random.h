#pragma once
// Seedable random numbers (xoshiro128**), one process-wide stream. The same
// seed gives the same sequence on every machine.

#include <cstdint>

namespace engine {

class Random {
 public:
  static void InitState(std::uint32_t seed);
  // Integer in [min, max); min when max <= min.
  static int Range(int min, int max);
  // Float in [min, max], both ends included.
  static float Range(float min, float max);
  // Float in [0, 1].
  static float value();
  static std::uint32_t NextUInt();
};

}  // namespace engine
