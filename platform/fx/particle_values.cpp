/*
 * Draws starting values for particles from a random stream and reads colour and size curves at a
 * given fraction of life; both curve readers use UpperKey to find the keys around t.
 */
#include "platform/fx/particle_values.h"

#include <algorithm>

#include "platform/fx/particle_random.h"

namespace engine {

float MinMaxFloat::Sample(ParticleRandom& random) const {
  // A constant takes no number from the stream, so turning it into a range changes what later
  // draws get.
  if (min == max) return min;
  return random.Range(min, max);
}

Color MinMaxColor::Sample(ParticleRandom& random) const {
  if (!palette.empty()) return palette[random.Index(static_cast<int>(palette.size()))];
  if (min == max) return min;
  return Color::Lerp(min, max, random.value());
}

namespace {

// Index of the first key whose time is above `t`, found by a linear walk:
// curves have a handful of keys.
template <class Key>
std::size_t UpperKey(const std::vector<Key>& keys, float t) {
  // Of two keys at the same time the later wins from that time on: keys at 0, 0.5, 0.5 give 3 at t
  // = 0.5.
  std::size_t i = 0;
  while (i < keys.size() && keys[i].time <= t) ++i;
  return i;
}

}  // namespace

Color EvaluateColorKeys(const std::vector<ParticleColorKey>& keys, float t) {
  if (keys.empty()) return Color{1, 1, 1, 1};
  std::size_t i = UpperKey(keys, t);
  if (i == 0) return keys.front().color;
  if (i == keys.size()) return keys.back().color;
  const ParticleColorKey& a = keys[i - 1];
  const ParticleColorKey& b = keys[i];
  float span = b.time - a.time;
  return span > 0 ? Color::Lerp(a.color, b.color, (t - a.time) / span) : b.color;
}

float EvaluateCurveKeys(const std::vector<ParticleCurveKey>& keys, float t) {
  if (keys.empty()) return 1.0f;
  std::size_t i = UpperKey(keys, t);
  if (i == 0) return keys.front().value;
  if (i == keys.size()) return keys.back().value;
  const ParticleCurveKey& a = keys[i - 1];
  const ParticleCurveKey& b = keys[i];
  float span = b.time - a.time;
  // Values 1 at time 0 and 3 at time 0.5 give 1 + 2 x 0.25 / 0.5 = 2 at t = 0.25.
  return span > 0 ? a.value + (b.value - a.value) * (t - a.time) / span : b.value;
}

}  // namespace engine
