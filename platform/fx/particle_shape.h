#pragma once
// ParticleShape: where a particle system emits its particles and in which
// direction they start. Positions and directions are in the shape's own
// space, placed in the system's space by `position` and `rotation`:
//
//   Cone       from a disc of `radius` in the xy plane, directions within
//              `angle` degrees of +z, spreading with the distance from the
//              disc's centre (radius 0: a point emitting into a cone)
//   Sphere     inside a sphere of `radius`, outward from its centre
//   Circle     inside a disc of `radius` in the xy plane, outward in the
//              plane, within `arc` degrees counter-clockwise from +x
//   Box        inside a box of `boxSize` centred on the origin, along +z
//   Rectangle  on a boxSize.x x boxSize.y rectangle in the xy plane, along
//              +z; with `emitFromEdge`, on its outline and outward in the plane
//   Edge       on a line from (-radius, 0, 0) to (radius, 0, 0), along +y
//
// `radiusThickness` (Cone, Sphere, Circle) is the emitting part of the
// radius, from the outside in: 0 emits from the surface or rim only, 1 from
// the whole volume or area. `randomDirectionAmount` blends every start
// direction towards a random one (0 none, 1 fully random).
// In a UI (the canvas is the xy plane), Circle, Edge and an outlined
// Rectangle keep particles in the plane.

#include "platform/core/math.h"

namespace engine {

class ParticleRandom;

enum class ParticleShapeType { Cone, Sphere, Circle, Box, Rectangle, Edge };

struct ParticleShape {
  ParticleShapeType type = ParticleShapeType::Cone;
  float angle = 25.0f;            // degrees, Cone: half-angle of the spread, 0..90
  float radius = 1.0f;            // simulation units (metres in a scene, canvas units in a UI)
  float radiusThickness = 1.0f;   // 0..1, Cone, Sphere, Circle
  float arc = 360.0f;             // degrees, Circle
  Vector3 boxSize{1, 1, 1};       // simulation units, Box and Rectangle
  bool emitFromEdge = false;      // Rectangle: the outline instead of the area
  float randomDirectionAmount = 0.0f;  // 0..1
  Vector3 position{0, 0, 0};      // offset of the shape in the system's space
  Vector3 rotation{0, 0, 0};      // Euler degrees of the shape in the system's space

  struct Sample {
    Vector3 position;
    Vector3 direction;  // unit length
  };
  // A start position and direction in the system's space; `placement` is
  // FromEuler(rotation), computed once by the caller per step.
  Sample Emit(ParticleRandom& random, const Quaternion& placement) const;
};

}  // namespace engine
