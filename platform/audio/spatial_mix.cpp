/*
 * Blends a flat 2D sound with a 3D one whose gain comes from DistanceGain and whose pan comes from
 * the source's direction projected on the listener's right.
 */
#include "platform/audio/spatial_mix.h"

#include <algorithm>
#include <cmath>

namespace engine {

float DistanceGain(float distance, const SpatialSettings& s) {
  const float minD = std::max(s.minDistance, 1e-4f);
  const float maxD = std::max(s.maxDistance, minD);
  if (distance <= minD) return 1.0f;
  switch (s.rolloffMode) {
    case AudioRolloffMode::Linear:
      if (maxD <= minD) return 0.0f;
      return std::clamp(1.0f - (distance - minD) / (maxD - minD), 0.0f, 1.0f);
    case AudioRolloffMode::Logarithmic:
    default:
      return minD / std::min(distance, maxD);
  }
}

SpatialMix ComputeSpatialMix(const SpatialSettings& s, Vector3 sourcePosition, const ListenerPose* listener) {
  const float blend = std::clamp(s.spatialBlend, 0.0f, 1.0f);
  if (blend <= 0) return {};
  float gain3d = 0, pan3d = 0;
  if (listener) {
    Vector3 offset = sourcePosition - listener->position;
    float distance = glm::length(offset);
    gain3d = DistanceGain(distance, s);
    // A source right on top of the listener has no direction, so it stays centred instead of
    // dividing by almost zero.
    if (distance > 1e-5f) pan3d = std::clamp(glm::dot(offset / distance, listener->right), -1.0f, 1.0f);
  }
  // With blend 0.5 and gain3d 0.2 the gain is 0.5 + 0.1 = 0.6.
  return {(1 - blend) + blend * gain3d, blend * pan3d};
}

}  // namespace engine
