/*
 * Keeps a body's state between physics steps and forwards the rest. Forces and torques add up in
 * pending sums, position calls go straight to the transform, and sleeping is asked of the
 * PhysicsWorld the body is registered with. Enabling registers the body; disabling, OnDestroy and
 * the destructor unregister it, each only while `_physics` is set.
 */
#include "platform/physics/rigidbody.h"

#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/physics/physics_world.h"

namespace engine {

// Pending forces, the wake and move requests and the registration are left at their defaults, so a
// copy starts unregistered and has to be enabled by itself.
Rigidbody::Rigidbody(const Rigidbody& other)
    : Component(other),
      mass(other.mass),
      drag(other.drag),
      angularDrag(other.angularDrag),
      useGravity(other.useGravity),
      isKinematic(other.isKinematic),
      maxAngularVelocity(other.maxAngularVelocity),
      _velocity(other._velocity),
      _angularVelocity(other._angularVelocity) {}

Rigidbody::~Rigidbody() {
  if (_physics) _physics->Remove(*this);
}

void Rigidbody::OnEnable() {
  if (!_physics) PhysicsWorld::Current().Add(*this);
}

void Rigidbody::Prepare() {
  if (!_physics) PhysicsWorld::Current().Prepare(*this);
}

void Rigidbody::OnDisable() {
  if (_physics) _physics->Remove(*this);
}

void Rigidbody::OnDestroy() {
  if (_physics) _physics->Remove(*this);
}

void Rigidbody::SetVelocity(Vector3 v) {
  _velocity = v;
  _wakeRequested = true;
}

void Rigidbody::SetAngularVelocity(Vector3 w) {
  _angularVelocity = w;
  _wakeRequested = true;
}

// Calls add up until the step. Force is turned into momentum here, so the mass is divided out
// later: 10 N over a 0.02 s step adds 0.2 kg m/s.
void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
  switch (mode) {
    case ForceMode::Force: _pendingMomentum += force * Time::fixedDeltaTime(); break;
    case ForceMode::Impulse: _pendingMomentum += force; break;
    case ForceMode::Acceleration: _pendingVelocity += force * Time::fixedDeltaTime(); break;
    case ForceMode::VelocityChange: _pendingVelocity += force; break;
  }
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
  switch (mode) {
    case ForceMode::Force: _pendingAngularMomentum += torque * Time::fixedDeltaTime(); break;
    case ForceMode::Impulse: _pendingAngularMomentum += torque; break;
    case ForceMode::Acceleration: _pendingAngularVelocity += torque * Time::fixedDeltaTime(); break;
    case ForceMode::VelocityChange: _pendingAngularVelocity += torque; break;
  }
}

Vector3 Rigidbody::position() const { return transform().position(); }
Quaternion Rigidbody::rotation() const { return transform().rotation(); }
void Rigidbody::SetPosition(Vector3 p) { transform().SetPosition(p); }
void Rigidbody::SetRotation(Quaternion q) { transform().SetRotation(q); }

void Rigidbody::MovePosition(Vector3 p) {
  transform().SetPosition(p);
  // This flag is all that tells the move from a SetPosition teleport.
  _moveRequested = true;
}

void Rigidbody::MoveRotation(Quaternion q) {
  transform().SetRotation(q);
  _moveRequested = true;
}

// An unregistered body counts as awake.
bool Rigidbody::IsSleeping() const { return _physics && _physics->IsSleeping(*this); }

void Rigidbody::Sleep() {
  if (_physics) _physics->SetSleeping(*this, true);
}

void Rigidbody::WakeUp() {
  if (_physics) _physics->SetSleeping(*this, false);
}

}  // namespace engine
