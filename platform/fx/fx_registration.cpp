// Reflection of the particle types: their data-file names, fields and
// designer-callable methods.

#include "platform/fx/particle_shape.h"
#include "platform/fx/particle_system.h"
#include "platform/fx/particle_system_renderer.h"
#include "platform/fx/particle_values.h"
#include "platform/fx/ui_particle_renderer.h"
#include "platform/reflect/type_builder.h"

namespace engine {

QUORVEL_TYPE(MinMaxFloat, "MinMaxFloat") {
  QUORVEL_FIELDS(type, min, max);
  // The same range type serves seconds, speeds, sizes and angles, so it has no unit of its own;
  // the unit is given on the field that holds it, such as "s" on startLifetime.
  type.UnitOf("min", "as its field");
  type.UnitOf("max", "as its field");
}
QUORVEL_TYPE(MinMaxColor, "MinMaxColor") { QUORVEL_FIELDS(type, min, max, palette); }
QUORVEL_TYPE(ParticleColorKey, "ParticleColorKey") {
  QUORVEL_FIELDS(type, time, color);
  // The time is a fraction of the particle's own life, as Evaluate looks keys up by
  // normalizedAge(): a key at 0.85 is reached after 3.4 s by a particle that lives 4 s.
  type.UnitOf("time", "0..1");
}
QUORVEL_TYPE(ParticleCurveKey, "ParticleCurveKey") {
  QUORVEL_FIELDS(type, time, value);
  type.UnitOf("time", "0..1");
  // A multiplier on the size at birth, not a size: 0.5 turns a startSize of 28 into 14.
  type.UnitOf("value", "x");
}
QUORVEL_TYPE(ParticleBurst, "ParticleBurst") {
  QUORVEL_FIELDS(type, time, count, cycles, interval);
  type.UnitOf("time", "s");
  type.UnitOf("count", "count");
  // Within a cycle the shots fall at time + k x interval: time 1, cycles 3 and interval 0.5 give
  // shots at 1, 1.5 and 2 s. RunEmission takes cycles below 1 as one shot.
  type.UnitOf("cycles", "count");
  type.UnitOf("interval", "s");
}

QUORVEL_ENUM(ParticleShapeType, "ParticleShapeType", Cone, Sphere, Circle, Box, Rectangle, Edge);
QUORVEL_TYPE(ParticleShape, "ParticleShape") {
  // The first `type` is the builder, the second the field ParticleShape::type.
  QUORVEL_FIELDS(type, type, angle, radius, radiusThickness, arc, boxSize, emitFromEdge, randomDirectionAmount,
                 position, rotation);
  type.UnitOf("angle", "deg");
  type.UnitOf("radius", "m (px in a UI)");
  type.UnitOf("radiusThickness", "0..1");
  type.UnitOf("arc", "deg");
  type.UnitOf("boxSize", "m (px in a UI)");
  type.UnitOf("randomDirectionAmount", "0..1");
  type.UnitOf("position", "m (px in a UI)");
  type.UnitOf("rotation", "deg");
}

QUORVEL_ENUM(ParticleSimulationSpace, "ParticleSimulationSpace", Local, World);
QUORVEL_ENUM(ParticleStopBehavior, "ParticleStopBehavior", StopEmitting, StopEmittingAndClear);

QUORVEL_TYPE(ParticleSystem, "ParticleSystem") {
  QUORVEL_FIELDS(type, duration, looping, startDelay, playOnAwake, maxParticles, startLifetime, startSpeed, startSize,
                 startRotation, angularVelocity, tumbleSpeed, startColor, gravityModifier, drag, simulationSpace,
                 simulationSpeed, useUnscaledTime, randomSeed, rateOverTime, bursts, shape, colorOverLifetime,
                 sizeOverLifetime);
  type.Property("isPlaying", &ParticleSystem::isPlaying)
      .Property("isEmitting", &ParticleSystem::isEmitting)
      .Property("particleCount", &ParticleSystem::particleCount)
      .Method("Play", &ParticleSystem::Play)
      .Method("Clear", &ParticleSystem::Clear)
      .Method("Emit", &ParticleSystem::Emit)
      .Method("StopEmitting", &ParticleSystem::StopEmitting)
      .Method("StopAndClear", &ParticleSystem::StopAndClear);
  type.UnitOf("duration", "s");
  type.UnitOf("startDelay", "s");
  // The simulation also holds this to kParticleCeiling, so a larger number in the data has no
  // further effect.
  type.UnitOf("maxParticles", "count");
  type.UnitOf("startLifetime", "s");
  type.UnitOf("startSpeed", "m/s (px/s in a UI)");
  type.UnitOf("startSize", "m (px in a UI)");
  type.UnitOf("startRotation", "deg");
  type.UnitOf("angularVelocity", "deg/s");
  type.UnitOf("tumbleSpeed", "deg/s");
  type.UnitOf("gravityModifier", "x");
  // With drag, speed settles at gravity / drag: 9 units/s² against a drag of 3 ends at 3 units/s.
  type.UnitOf("drag", "1/s");
  type.UnitOf("simulationSpeed", "x");
  // 0 is not a seed of its own: it makes each new start of emission draw a fresh one. Any other
  // value repeats the same stream.
  type.UnitOf("randomSeed", "id");
  type.UnitOf("rateOverTime", "1/s");
}

QUORVEL_TYPE(ParticleSystemRenderer, "ParticleSystemRenderer") {
  QUORVEL_FIELDS(type, texture, additive, shareMaterialWith);
}

QUORVEL_TYPE(UIParticleRenderer, "UIParticleRenderer") {
  QUORVEL_FIELDS(type, sprite, shareMaterialWith, raycastTarget);
}

}  // namespace engine
