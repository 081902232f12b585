/*
 * Wraps Bullet's step: Integrate turns gravity, pending impulses and drag into the velocities
 * Bullet starts from, and WriteBack copies the results to the components. Integrate must run
 * first, since it records the wasActive flag that WriteBack uses to skip resting bodies.
 */
#include "platform/physics/detail/integration.h"

#include <algorithm>

#include "platform/core/transform.h"
#include "platform/physics/detail/bodies.h"
#include "platform/physics/detail/bullet_convert.h"
#include "platform/physics/rigidbody.h"

namespace engine::physics_detail {

void Integrate(Bodies& bodies, Vector3 gravity, float dt) {
  const Vector3 g = gravity;
  for (auto& bp : bodies.bodies) {
    BodyRecord& b = *bp;
    Rigidbody& rb = *b.rb;
    btRigidBody& body = *b.body;
    Vector3& v = Access::Velocity(rb);
    Vector3& w = Access::AngularVelocity(rb);
    Vector3& momentum = Access::PendingMomentum(rb);
    Vector3& dv = Access::PendingVelocity(rb);
    Vector3& angularMomentum = Access::PendingAngularMomentum(rb);
    Vector3& dw = Access::PendingAngularVelocity(rb);
    bool& wake = Access::WakeRequested(rb);
    // Saved before gravity and pending changes are applied; contact reports use it as the approach
    // velocity.
    b.preStepVelocity = v;
    b.wasActive = body.isActive();
    if (b.kinematic) {
      momentum = dv = angularMomentum = dw = Vector3(0.0f);
      wake = false;
      continue;
    }
    const Vector3 zero(0.0f);
    // Any pending push wakes the body; otherwise a sleeping one would drop it in the branch below.
    if (wake || momentum != zero || dv != zero || angularMomentum != zero || dw != zero) {
      body.activate(true);
      b.wasActive = true;
    }
    wake = false;
    if (!body.isActive()) {
      momentum = dv = angularMomentum = dw = zero;
      continue;
    }
    Vector3 lin = v;
    if (rb.useGravity) lin += g * dt;
    // Momentum is divided by mass, dv is not: momentum 6 on mass 2 with dv 1 adds 4.
    lin += momentum / b.mass + dv;
    // The world inertia depends on the current rotation and is used on the next line.
    body.updateInertiaTensor();
    Vector3 ang = w + FromBt(body.getInvInertiaTensorWorld() * ToBt(angularMomentum)) + dw;
    // Dividing by 1 + drag * dt can slow a body but never reverse it, however large the drag: drag
    // 2 over 0.5 s halves the velocity.
    lin *= 1.0f / (1.0f + std::max(0.0f, rb.drag) * dt);
    ang *= 1.0f / (1.0f + std::max(0.0f, rb.angularDrag) * dt);
    const float maxAngular = std::max(0.0f, rb.maxAngularVelocity);
    const float angSpeed = glm::length(ang);
    if (angSpeed > maxAngular) ang *= maxAngular / angSpeed;
    body.setLinearVelocity(ToBt(lin));
    body.setAngularVelocity(ToBt(ang));
    momentum = dv = angularMomentum = dw = zero;
  }
}

void WriteBack(Bodies& bodies) {
  btDiscreteDynamicsWorld& world = bodies.scene().world;
  for (auto& bp : bodies.bodies) {
    BodyRecord& b = *bp;
    Rigidbody& rb = *b.rb;
    btRigidBody& body = *b.body;
    Access::Velocity(rb) = FromBt(body.getLinearVelocity());
    Access::AngularVelocity(rb) = FromBt(body.getAngularVelocity());
    // A body that fell asleep during this step still gets its final pose; only one inactive both
    // before and after is skipped.
    if (b.kinematic || (!b.wasActive && !body.isActive())) continue;
    const btTransform& pose = body.getWorldTransform();
    Transform& t = rb.transform();
    t.SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
    // Read back from the transform, so the record holds the pose as the transform reports it.
    b.lastPosition = t.position();
    b.lastRotation = t.rotation();
    // Bullet refreshed the bounds before it moved the body, so they are brought up to the final
    // pose here.
    world.updateSingleAabb(&body);
    Bodies::UpdateSolidFrames(b);
    bodies.FollowBody(b);
  }
}

}  // namespace engine::physics_detail
