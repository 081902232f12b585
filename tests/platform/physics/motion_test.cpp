// Rigid-body motion: gravity, drag, forces, kinematic bodies, the sync
// between bodies and transforms, and determinism.

#include <bit>
#include <cmath>
#include <cstdint>

#include "platform/core/random.h"
#include "tests/platform/physics/physics_fixture.h"

namespace physics_test {
namespace {

// Steps small scenes and compares the bodies with closed-form formulas, hand-computed positions or
// an undisturbed twin, from single-body motion up to contacts, child colliders, surface materials
// and copies. The formulas depend on the fixed step kStep and on the order inside a step: gravity
// changes the velocity, drag scales it, and the result moves the body. Forces added between steps
// act in the next one, and transforms moved by code are picked up there too, or earlier through
// SyncTransforms. The determinism test instead builds its own world twice and compares a hash of
// the final poses.
TEST_F(PhysicsTest, FreeFallFollowsTheClosedForm) {
  GameObject& ball = Object("Ball", {1, 100, -2});
  ball.AddComponent<SphereCollider>().radius = 0.5f;
  Rigidbody& rb = Body(ball);
  rb.angularDrag = 0;
  const float g = 9.81f;
  for (int n = 1; n <= 100; ++n) {
    tw.Step();
    const float t = n * kStep;
    // Semi-implicit Euler: v_n = -g t, y_n = y0 - g dt^2 n (n + 1) / 2,
    // which trails the continuous parabola by exactly g dt t / 2.
    ASSERT_NEAR(rb.velocity().y, -g * t, 1e-4f * n) << "step " << n;
    // The tolerance grows with n because rounding errors add up over the steps. With a 0.02 s
    // step, n = 100 gives a drop of 9.81 * 0.0004 * 5050 = 19.82 m, against 19.62 m on the
    // continuous parabola.
    ASSERT_NEAR(ball.transform().position().y, 100 - g * kStep * kStep * n * (n + 1) / 2.0f, 2e-4f * n) << "step " << n;
    ASSERT_NEAR(ball.transform().position().y, 100 - 0.5f * g * t * t, 0.5f * g * kStep * t + 1e-3f);
  }
  EXPECT_FLOAT_EQ(ball.transform().position().x, 1);
  EXPECT_FLOAT_EQ(ball.transform().position().z, -2);
}

TEST_F(PhysicsTest, DragScalesVelocityEachStep) {
  struct Case {
    float drag, angularDrag;
  };
  const Case cases[] = {{0, 0}, {0.5f, 0.05f}, {1.35f, 1}, {1.8f, 3}, {20, 20}};
  const Vector3 v0(3, 0, -2), w0(0, 4, 1);
  std::vector<Rigidbody*> bodies;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    // The spacing keeps the bodies from touching: without drag one covers 3 m/s * 1.2 s = 3.6 m
    // along x in the 60 steps, well short of its neighbour.
    GameObject& o = Object("Body" + std::to_string(i), {10.0f * i, 0, 0});
    o.AddComponent<SphereCollider>();
    Rigidbody& rb = Body(o, /*gravity=*/false);
    rb.drag = cases[i].drag;
    rb.angularDrag = cases[i].angularDrag;
    rb.SetVelocity(v0);
    rb.SetAngularVelocity(w0);
    bodies.push_back(&rb);
  }
  std::vector<Vector3> expectedPosition;
  for (Rigidbody* rb : bodies) expectedPosition.push_back(rb->position());
  for (int n = 1; n <= 60; ++n) {
    tw.Step();
    for (std::size_t i = 0; i < bodies.size(); ++i) {
      const Case& c = cases[i];
      // Each step divides by 1 + drag * dt, so n steps give the n-th power. Drag 20 at 0.02 s
      // divides by 1.4, and since the divisor stays above 1, large drag slows a body without
      // reversing it.
      const Vector3 v = v0 * std::pow(1.0f / (1.0f + c.drag * kStep), static_cast<float>(n));
      const Vector3 w = w0 * std::pow(1.0f / (1.0f + c.angularDrag * kStep), static_cast<float>(n));
      expectedPosition[i] += v * kStep;  // the step moves with the dragged velocity
      ASSERT_NEAR(glm::length(bodies[i]->velocity() - v), 0, 1e-5f) << "case " << i << " step " << n;
      ASSERT_NEAR(glm::length(bodies[i]->angularVelocity() - w), 0, 1e-4f) << "case " << i << " step " << n;
      ASSERT_NEAR(glm::length(bodies[i]->position() - expectedPosition[i]), 0, 1e-4f) << "case " << i;
    }
  }
}

TEST_F(PhysicsTest, DragActsAfterGravity) {
  GameObject& o = Object("Falling", {0, 50, 0});
  o.AddComponent<SphereCollider>();
  Rigidbody& rb = Body(o);
  rb.drag = 2;
  float v = 0;
  for (int n = 1; n <= 150; ++n) {
    tw.Step();
    // Gravity is added before the division, so it is dragged in the same step: the first step
    // gives -0.1962 / 1.04 = -0.1887 m/s. The other order would give -0.1962 and a faster terminal
    // speed.
    v = (v - 9.81f * kStep) / (1 + 2 * kStep);
    ASSERT_NEAR(rb.velocity().y, v, 1e-4f) << "step " << n;
  }
  // After 150 steps the remaining gap has shrunk by 1.04^150, about 360 times, to roughly 0.014
  // m/s, well inside the tolerance.
  EXPECT_NEAR(rb.velocity().y, -9.81f / 2, 0.1f);  // near the terminal speed g / drag
}

TEST_F(PhysicsTest, ForcesAndTorquesApplyOverTheNextStepOnly) {
  struct Case {
    ForceMode mode;
    float expectedDv, expectedDw;  // for a value of 10 on a 2 kg ball of inertia 0.2
  };
  // Force and Impulse divide by mass or inertia, the other two do not; Force and Acceleration are
  // also scaled by the step time. With a 0.02 s step, Force gives 10 * 0.02 / 2 = 0.1 m/s and 10 *
  // 0.02 / 0.2 = 1 rad/s, while Impulse gives 5 m/s and 50 rad/s.
  const Case cases[] = {{ForceMode::Force, 10 * kStep / 2, 10 * kStep / 0.2f},
                        {ForceMode::Acceleration, 10 * kStep, 10 * kStep},
                        {ForceMode::Impulse, 10 / 2.0f, 10 / 0.2f},
                        {ForceMode::VelocityChange, 10, 10}};
  std::vector<Rigidbody*> bodies;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    GameObject& o = Object("Body" + std::to_string(i), {5.0f * i, 0, 0});
    o.AddComponent<SphereCollider>().radius = 0.5f;  // inertia 0.4 m r^2 = 0.2
    Rigidbody& rb = Body(o, false);
    rb.mass = 2;
    rb.angularDrag = 0;
    // Raised so that the 50 rad/s expected from the impulse case is not clipped by the cap.
    rb.maxAngularVelocity = 1000;
    bodies.push_back(&rb);
  }
  tw.Step();
  for (std::size_t i = 0; i < bodies.size(); ++i) {
    bodies[i]->AddForce({10, 0, 0}, cases[i].mode);
    bodies[i]->AddTorque({0, 0, 10}, cases[i].mode);
    EXPECT_EQ(bodies[i]->velocity(), Vector3(0.0f)) << "nothing changes before the step";
  }
  // The same values are expected after all three steps. A force still acting in the second step
  // would double the change, for example from 0.1 to 0.2 m/s.
  for (int n = 0; n < 3; ++n) {
    tw.Step();
    for (std::size_t i = 0; i < bodies.size(); ++i) {
      const float dv = cases[i].expectedDv, dw = cases[i].expectedDw;
      EXPECT_NEAR(bodies[i]->velocity().x, dv, 1e-5f * dv) << "case " << i;
      EXPECT_NEAR(bodies[i]->angularVelocity().z, dw, 1e-5f * dw) << "case " << i;
    }
  }
  // The angular speed is capped.
  bodies[0]->maxAngularVelocity = 5;
  // The torque alone would add a spin of 50 rad/s (a 30-40-50 triangle). The cap is checked on the
  // length of the spin vector, not on its components.
  bodies[0]->AddTorque({0, 30, 40}, ForceMode::VelocityChange);
  tw.Step();
  EXPECT_NEAR(glm::length(bodies[0]->angularVelocity()), 5, 1e-4f);
}

TEST_F(PhysicsTest, GravitySwitchAndKinematicBodies) {
  GameObject& floating = Object("Floating", {0, 10, 0});
  floating.AddComponent<BoxCollider>();
  Rigidbody& noGravity = Body(floating, false);
  GameObject& kinematic = Object("Kinematic", {5, 10, 0});
  kinematic.AddComponent<BoxCollider>();
  Rigidbody& k = Body(kinematic);
  k.isKinematic = true;
  tw.Step(20);
  // Compared exactly, because a body without gravity and a kinematic one should not drift even by
  // rounding.
  EXPECT_EQ(floating.transform().position(), Vector3(0, 10, 0));
  EXPECT_EQ(kinematic.transform().position(), Vector3(5, 10, 0));
  // Switching gravity on, or leaving kinematic, lets the body fall.
  noGravity.useGravity = true;
  k.isKinematic = false;
  tw.Step(10);
  // The fall is counted from rest, 9.81 * 0.0004 * 55 = 0.216 m, so the 20 steps before the switch
  // must not have stored up any falling speed.
  const float fallen = 9.81f * kStep * kStep * 10 * 11 / 2;
  EXPECT_NEAR(floating.transform().position().y, 10 - fallen, 1e-4f);
  EXPECT_NEAR(kinematic.transform().position().y, 10 - fallen, 1e-4f);
}

TEST_F(PhysicsTest, KinematicMovePushesDynamicBodies) {
  Floor(0);
  // A light box resting on a frictionless floor in the path of a kinematic paddle.
  GameObject& box = Object("Box", {0, 0.5f, 1.0f});
  // Friction is averaged over the two colliders, so box and floor both need zero for the box to
  // slide freely.
  box.AddComponent<BoxCollider>().friction = 0;
  Body(box);
  GameObject& paddle = Object("Paddle", {0, 0.5f, -0.6f});
  paddle.AddComponent<BoxCollider>().size = {2, 1, 0.2f};
  Rigidbody& k = Body(paddle);
  k.isKinematic = true;
  tw.Step(30);
  for (int i = 0; i < 40; ++i) {
    // The target is taken from the current position each time, so 40 moves of 0.05 m carry the
    // paddle 2 m, from z = -0.6 to 1.4. One move per 0.02 s step is 2.5 m/s.
    k.MovePosition(paddle.transform().position() + Vector3(0, 0, 0.05f));
    tw.Step();
  }
  EXPECT_NEAR(paddle.transform().position().z, 1.4f, 1e-4f);
  // The paddle's front face ends at 1.4 + 0.1 = 1.5 and the box reaches 0.5 m back from its
  // centre, so the centre should be near 2.0 or beyond. The limit leaves 0.1 m for overlap in the
  // contact.
  EXPECT_GT(box.transform().position().z, 1.9f) << "the paddle moved into the box and pushed it";
  EXPECT_GT(box.GetComponent<Rigidbody>()->velocity().z, 1.0f) << "at the paddle's speed of 2.5 m/s or more";
  EXPECT_NEAR(glm::length(k.velocity() - Vector3(0, 0, 2.5f)), 0, 1e-4f) << "derived from the move";
}

TEST_F(PhysicsTest, CodeMovesCollidersAndBodiesMoveTransforms) {
  GameObject& wall = Object("Wall", {0, 0, 10});
  wall.AddComponent<BoxCollider>();
  RaycastHit hit;
  // No step has run yet: a collider just added is already visible to rays. The hit is on the near
  // face, half a metre before the centre.
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_NEAR(hit.distance, 9.5f, 1e-4f);

  // A static collider moved by code: seen after the next step, or at once after SyncTransforms.
  wall.transform().SetPosition({0, 0, 20});
  Physics::SyncTransforms();
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_NEAR(hit.distance, 19.5f, 1e-4f);
  wall.transform().SetPosition({0, 0, 30});
  tw.Step();
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_NEAR(hit.distance, 29.5f, 1e-4f);

  // A body teleported by code keeps its velocity and moves on from the new place.
  GameObject& ball = Object("Ball", {100, 0, 0});
  ball.AddComponent<SphereCollider>();
  Rigidbody& rb = Body(ball, false);
  rb.SetVelocity({1, 0, 0});
  tw.Step();
  EXPECT_NEAR(ball.transform().position().x, 100 + kStep, 1e-4f);
  // The next step starts from this new position rather than writing the old simulated one back
  // over it, so x ends at -50 plus one step of 1 m/s.
  ball.transform().SetPosition({-50, 3, 0});
  tw.Step();
  EXPECT_NEAR(glm::length(ball.transform().position() - Vector3(-50 + kStep, 3, 0)), 0, 1e-4f);
  EXPECT_NEAR(rb.velocity().x, 1, 1e-5f);
  // Rays see the body where the step left it.
  ASSERT_TRUE(Physics::Raycast({-50 + kStep, 3, -5}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.gameObject(), &ball);
}

TEST_F(PhysicsTest, ReparentedBodyKeepsItsWorldPoseAndMotion) {
  GameObject& parent = Object("Parent", {5, -3, 2});
  // Turned and scaled, the parent makes local and world values differ, so mixing up the two spaces
  // when the body's pose is written back would show as a position error.
  parent.transform().SetRotation(math::AngleAxis(90, {0, 1, 0}));
  parent.transform().SetLocalScale({2, 2, 2});
  GameObject& a = Object("A", {0, 10, 0});
  GameObject& b = Object("B", {0, 10, 0});  // twin, not re-parented
  a.AddComponent<SphereCollider>();
  b.AddComponent<SphereCollider>();
  Rigidbody& ra = Body(a);
  Rigidbody& rb = Body(b);
  ra.SetVelocity({1, 0, 0});
  rb.SetVelocity({1, 0, 0});
  // The twins overlap; keep them apart in the simulation by time, not space:
  b.transform().SetPosition({0, 10, 50});
  tw.Step(10);
  const Vector3 before = a.transform().position();
  a.transform().SetParent(&parent.transform(), /*worldPositionStays=*/true);
  EXPECT_NEAR(glm::length(a.transform().position() - before), 0, 1e-5f);
  tw.Step(10);
  // Removing the 50 m offset gives the place where A would be had it not been re-parented.
  const Vector3 twin = b.transform().position() - Vector3(0, 0, 50);
  EXPECT_NEAR(glm::length(a.transform().position() - twin), 0, 1e-4f);
  EXPECT_NEAR(glm::length(ra.velocity() - rb.velocity()), 0, 1e-4f);
}

TEST_F(PhysicsTest, ChildCollidersFollowTheirNearestBody) {
  GameObject& root = Object("Root", {0, 10, 0});
  // The body has no collider on its own object; its shape comes entirely from the child added
  // below.
  Rigidbody& body = Body(root, false);
  GameObject& child = tw.Create("Child");
  child.transform().SetParent(&root.transform(), false);
  child.transform().SetLocalPosition({2, 0, 0});
  auto& box = child.AddComponent<BoxCollider>();
  tw.Step();
  EXPECT_EQ(box.attachedRigidbody(), &body);
  body.SetVelocity({0, 0, 1});
  tw.Step(5);
  RaycastHit hit;
  // The ray comes down where the body has carried the child, 5 steps of 1 m/s along z. The box top
  // is half a metre above its centre at y = 10.
  ASSERT_TRUE(Physics::Raycast({2, 20, 5 * kStep}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.collider.Get(), &box);
  EXPECT_EQ(hit.rigidbody(), &body);
  EXPECT_NEAR(hit.point.y, 10.5f, 1e-4f);

  // Moved within the body by code, it moves the body's shape.
  child.transform().SetLocalPosition({2, 1, 0});
  // Stopping the body keeps the box at the same z, so the same ray can be reused and only the
  // height changes.
  body.SetVelocity({0, 0, 0});
  tw.Step();
  ASSERT_TRUE(Physics::Raycast({2, 20, 5 * kStep}, {0, -1, 0}, hit));
  EXPECT_NEAR(hit.point.y, 11.5f, 1e-4f);
  child.transform().SetLocalPosition({2, 0, 0});
  tw.Step();

  // Taken out of the body, the collider stays where it is, static.
  child.transform().SetParent(nullptr, true);
  body.SetVelocity({0, 0, 5});
  tw.Step(5);
  EXPECT_EQ(box.attachedRigidbody(), nullptr);
  ASSERT_TRUE(Physics::Raycast({2, 20, 5 * kStep}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.collider.Get(), &box);
}

TEST_F(PhysicsTest, RestingBodySleepsAndWakesWhenPushed) {
  Floor();
  GameObject& box = Object("Box", {0, 0.5f, 0});
  box.AddComponent<BoxCollider>();
  Rigidbody& rb = Body(box);
  tw.Step(200);
  EXPECT_TRUE(rb.IsSleeping());
  // Exactly zero: a sleeping body keeps no residual speed from settling.
  EXPECT_EQ(rb.velocity(), Vector3(0.0f));
  rb.SetVelocity({0, 3, 0});
  tw.Step(5);
  EXPECT_FALSE(rb.IsSleeping());
  // Five steps at 3 m/s under gravity lift the box by about 0.3 - 0.06 = 0.24 m, to y = 0.74.
  EXPECT_GT(box.transform().position().y, 0.6f);
}

TEST_F(PhysicsTest, RollingCylinderSlowsFasterWithMoreDrag) {
  Floor();
  const float drags[] = {0, 0.2f, 1.8f};
  const float radius = 0.1f, speed = 2;
  std::vector<Rigidbody*> cans;
  for (std::size_t i = 0; i < std::size(drags); ++i) {
    GameObject& can = Object("Can" + std::to_string(i), {3.0f * i, radius, 0});
    auto& cylinder = can.AddComponent<CylinderCollider>();
    cylinder.radius = radius;
    cylinder.height = 0.15f;
    cylinder.direction = 0;  // lying on its side, rolling along z
    Rigidbody& rb = Body(can);
    rb.mass = 0.3f;
    rb.drag = drags[i];
    // With no angular drag, the spin can slow only through friction with the floor.
    rb.angularDrag = 0;
    rb.SetVelocity({0, 0, speed});
    // Starts the can rolling without slip: 2 / 0.1 = 20 rad/s about x moves its lowest point back
    // at 2 m/s, cancelling the forward speed at the floor.
    rb.SetAngularVelocity({speed / radius, 0, 0});
    cans.push_back(&rb);
  }
  tw.Step(50);
  // Huge start values let the first can pass; after that each can is compared with the one before
  // it, which works because the drags are in rising order.
  float lastSpeed = 1e9f, lastDistance = 1e9f;
  for (std::size_t i = 0; i < cans.size(); ++i) {
    const float v = glm::length(cans[i]->velocity());
    const float distance = cans[i]->position().z;
    EXPECT_LT(v, lastSpeed) << "drag " << drags[i];
    EXPECT_LT(distance, lastDistance) << "drag " << drags[i];
    // Still rolling: the floor's friction turns the spin down with the speed.
    EXPECT_NEAR(cans[i]->angularVelocity().x * radius, cans[i]->velocity().z, 0.15f * speed);
    EXPECT_NEAR(cans[i]->position().y, radius, 0.01f) << "stays on the floor";
    lastSpeed = v;
    lastDistance = distance;
  }
  EXPECT_GT(glm::length(cans[0]->velocity()), 0.9f * speed) << "without drag it keeps rolling";
}

// Drops 40 mixed bodies onto a floor in a fresh world, runs 300 steps and folds the final poses
// into one number. Rounding differences grow quickly in a pile of colliding bodies, which makes it
// a sensitive test of repeatability.
std::uint64_t SimulateScene() {
  testing_support::TestWorld tw(kStep);
  GameObject& floor = tw.Create("Floor");
  floor.transform().SetPosition({0, -0.5f, 0});
  floor.AddComponent<BoxCollider>().size = {40, 1, 40};
  for (int i = 0; i < 40; ++i) {
    GameObject& o = tw.Create("Body");
    // Inside braces the calls run left to right, so the random draws have a fixed order; as plain
    // function arguments their order would be unspecified. Heights rise by 0.6 m per body, so they
    // land one after another and pile up.
    o.transform().SetPosition({Random::Range(-2.0f, 2.0f), 1 + 0.6f * i, Random::Range(-2.0f, 2.0f)});
    o.transform().SetRotation(math::FromEuler({Random::Range(0.0f, 360.0f), Random::Range(0.0f, 360.0f), 0}));
    switch (i % 4) {
      case 0: o.AddComponent<BoxCollider>().size = {0.5f, 0.4f, 0.6f}; break;
      case 1: o.AddComponent<SphereCollider>().radius = 0.3f; break;
      case 2: o.AddComponent<CapsuleCollider>().height = 1; break;
      default: o.AddComponent<CylinderCollider>().height = 0.5f; break;
    }
    auto& rb = o.AddComponent<Rigidbody>();
    // Drag repeats every 3 bodies and shape every 4, so all 12 combinations occur among the 40.
    rb.drag = 0.1f * (i % 3);
    rb.SetVelocity({Random::Range(-1.0f, 1.0f), 0, Random::Range(-1.0f, 1.0f)});
  }
  tw.Step(300);
  std::uint64_t hash = 1469598103934665603ull;
  // Works on the raw bits of the float, so a difference in the last bit changes the hash, and
  // multiplying after each mix makes the order of the values count.
  auto mix = [&](float f) { hash = (hash ^ std::bit_cast<std::uint32_t>(f)) * 1099511628211ull; };
  // The bodies have no parent, so walking the roots reaches all of them, and the floor too.
  for (const auto& root : tw.world().activeScene().roots()) {
    const Vector3 p = root->transform().position();
    const Quaternion q = root->transform().rotation();
    for (float f : {p.x, p.y, p.z, q.x, q.y, q.z, q.w}) mix(f);
  }
  return hash;
}

TEST(PhysicsDeterminism, SameSceneSameInputsSameResult) {
  const std::uint64_t first = SimulateScene();
  // Both runs share one process, so state left behind by the first could show up here as a
  // different hash.
  EXPECT_EQ(SimulateScene(), first);
}

}  // namespace
}  // namespace physics_test

namespace physics_test {
namespace {

TEST_F(PhysicsTest, BouncinessAndFrictionAreAveragedPerPair) {
  BoxCollider& floor = Floor();
  floor.bounciness = 0.6f;
  floor.friction = 0.4f;
  // Rebound: a ball dropped from 1 m leaves with the averaged restitution.
  struct Bounce {
    float bounciness;
    float expectedRatio;
  };
  // The expected ratio is the mean of the ball's bounciness and the floor's 0.6: (0 + 0.6) / 2 =
  // 0.3, and (1 + 0.6) / 2 = 0.8.
  const Bounce bounces[] = {{0, 0.3f}, {0.6f, 0.6f}, {1, 0.8f}};
  std::vector<Rigidbody*> balls;
  for (std::size_t i = 0; i < std::size(bounces); ++i) {
    // The centre is at 1 m plus the radius, so the ball's lowest point falls 1 m and meets the
    // floor at about 4.4 m/s.
    GameObject& ball = Object("Ball" + std::to_string(i), {3.0f * i, 1.25f, 0});
    auto& sphere = ball.AddComponent<SphereCollider>();
    sphere.radius = 0.25f;
    sphere.bounciness = bounces[i].bounciness;
    balls.push_back(&Body(ball));
  }
  // Sliding: a box pushed at 3 m/s stops after v^2 / (2 mu g) with the averaged friction.
  struct Slide {
    float friction;
  };
  const Slide slides[] = {{0.4f}, {0.8f}};
  std::vector<Rigidbody*> boxes;
  for (std::size_t i = 0; i < std::size(slides); ++i) {
    GameObject& box = Object("Box" + std::to_string(i), {-10.0f - 3 * i, 0.5f, 0});
    auto& c = box.AddComponent<BoxCollider>();
    c.friction = slides[i].friction;
    boxes.push_back(&Body(box));
  }
  tw.Step(5);  // boxes settle
  for (Rigidbody* b : boxes) b->SetVelocity({0, 0, 3});
  std::vector<float> impact(balls.size(), 0), rebound(balls.size(), 0);
  for (int n = 0; n < 150; ++n) {
    tw.Step();
    for (std::size_t i = 0; i < balls.size(); ++i) {
      const float vy = balls[i]->velocity().y;
      // Keeps the fastest fall until the first rebound is seen, then freezes, so later bounces do
      // not disturb the pair of speeds.
      if (vy < impact[i] && rebound[i] == 0) impact[i] = vy;
      // The -1 threshold keeps small movements before the real impact from counting as a rebound.
      // Later bounces are lower, so the maximum stays that of the first.
      if (impact[i] < -1 && vy > rebound[i] && rebound[i] >= 0 && vy > 0) rebound[i] = vy;
    }
  }
  for (std::size_t i = 0; i < balls.size(); ++i)
    EXPECT_NEAR(rebound[i] / -impact[i], bounces[i].expectedRatio, 0.08f) << "bounciness " << bounces[i].bounciness;
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    // The floor's friction is 0.4, so the means are 0.4 and 0.6 and the stopping distances 9 /
    // 7.85 = 1.15 m and 9 / 11.77 = 0.76 m.
    const float mu = 0.5f * (slides[i].friction + 0.4f);
    EXPECT_NEAR(boxes[i]->position().z, 9 / (2 * mu * 9.81f), 0.1f) << "friction " << slides[i].friction;
    const Vector3 v = boxes[i]->velocity();
    EXPECT_NEAR(std::hypot(v.x, v.z), 0, 0.02f) << "it has stopped sliding";
  }
}

TEST_F(PhysicsTest, InstantiatedCopiesSimulateOnTheirOwn) {
  GameObject& original = Object("Original", {0, 10, 0});
  original.AddComponent<SphereCollider>();
  Rigidbody& rb = Body(original, false);
  rb.drag = 0.5f;
  GameObject* copy = Instantiate(original, Vector3(5, 10, 0), Quaternion(1, 0, 0, 0));
  ASSERT_NE(copy, nullptr);
  Rigidbody* copyBody = copy->GetComponent<Rigidbody>();
  ASSERT_NE(copyBody, nullptr);
  EXPECT_EQ(copyBody->drag, 0.5f);
  // Checked before any step: the copy's body is registered as soon as it is instantiated.
  EXPECT_EQ(physics().bodyCount(), 2);
  copyBody->SetVelocity({0, 0, 1});
  tw.Step(10);
  // The velocity was given to the copy alone, so an original that moved at all would mean the two
  // share simulation state.
  EXPECT_EQ(original.transform().position(), Vector3(0, 10, 0));
  EXPECT_GT(copy->transform().position().z, 0.1f);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({5, 20, copy->transform().position().z}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.gameObject(), copy);
}

}  // namespace
}  // namespace physics_test
