/*
 * One process-wide generator feeds every draw, so each call that takes a number shifts the results
 * of later ones. Integer and float ranges are both derived from NextUInt.
 */
#include "platform/core/random.h"

namespace engine {
namespace {

struct Xoshiro128 {
  std::uint32_t s[4];

  static std::uint32_t Rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

  void Seed(std::uint32_t seed) {
    // splitmix32 spreads one seed over the four words.
    std::uint32_t z = seed;
    // The four z values differ and the mixing is one-to-one, so the words differ too. The state is
    // therefore never all zero, which would make Next return 0 forever.
    for (auto& word : s) {
      z += 0x9e3779b9u;
      std::uint32_t x = z;
      x = (x ^ (x >> 16)) * 0x85ebca6bu;
      x = (x ^ (x >> 13)) * 0xc2b2ae35u;
      word = x ^ (x >> 16);
    }
  }

  std::uint32_t Next() {
    const std::uint32_t result = Rotl(s[1] * 5, 7) * 9;
    const std::uint32_t t = s[1] << 9;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 11);
    return result;
  }
};

Xoshiro128& Generator() {
  // Seeded with a constant on first use, so runs that skip InitState repeat the same sequence.
  static Xoshiro128 g = [] {
    Xoshiro128 x;
    x.Seed(0x5eed);
    return x;
  }();
  return g;
}

}  // namespace

void Random::InitState(std::uint32_t seed) { Generator().Seed(seed); }

std::uint32_t Random::NextUInt() { return Generator().Next(); }

int Random::Range(int min, int max) {
  // An empty range returns without drawing, leaving the sequence where it was.
  if (max <= min) return min;
  // Widened to 64 bits because max - min can exceed an int.
  std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
  return static_cast<int>(min + static_cast<std::int64_t>(NextUInt() % span));
}

float Random::Range(float min, float max) { return min + (max - min) * value(); }

float Random::value() {
  // 24 random bits over [0, 2^24]: both ends reachable.
  return static_cast<float>(NextUInt() % ((1u << 24) + 1)) / static_cast<float>(1u << 24);
}

}  // namespace engine
