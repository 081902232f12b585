#pragma once
// Ray queries against the colliders in a Bullet broadphase: the nearest hit
// within `maxDistance` among colliders on `layerMask`'s layers (triggers
// only when `hitTriggers`), tested exactly against each shape.
// Engine-internal.

#include "platform/core/ray.h"

class btBroadphaseInterface;

namespace engine {
struct RaycastHit;
}

namespace engine::physics_detail {

// `ray` has a finite origin and a unit direction, `maxDistance` >= 0 (the
// caller checks); `hit` may be null and is written on a hit only.
bool CastRay(btBroadphaseInterface& broadphase, const Ray& ray, float maxDistance, int layerMask, bool hitTriggers,
             RaycastHit* hit);

}  // namespace engine::physics_detail
