/*
 * Closed-form volume and inertia for the collider primitives, and the matching Bullet shapes. The
 * three functions share no state; they read the same half extents, radius, half height and axis,
 * so a change to what one of those means has to reach them together. A capsule's half height
 * covers only its straight part, without the caps, which is also how Bullet measures capsule
 * height.
 */
#include "platform/physics/detail/bullet_shapes.h"

#include <algorithm>

#include <btBulletCollisionCommon.h>

namespace engine::physics_detail {

float ShapeVolume(const ColliderShape& s) {
  constexpr float pi = 3.14159265f;
  switch (s.kind) {
    case ColliderShapeKind::Box: return 8 * s.halfExtents.x * s.halfExtents.y * s.halfExtents.z;
    case ColliderShapeKind::Sphere: return 4.0f / 3.0f * pi * s.radius * s.radius * s.radius;
    case ColliderShapeKind::Capsule:
      return pi * s.radius * s.radius * (2 * s.halfHeight) + 4.0f / 3.0f * pi * s.radius * s.radius * s.radius;
    case ColliderShapeKind::Cylinder: return pi * s.radius * s.radius * 2 * s.halfHeight;
  }
  return 0;
}

Vector3 ShapeInertia(const ColliderShape& s, float mass) {
  switch (s.kind) {
    case ColliderShapeKind::Box: {
      // m/12 times the squared full sides equals m/3 times the squared half sides: half extents
      // (1, 2, 3) with mass 3 give (13, 10, 5).
      const Vector3 h2 = s.halfExtents * s.halfExtents;
      return Vector3(h2.y + h2.z, h2.x + h2.z, h2.x + h2.y) * (mass / 3.0f);
    }
    case ColliderShapeKind::Sphere: return Vector3(0.4f * mass * s.radius * s.radius);
    case ColliderShapeKind::Cylinder: {
      const float r2 = s.radius * s.radius, hh = s.halfHeight;
      Vector3 i(mass * (3 * r2 + 4 * hh * hh) / 12.0f);
      i[s.axis] = 0.5f * mass * r2;
      return i;
    }
    case ColliderShapeKind::Capsule: {
      const float r = s.radius, h = 2 * s.halfHeight;
      // Pi is left out of both volumes because only their ratio is used to split the mass. With r
      // = 1, h = 2 and mass 10 they are 2 and 1.33, so the cylinder gets 6 and the two caps 4.
      const float cylinderVolume = h * r * r, sphereVolume = 4.0f / 3.0f * r * r * r;
      const float total = cylinderVolume + sphereVolume;
      const float mc = total > 0 ? mass * cylinderVolume / total : 0, ms = mass - mc;
      Vector3 i(mc * (h * h / 12.0f + r * r / 4.0f) + ms * (0.4f * r * r + h * h / 4.0f + 3.0f * h * r / 8.0f));
      i[s.axis] = mc * r * r / 2.0f + ms * 0.4f * r * r;
      return i;
    }
  }
  // Inertia of a unit cube, for a kind without a case above.
  return Vector3(mass / 6.0f);
}

std::unique_ptr<btCollisionShape> MakeBulletShape(const ColliderShape& s) {
  constexpr float kMaxMargin = 0.04f;
  std::unique_ptr<btConvexInternalShape> shape;
  switch (s.kind) {
    case ColliderShapeKind::Box: {
      const Vector3 h = glm::max(s.halfExtents, Vector3(1e-4f));
      shape = std::make_unique<btBoxShape>(btVector3(h.x, h.y, h.z));
      // A quarter of the smallest half extent, capped at 0.04: a half extent of 0.1 gives 0.025,
      // and from 0.16 up the cap applies.
      shape->setMargin(std::min(kMaxMargin, 0.25f * std::min({h.x, h.y, h.z})));
      break;
    }
    case ColliderShapeKind::Sphere: shape = std::make_unique<btSphereShape>(std::max(s.radius, 1e-4f)); break;
    case ColliderShapeKind::Capsule: {
      const float r = std::max(s.radius, 1e-4f), height = 2 * s.halfHeight;
      if (s.axis == 0) shape = std::make_unique<btCapsuleShapeX>(r, height);
      else if (s.axis == 2) shape = std::make_unique<btCapsuleShapeZ>(r, height);
      else shape = std::make_unique<btCapsuleShape>(r, height);
      break;
    }
    case ColliderShapeKind::Cylinder: {
      const float r = std::max(s.radius, 1e-4f), hh = std::max(s.halfHeight, 1e-4f);
      if (s.axis == 0) shape = std::make_unique<btCylinderShapeX>(btVector3(hh, r, r));
      else if (s.axis == 2) shape = std::make_unique<btCylinderShapeZ>(btVector3(r, r, hh));
      else shape = std::make_unique<btCylinderShape>(btVector3(r, hh, r));
      shape->setMargin(std::min(kMaxMargin, 0.25f * std::min(r, hh)));
      break;
    }
  }
  return shape;
}

}  // namespace engine::physics_detail
