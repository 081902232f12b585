#pragma once
// The service's own integration around Bullet's step: velocities from
// gravity, pending forces and drag before it (Integrate), poses and
// velocities back to the components after it (WriteBack). Engine-internal.

#include "platform/core/math.h"

namespace engine::physics_detail {

class Bodies;

// `gravity` in world units per second squared, `dt` in seconds.
void Integrate(Bodies& bodies, Vector3 gravity, float dt);
void WriteBack(Bodies& bodies);

}  // namespace engine::physics_detail
