// Reflection of the particle types: their data-file names, fields and
// designer-callable methods.

#include "platform/fx/particle_shape.h"
#include "platform/fx/particle_system.h"
#include "platform/fx/particle_system_renderer.h"
#include "platform/fx/particle_values.h"
#include "platform/fx/ui_particle_renderer.h"
#include "platform/reflect/type_builder.h"

namespace engine {

QUORVEL_TYPE(MinMaxFloat, "MinMaxFloat") { QUORVEL_FIELDS(type, min, max); }
QUORVEL_TYPE(MinMaxColor, "MinMaxColor") { QUORVEL_FIELDS(type, min, max, palette); }
QUORVEL_TYPE(ParticleColorKey, "ParticleColorKey") { QUORVEL_FIELDS(type, time, color); }
QUORVEL_TYPE(ParticleCurveKey, "ParticleCurveKey") { QUORVEL_FIELDS(type, time, value); }
QUORVEL_TYPE(ParticleBurst, "ParticleBurst") { QUORVEL_FIELDS(type, time, count, cycles, interval); }

QUORVEL_ENUM(ParticleShapeType, "ParticleShapeType", Cone, Sphere, Circle, Box, Rectangle, Edge);
QUORVEL_TYPE(ParticleShape, "ParticleShape") {
  QUORVEL_FIELDS(type, type, angle, radius, radiusThickness, arc, boxSize, emitFromEdge, randomDirectionAmount,
                 position, rotation);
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
}

QUORVEL_TYPE(ParticleSystemRenderer, "ParticleSystemRenderer") {
  QUORVEL_FIELDS(type, texture, additive, shareMaterialWith);
}

QUORVEL_TYPE(UIParticleRenderer, "UIParticleRenderer") {
  QUORVEL_FIELDS(type, sprite, shareMaterialWith, raycastTarget);
}

}  // namespace engine
