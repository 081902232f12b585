#pragma once
// Exact ray tests against the collider primitives, shared by world queries
// and Collider::Raycast. Engine-internal.

#include "platform/core/math.h"
#include "platform/physics/collider_shape.h"

namespace engine::physics_detail {

// Casts a ray with unit `direction` against `shape` placed at `position`
// with `rotation`. On a hit within `maxDistance` (may be infinite) writes the
// distance and the world normal. A ray starting inside the shape misses it.
bool RaycastShape(const ColliderShape& shape, Vector3 position, Quaternion rotation, Vector3 origin,
                  Vector3 direction, float maxDistance, float& distance, Vector3& normal);

}  // namespace engine::physics_detail
