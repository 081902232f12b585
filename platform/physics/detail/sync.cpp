/*
 * Carries component state into the Bullet world in three passes: colliders, bodies, then colliders
 * that have an object of their own. The collider pass must come first, because it marks bodies
 * whose shape has to be rebuilt in the second. Poses are compared with those kept in the records,
 * so a pose is sent to Bullet only when it differs.
 */
#include "platform/physics/detail/sync.h"

#include <algorithm>

#include "platform/physics/collider.h"
#include "platform/core/transform.h"
#include "platform/physics/detail/bodies.h"
#include "platform/physics/detail/bullet_convert.h"
#include "platform/physics/detail/bullet_shapes.h"
#include "platform/physics/rigidbody.h"

namespace engine::physics_detail {

void Sync(Bodies& bodies) {
  btDiscreteDynamicsWorld& world = bodies.scene().world;
  bodies.structureDirty = false;
  // Colliders: body, trigger flag, shape, materials, pose within the body.
  for (std::size_t i = 0; i < bodies.colliders.size(); ++i) {
    ColliderRecord& rec = *bodies.colliders[i];
    Collider& c = *rec.collider;
    BodyRecord* b = bodies.FindBody(c);
    const ColliderShape shape = c.ScaledShape(c.transform().lossyScale());
    const bool shapeChanged = !rec.btShape || !(shape == rec.shape);
    rec.friction = std::max(0.0f, c.friction);
    rec.bounciness = std::clamp(c.bounciness, 0.0f, 1.0f);
    if (!rec.placed || b != rec.body || c.isTrigger != rec.trigger || shapeChanged) {
      // Detach must see the record with its old body and shape, so it runs before either is
      // replaced.
      if (rec.placed) bodies.Detach(rec);
      if (shapeChanged) {
        rec.shape = shape;
        rec.btShape = MakeBulletShape(shape);
        rec.btShape->setUserPointer(&rec);
      }
      bodies.Attach(rec, b);
      continue;
    }
    if (b) {
      Vector3 p;
      Quaternion q;
      Bodies::LocalFrame(rec, *b, p, q);
      if (p != rec.localPosition || q != rec.localRotation) {
        rec.localPosition = p;
        rec.localRotation = q;
        if (!rec.trigger) b->shapeDirty = true;
      }
    }
  }
  // Bodies: kind, mass, shape, transforms moved by code.
  for (auto& bp : bodies.bodies) {
    BodyRecord& b = *bp;
    Rigidbody& rb = *b.rb;
    // The clamped value is what gets stored and compared, so a mass below the minimum does not
    // trigger a rebuild on every sync.
    const float mass = std::max(rb.mass, kMinMass);
    if (rb.isKinematic != b.kinematic || mass != b.mass) {
      b.kinematic = rb.isKinematic;
      b.mass = mass;
      b.shapeDirty = true;
    }
    if (b.shapeDirty) bodies.RebuildBody(b);
    if (rb.useGravity != b.useGravity) {
      b.useGravity = rb.useGravity;
      // Bullet does not simulate sleeping bodies, so without this a resting body would ignore the
      // change.
      b.body->activate(true);
    }
    const Transform& t = rb.transform();
    const Vector3 p = t.position();
    const Quaternion q = t.rotation();
    bool& moveRequested = Access::MoveRequested(rb);
    if (p != b.lastPosition || q != b.lastRotation) {
      const btTransform pose = ToBt(p, q);
      b.body->setWorldTransform(pose);
      // A kinematic move pushes: Bullet derives its velocity from the
      // interpolation pose. Anything else is a teleport.
      if (!(b.kinematic && moveRequested)) b.body->setInterpolationWorldTransform(pose);
      if (!b.kinematic) b.body->activate(true);
      // Refreshes the broadphase bounds now, so that a ray cast before the next step finds the
      // body at its new place.
      world.updateSingleAabb(b.body.get());
      b.lastPosition = p;
      b.lastRotation = q;
      // Ray tests read the frames of the solid colliders, not the body's pose, so these have to
      // follow.
      Bodies::UpdateSolidFrames(b);
    }
    // Cleared even when the pose did not change, so a move request lasts for one sync.
    moveRequested = false;
    bodies.FollowBody(b);
  }
  // Static colliders moved by code.
  for (auto& cp : bodies.colliders) {
    ColliderRecord& rec = *cp;
    if (rec.body || !rec.object) continue;
    Vector3 p;
    Quaternion q;
    Bodies::FrameFromTransform(rec, p, q);
    if (p == rec.framePosition && q == rec.frameRotation) continue;
    rec.framePosition = p;
    rec.frameRotation = q;
    // A body asleep against this collider would otherwise stay in place after its support has
    // moved away.
    bodies.scene().WakeTouching(rec.object.get());
    rec.object->setWorldTransform(ToBt(p, q));
    // Equal poses leave Bullet no motion to derive a velocity from, so the move is a teleport.
    rec.object->setInterpolationWorldTransform(rec.object->getWorldTransform());
    world.updateSingleAabb(rec.object.get());
  }
}

}  // namespace engine::physics_detail
