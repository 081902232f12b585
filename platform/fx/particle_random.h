#pragma once
// ParticleRandom: the random stream of one particle system (xoshiro128**,
// seeded through splitmix32). A system owns its stream, so the particles it
// emits depend only on its seed and on its own calls, not on what else in
// the game draws random numbers.

#include <cstdint>

namespace engine {

class ParticleRandom {
 public:
  explicit ParticleRandom(std::uint32_t seed = 1) { Seed(seed); }

  void Seed(std::uint32_t seed) {
    std::uint32_t z = seed;
    for (auto& word : _s) {
      z += 0x9e3779b9u;
      std::uint32_t x = z;
      x = (x ^ (x >> 16)) * 0x85ebca6bu;
      x = (x ^ (x >> 13)) * 0xc2b2ae35u;
      word = x ^ (x >> 16);
    }
  }

  std::uint32_t NextUInt() {
    const std::uint32_t result = Rotl(_s[1] * 5, 7) * 9;
    const std::uint32_t t = _s[1] << 9;
    _s[2] ^= _s[0];
    _s[3] ^= _s[1];
    _s[1] ^= _s[2];
    _s[0] ^= _s[3];
    _s[2] ^= t;
    _s[3] = Rotl(_s[3], 11);
    return result;
  }

  // Float in [0, 1], both ends included.
  float value() { return static_cast<float>(NextUInt() >> 8) / 16777215.0f; }
  // Float in [min, max].
  float Range(float min, float max) { return min + (max - min) * value(); }
  // Integer in [0, count); 0 when count <= 0.
  int Index(int count) { return count > 0 ? static_cast<int>(NextUInt() % static_cast<std::uint32_t>(count)) : 0; }

 private:
  static std::uint32_t Rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
  std::uint32_t _s[4];
};

}  // namespace engine
