#pragma once
// Particle: one live particle of a ParticleSystem, in the system's
// simulation space (see ParticleSimulationSpace).

#include "platform/core/math.h"

namespace engine {

struct Particle {
  Vector3 position{0};     // simulation units
  Vector3 velocity{0};     // simulation units per second
  float age = 0;           // seconds since birth
  float lifetime = 1;      // seconds; the particle dies when age reaches it
  float startSize = 1;     // units, edge of its quad at birth
  float size = 1;          // units, current edge: startSize x sizeOverLifetime
  float rotation = 0;      // degrees, about the axis facing the viewer
  float angularVelocity = 0;  // degrees per second
  float tumble = 0;        // degrees about the quad's own horizontal axis: its height is size x |cos(tumble)|
  float tumbleSpeed = 0;   // degrees per second
  Color startColor{1, 1, 1, 1};
  Color color{1, 1, 1, 1};  // current: startColor x colorOverLifetime

  // Fraction of the life gone, 0..1.
  float normalizedAge() const { return lifetime > 0 ? age / lifetime : 1.0f; }
};

}  // namespace engine
