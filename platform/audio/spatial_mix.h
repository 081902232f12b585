#pragma once
// How loud a sound is and where it sits between the speakers, from the
// source's 2D/3D settings and the listener's pose. Pure functions, shared by
// the audio system and its tests.

#include "platform/core/math.h"

namespace engine {

enum class AudioRolloffMode {
  // gain = minDistance / distance beyond minDistance, held from maxDistance on.
  Logarithmic,
  // gain falls in a straight line from 1 at minDistance to 0 at maxDistance.
  Linear,
};

struct SpatialSettings {
  float spatialBlend = 0;  // 0: 2D (no attenuation, centred), 1: fully 3D
  AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;
  float minDistance = 1;    // metres, full volume within
  float maxDistance = 500;  // metres
};

struct ListenerPose {
  Vector3 position{0};
  Vector3 right{1, 0, 0};  // unit vector to the listener's right
};

struct SpatialMix {
  float gain = 1;  // 0..1, multiplies the source's volume
  float pan = 0;   // -1 full left .. 1 full right
  friend bool operator==(const SpatialMix&, const SpatialMix&) = default;
};

// Attenuation at `distance` metres; 1 within minDistance.
float DistanceGain(float distance, const SpatialSettings& settings);

// Mix of a source at `sourcePosition`. Without a listener the 3D share of
// the sound is silent and the 2D share plays centred.
SpatialMix ComputeSpatialMix(const SpatialSettings& settings, Vector3 sourcePosition, const ListenerPose* listener);

}  // namespace engine
