#pragma once
// BulletScene: the Bullet objects of one PhysicsWorld (collision
// configuration, pair dispatcher, broadphase, solver, dynamics world), set
// up the way the service needs them: no Bullet gravity (the service
// integrates it), no continuous collision, bounds refreshed only for what
// moves, materials averaged per contact. Engine-internal.

#include <btBulletDynamicsCommon.h>

#include "platform/physics/detail/bullet_memory.h"

namespace engine::physics_detail {

// Which pairs are tested: collisions need a non-kinematic body on one side,
// trigger entry needs a body (of any kind) on one side; a body never meets
// its own colliders.
class PairDispatcher : public btCollisionDispatcher {
 public:
  using btCollisionDispatcher::btCollisionDispatcher;
  bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override;
};

struct BulletScene {
  BulletScene();
  BulletScene(const BulletScene&) = delete;

  // Wakes the dynamic objects touching `object` (it is about to move or go).
  void WakeTouching(const btCollisionObject* object);

  // First, so that Bullet allocates through the program's operator new.
  struct RoutedMemory {
    RoutedMemory() { RouteBulletAllocations(); }
  } memory;
  btDefaultCollisionConfiguration config;
  PairDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
};

}  // namespace engine::physics_detail
