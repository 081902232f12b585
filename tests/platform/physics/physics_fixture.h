#pragma once
// Shared set-up of the physics tests: a world stepped one physics step
// (0.02 s) per frame, and shorthands to build bodies and colliders.

#include <gtest/gtest.h>

#include <string>

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/cylinder_collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "tests/support/test_world.h"

namespace physics_test {

using namespace engine;

constexpr float kStep = 0.02f;

class PhysicsTest : public testing::Test {
 protected:
  testing_support::TestWorld tw{kStep};

  GameObject& Object(const std::string& name, Vector3 position) {
    GameObject& o = tw.Create(name);
    o.transform().SetPosition(position);
    return o;
  }

  // A static box floor whose top face is at y = 0.
  BoxCollider& Floor(float friction = 0.6f) {
    GameObject& o = Object("Floor", {0, -0.5f, 0});
    auto& box = o.AddComponent<BoxCollider>();
    box.size = {200, 1, 200};
    box.friction = friction;
    o.SetTag("Ground");
    return box;
  }

  Rigidbody& Body(GameObject& o, bool gravity = true) {
    auto& rb = o.AddComponent<Rigidbody>();
    rb.useGravity = gravity;
    return rb;
  }

  PhysicsWorld& physics() { return PhysicsWorld::Current(); }
};

}  // namespace physics_test
