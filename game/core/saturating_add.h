#pragma once
// Saturating integer addition for the persisted progress: the level number
// and the coin total are 32-bit ints in the store and only ever grow in
// play, so a sum that would pass the limits of int stops at them instead of
// wrapping (which is undefined behaviour, and would turn progress negative).

#include <cstdint>
#include <limits>

// value + added, clamped to [INT_MIN, INT_MAX]. `added` may be any product
// of two ints (|added| <= 2^62), so callers multiply in 64 bits first.
constexpr int SaturatingAdd(int value, std::int64_t added) {
  const std::int64_t sum = static_cast<std::int64_t>(value) + added;
  if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(sum);
}
