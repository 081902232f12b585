/*
 * Computes world boxes around object hierarchies, resets or clears transforms, and writes single
 * vector components. Both bounds methods go through one template that gathers the components and
 * merges their boxes, and differ only in how a component yields its box: a renderer supplies its
 * own, while a collider's is worked out here from its scaled shape and rotation. The axis setters
 * likewise share one helper that is handed a getter and its matching setter.
 */
#include "libs/generic_utilities/extensions.h"

#include <cmath>

#include "platform/physics/collider.h"
#include "platform/render/mesh_renderer.h"

namespace Quorvel::Utility::GenericUtilities {

using engine::Bounds;
using engine::Transform;
using engine::Vector3;

namespace {

// The world box around a collider's shape at its transform's current pose.
Bounds WorldBounds(const engine::Collider& collider) {
  const Transform& t = collider.transform();
  const engine::ColliderShape shape = collider.ScaledShape(t.lossyScale());
  const Vector3 center = t.TransformPoint(collider.center);
  // The columns of this matrix are the shape's local axes in world space. Scale is already in the
  // shape, so only rotation is left to apply to the extents.
  const glm::mat3 r = glm::mat3_cast(t.rotation());
  Vector3 extents{0};
  switch (shape.kind) {
    case engine::ColliderShapeKind::Box:
      // Each half edge adds its absolute reach along every world axis. A box with half extents of
      // 1 turned 45 degrees about z reaches 0.707 + 0.707 = 1.414 along x and y, and still 1 along
      // z.
      for (int axis = 0; axis < 3; ++axis) extents += glm::abs(r[axis]) * shape.halfExtents[axis];
      break;
    case engine::ColliderShapeKind::Sphere: extents = Vector3(shape.radius); break;
    // An upright capsule with half height 1 and radius 0.5 reaches 1.5 vertically and 0.5
    // sideways.
    case engine::ColliderShapeKind::Capsule:
      // The segment between the end spheres' centres, grown by the radius.
      extents = glm::abs(r[shape.axis]) * shape.halfHeight + Vector3(shape.radius);
      break;
    case engine::ColliderShapeKind::Cylinder: {
      // The end discs: along world axis i a disc of radius r whose normal is
      // a reaches r * sqrt(1 - a_i^2).
      const Vector3 a = r[shape.axis];
      // The max keeps rounding from putting a slightly negative number under the root, which would
      // give NaN. With half height and radius 1, tilted 45 degrees in the xy plane, x and y each
      // reach 0.707 + 0.707 = 1.414 and z reaches 1.
      extents = glm::abs(a) * shape.halfHeight + shape.radius * glm::sqrt(glm::max(Vector3(1) - a * a, Vector3(0)));
      break;
    }
  }
  return {center, extents};
}

template <class C, class BoundsOf>
Bounds Cumulative(const engine::GameObject& gameObject, BoundsOf boundsOf) {
  const std::vector<C*> found = gameObject.GetComponentsInChildren<C>();
  if (found.empty()) return Bounds{};
  // Seeded with a real box, not an empty one, which would pull the origin in: boxes spanning x 2
  // to 3 and 5 to 6 must give 2 to 6, not 0 to 6.
  Bounds total = boundsOf(*found.front());
  for (std::size_t i = 1; i < found.size(); ++i) {
    const Bounds b = boundsOf(*found[i]);
    total = Bounds::FromMinMax(glm::min(total.min(), b.min()), glm::max(total.max(), b.max()));
  }
  return total;
}

}  // namespace

Bounds Extensions::CalculateCumulativeBoundsByRenderer(const engine::GameObject& gameObject) {
  return Cumulative<engine::MeshRenderer>(gameObject, [](const engine::MeshRenderer& r) { return r.bounds(); });
}

Bounds Extensions::CalculateCumulativeBoundsByCollider(const engine::GameObject& gameObject) {
  return Cumulative<engine::Collider>(gameObject, [](const engine::Collider& c) { return WorldBounds(c); });
}

void Extensions::SetParentAndResetTransform(Transform& transform, Transform* parent) {
  // Parenting comes first because the local values set below are relative to the new parent.
  transform.SetParent(parent);
  transform.SetLocalPosition(Vector3(0));
  transform.SetLocalRotation(engine::math::kIdentity);
  transform.SetLocalScale(Vector3(1));
}

void Extensions::DestroyAllChildren(Transform& transform) {
  // Counting upwards relies on Destroy being deferred: the child count and indices stay put during
  // the loop. With immediate removal it would skip every second child.
  for (int i = 0; i < transform.childCount(); ++i) engine::Destroy(transform.GetChild(i).gameObject());
}

namespace {

// The getter and setter must belong to the same space; pairing a world getter with a local setter
// would move the other two components as well. The axis is 0, 1 or 2 for x, y or z.
template <class Get, class Set>
void SetComponent(Transform& t, int axis, float value, Get get, Set set) {
  Vector3 v = (t.*get)();
  v[axis] = value;
  (t.*set)(v);
}

}  // namespace

void Extensions::SetPositionX(Transform& t, float x) { SetComponent(t, 0, x, &Transform::position, &Transform::SetPosition); }
void Extensions::SetPositionY(Transform& t, float y) { SetComponent(t, 1, y, &Transform::position, &Transform::SetPosition); }
void Extensions::SetPositionZ(Transform& t, float z) { SetComponent(t, 2, z, &Transform::position, &Transform::SetPosition); }
void Extensions::SetLocalPositionX(Transform& t, float x) {
  SetComponent(t, 0, x, &Transform::localPosition, &Transform::SetLocalPosition);
}
void Extensions::SetLocalPositionY(Transform& t, float y) {
  SetComponent(t, 1, y, &Transform::localPosition, &Transform::SetLocalPosition);
}
void Extensions::SetLocalPositionZ(Transform& t, float z) {
  SetComponent(t, 2, z, &Transform::localPosition, &Transform::SetLocalPosition);
}
void Extensions::SetEulerAnglesX(Transform& t, float x) {
  SetComponent(t, 0, x, &Transform::eulerAngles, &Transform::SetEulerAngles);
}
void Extensions::SetEulerAnglesY(Transform& t, float y) {
  SetComponent(t, 1, y, &Transform::eulerAngles, &Transform::SetEulerAngles);
}
void Extensions::SetEulerAnglesZ(Transform& t, float z) {
  SetComponent(t, 2, z, &Transform::eulerAngles, &Transform::SetEulerAngles);
}
void Extensions::SetLocalEulerAnglesX(Transform& t, float x) {
  SetComponent(t, 0, x, &Transform::localEulerAngles, &Transform::SetLocalEulerAngles);
}
void Extensions::SetLocalEulerAnglesY(Transform& t, float y) {
  SetComponent(t, 1, y, &Transform::localEulerAngles, &Transform::SetLocalEulerAngles);
}
void Extensions::SetLocalEulerAnglesZ(Transform& t, float z) {
  SetComponent(t, 2, z, &Transform::localEulerAngles, &Transform::SetLocalEulerAngles);
}
void Extensions::SetLocalScaleX(Transform& t, float x) {
  SetComponent(t, 0, x, &Transform::localScale, &Transform::SetLocalScale);
}
void Extensions::SetLocalScaleY(Transform& t, float y) {
  SetComponent(t, 1, y, &Transform::localScale, &Transform::SetLocalScale);
}
void Extensions::SetLocalScaleZ(Transform& t, float z) {
  SetComponent(t, 2, z, &Transform::localScale, &Transform::SetLocalScale);
}

}  // namespace Quorvel::Utility::GenericUtilities
