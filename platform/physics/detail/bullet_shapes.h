#pragma once
// Bullet shapes and mass properties of the collider primitives.
// Engine-internal.

#include <memory>

#include "platform/core/math.h"
#include "platform/physics/collider_shape.h"

class btCollisionShape;

namespace engine::physics_detail {

// World units cubed.
float ShapeVolume(const ColliderShape& shape);
// Principal moments of inertia of the solid shape of `mass` kg, about its
// centre along its own axes.
Vector3 ShapeInertia(const ColliderShape& shape, float mass);
// A Bullet shape of the same geometry; box and cylinder margins shrink with
// small sizes so the surface stays where the shape says.
std::unique_ptr<btCollisionShape> MakeBulletShape(const ColliderShape& shape);

}  // namespace engine::physics_detail
