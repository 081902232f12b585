#pragma once
// ColliderShape: the geometry of one collider at world scale, in the
// collider's own frame (origin at its center, axes along its transform's).

#include <cstdint>

#include "platform/core/math.h"

namespace engine {

enum class ColliderShapeKind : std::uint8_t { Box, Sphere, Capsule, Cylinder };

struct ColliderShape {
  ColliderShapeKind kind = ColliderShapeKind::Box;
  Vector3 halfExtents{0.5f};  // box, world units
  float radius = 0.5f;        // sphere, capsule, cylinder, world units
  // Capsule: half the distance between the centres of its end spheres.
  // Cylinder: half its height. World units.
  float halfHeight = 0.5f;
  int axis = 1;  // capsule and cylinder: 0 x, 1 y, 2 z

  friend bool operator==(const ColliderShape&, const ColliderShape&) = default;
};

}  // namespace engine
