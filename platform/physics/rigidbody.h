#pragma once
// Rigidbody: makes its object move under physics. The colliders on its object
// and on descendants without a nearer Rigidbody form its shape; its centre of
// mass is its transform's origin. It takes part while its object is active.
//
// Each physics step (PhysicsWorld), in this order: a transform moved by code
// since the last step moves the body there (velocity kept); gravity (when
// `useGravity`) and the forces and torques added since the last step change
// the velocity; the velocity is scaled by 1 / (1 + drag x step) and the
// angular velocity by 1 / (1 + angularDrag x step); contacts are solved; the
// body moves and its new pose is written to its transform.
//
// A kinematic body is not moved by physics: it follows its transform and
// pushes dynamic bodies with the speed it moved at.

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace engine {

class PhysicsWorld;

namespace physics_detail {
struct BodyRecord;
struct Access;
}  // namespace physics_detail

// How AddForce and AddTorque read their value. Every mode is consumed by the
// next physics step (torques use the inverse inertia instead of 1 / mass).
enum class ForceMode {
  Force,          // newtons, applied over the step: dv = value x step / mass
  Acceleration,   // m/s^2, regardless of mass: dv = value x step
  Impulse,        // newton-seconds: dv = value / mass
  VelocityChange  // m/s, regardless of mass: dv = value
};

class Rigidbody final : public Component {
 public:
  // Kilograms, > 0 (smaller values count as 1e-7). Default 1.
  float mass = 1.0f;
  // Linear drag, 1/s: each physics step the velocity is scaled by
  // 1 / (1 + drag x step). Default 0.
  float drag = 0.0f;
  // Angular drag, 1/s, the same law for the angular velocity. Default 0.05.
  float angularDrag = 0.05f;
  // Gravity (Physics::gravity()) accelerates the body. Default true.
  bool useGravity = true;
  // Moved only by code (its transform), never by physics. Default false.
  bool isKinematic = false;
  // Cap of the angular speed, radians per second. Default 50.
  float maxAngularVelocity = 50.0f;

  Rigidbody() = default;
  Rigidbody(const Rigidbody& other);
  ~Rigidbody() override;

  // World units per second. Setting it wakes the body; it takes effect at
  // the next step.
  Vector3 velocity() const { return _velocity; }
  void SetVelocity(Vector3 v);
  // Radians per second about the world axes (right-hand rule in the
  // engine's coordinates).
  Vector3 angularVelocity() const { return _angularVelocity; }
  void SetAngularVelocity(Vector3 w);

  // Adds a force at the centre of mass, or a torque (newton-metres in Force
  // mode), consumed by the next physics step.
  void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
  void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);

  // The body's pose is its transform's world pose; setting it moves the
  // transform (a teleport, seen by the next step).
  Vector3 position() const;
  Quaternion rotation() const;
  void SetPosition(Vector3 p);
  void SetRotation(Quaternion q);
  // Moves the transform like SetPosition, but a kinematic body travels
  // there during the next step and pushes what it meets on the way (a
  // kinematic body whose transform is set is teleported).
  void MovePosition(Vector3 p);
  void MoveRotation(Quaternion q);

  // A body at rest long enough sleeps (velocity zero, not simulated) until
  // something touches it, code sets its velocity or adds a force.
  bool IsSleeping() const;
  void Sleep();
  void WakeUp();

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  // Makes its physics record ahead of time (see PhysicsWorld::Prepare).
  void Prepare() override;

 private:
  friend struct physics_detail::Access;

  Vector3 _velocity{0.0f};
  Vector3 _angularVelocity{0.0f};
  // Added since the last step: momentum (kg m/s) divided by the mass at the
  // step, and velocity changes independent of the mass; the same, angular.
  Vector3 _pendingMomentum{0.0f};
  Vector3 _pendingVelocity{0.0f};
  Vector3 _pendingAngularMomentum{0.0f};
  Vector3 _pendingAngularVelocity{0.0f};
  bool _wakeRequested = false;
  bool _moveRequested = false;
  PhysicsWorld* _physics = nullptr;  // where it is registered
  physics_detail::BodyRecord* _record = nullptr;
};

}  // namespace engine
