#pragma once
// Brings the simulation in line with the components and their transforms:
// each collider's body, trigger flag, shape, materials and pose within its
// body; each body's kind, mass and shape; transforms moved by code (a
// kinematic body moved through MovePosition pushes, anything else
// teleports). Engine-internal.

namespace engine::physics_detail {

class Bodies;

void Sync(Bodies& bodies);

}  // namespace engine::physics_detail
