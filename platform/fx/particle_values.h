#pragma once
// The value types particle systems are tuned with: ranges drawn once per
// particle at its birth, colour and size curves over a particle's life, and
// emission bursts. All are plain records that data files fill by field name.

#include <vector>

#include "platform/core/math.h"

namespace engine {

class ParticleRandom;

// A value drawn uniformly from [min, max] for each particle; min == max is a
// constant. max below min is read as the swapped range.
struct MinMaxFloat {
  float min = 0;
  float max = 0;

  MinMaxFloat() = default;
  MinMaxFloat(float constant) : min(constant), max(constant) {}
  MinMaxFloat(float lo, float hi) : min(lo), max(hi) {}

  float Sample(ParticleRandom& random) const;
  bool isConstant() const { return min == max; }
};

// A colour for each particle: one entry of `palette` (each equally likely)
// when the palette is not empty, otherwise a random blend of min and max
// (the same blend for all four channels; min == max is a constant).
struct MinMaxColor {
  Color min{1, 1, 1, 1};
  Color max{1, 1, 1, 1};
  std::vector<Color> palette;

  MinMaxColor() = default;
  MinMaxColor(Color constant) : min(constant), max(constant) {}
  MinMaxColor(Color lo, Color hi) : min(lo), max(hi) {}

  Color Sample(ParticleRandom& random) const;
};

// A key of a colour curve over a particle's life: `time` is the fraction of
// the life, 0 at birth and 1 at death.
struct ParticleColorKey {
  float time = 0;
  Color color{1, 1, 1, 1};
};

// A key of a scalar curve over a particle's life.
struct ParticleCurveKey {
  float time = 0;
  float value = 1;
};

// Linear interpolation between keys sorted by time; before the first key the
// first value holds, after the last the last. No keys: white, and 1.
Color EvaluateColorKeys(const std::vector<ParticleColorKey>& keys, float t);
float EvaluateCurveKeys(const std::vector<ParticleCurveKey>& keys, float t);

// `count` particles emitted at `time` seconds into each cycle of the system,
// then `cycles` - 1 more times every `interval` seconds.
struct ParticleBurst {
  float time = 0;         // seconds from the start of the cycle
  int count = 10;         // particles per shot
  int cycles = 1;         // shots; at least 1
  float interval = 0.1f;  // seconds between shots, > 0
};

}  // namespace engine
