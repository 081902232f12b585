// Raycasts: shapes, distances, layer masks, trigger policy, single colliders.

#include "platform/physics/layer_mask.h"
#include "platform/physics/physics_layers.h"
#include "tests/platform/physics/physics_fixture.h"

namespace physics_test {
namespace {

// Checks ray queries against colliders placed by hand, both through the world-wide
// Physics::Raycast and through a single collider's own Raycast. The tests put objects on or near
// the z axis of the fixture's world, cast mostly from the origin and compare the distance, normal
// and owner stored in a RaycastHit. Expected distances follow from shape size, scale and position,
// so a changed collider default shifts them. The world query filters by distance, layer mask and
// trigger setting, while the single-collider query depends on distance and enabled state but not
// on layer or trigger flag.
TEST_F(PhysicsTest, RaycastHitsEachShapeExactly) {
  struct Case {
    const char* name;
    std::function<Collider&(GameObject&)> add;
    Quaternion rotation;
    Vector3 scale;
    float distance;  // along +z from the origin, shape placed at z = 10
    Vector3 normal;
  };
  const Quaternion none(1, 0, 0, 0);
  // Each distance is 10 minus the half extent facing the ray. The box scaled to 4 along z gives 10
  // - 2 = 8, and the box scaled to 4 along x gives the same once the quarter turn lays x on z. The
  // sphere takes its radius from the largest scale axis, 0.5 * 3 = 1.5, so it is hit at 8.5
  // although its z scale is 1. Upright capsules and cylinders show the ray their radius, those
  // lying along z half their height.
  const Case cases[] = {
      {"box", [](GameObject& o) -> Collider& { return o.AddComponent<BoxCollider>(); }, none, {2, 3, 4}, 8, {0, 0, -1}},
      {"box turned 90 about y", [](GameObject& o) -> Collider& { return o.AddComponent<BoxCollider>(); },
       math::AngleAxis(90, {0, 1, 0}), {4, 1, 1}, 8, {0, 0, -1}},
      {"sphere", [](GameObject& o) -> Collider& { return o.AddComponent<SphereCollider>(); }, none, {1, 3, 1}, 8.5f,
       {0, 0, -1}},
      {"capsule upright",
       [](GameObject& o) -> Collider& {
         auto& c = o.AddComponent<CapsuleCollider>();
         c.radius = 0.25f;
         c.height = 3;
         return c;
       },
       none, {1, 1, 1}, 9.75f, {0, 0, -1}},
      {"capsule along z",
       [](GameObject& o) -> Collider& {
         auto& c = o.AddComponent<CapsuleCollider>();
         c.direction = 2;
         return c;
       },
       none, {1, 1, 1}, 9, {0, 0, -1}},
      {"capsule tipped onto z",
       [](GameObject& o) -> Collider& { return o.AddComponent<CapsuleCollider>(); }, math::AngleAxis(90, {1, 0, 0}),
       {1, 1, 1}, 9, {0, 0, -1}},
      {"cylinder upright", [](GameObject& o) -> Collider& { return o.AddComponent<CylinderCollider>(); }, none,
       {1, 1, 1}, 9.5f, {0, 0, -1}},
      {"cylinder along z, flat end",
       [](GameObject& o) -> Collider& {
         auto& c = o.AddComponent<CylinderCollider>();
         c.direction = 2;
         c.height = 3;
         return c;
       },
       none, {1, 1, 1}, 8.5f, {0, 0, -1}},
  };
  for (const Case& c : cases) {
    GameObject& o = Object(c.name, {0, 0, 10});
    o.transform().SetRotation(c.rotation);
    o.transform().SetLocalScale(c.scale);
    Collider& collider = c.add(o);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit)) << c.name;
    EXPECT_NEAR(hit.distance, c.distance, 1e-4f) << c.name;
    EXPECT_NEAR(glm::length(hit.point - Vector3(0, 0, c.distance)), 0, 1e-4f) << c.name;
    EXPECT_NEAR(glm::length(hit.normal - c.normal), 0, 1e-4f) << c.name;
    EXPECT_EQ(hit.collider.Get(), &collider) << c.name;
    EXPECT_EQ(hit.gameObject(), &o) << c.name;
    EXPECT_EQ(hit.transform(), &o.transform()) << c.name;
    EXPECT_EQ(hit.rigidbody(), nullptr) << c.name;
    // The same answer from the collider alone, from the side too.
    RaycastHit own;
    ASSERT_TRUE(collider.Raycast(Ray({0, 0, 0}, {0, 0, 1}), own, 100)) << c.name;
    EXPECT_NEAR(own.distance, c.distance, 1e-4f) << c.name;
    // The next shape goes to the same spot with no step in between, so this one has to be gone at
    // once or it could take the next ray's hit.
    DestroyImmediate(o);
  }
}

TEST_F(PhysicsTest, RaycastDistanceLimits) {
  GameObject& near = Object("Near", {0, 0, 5.5f});
  near.AddComponent<BoxCollider>();  // front face at z = 5
  GameObject& far = Object("Far", {0, 5000, 0});
  far.AddComponent<SphereCollider>();
  RaycastHit hit;
  // A stale value goes in first, so the zero read after the miss proves that Raycast reset the
  // hit.
  hit.distance = 42;
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 4.99f));
  EXPECT_FALSE(hit.collider);
  EXPECT_EQ(hit.distance, 0) << "a miss clears the hit";
  EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 5.01f));
  EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 3}, hit)) << "the direction need not be unit length";
  // The distance is in world units, not in multiples of the direction: 5, not 5 / 3, for a
  // direction of length 3.
  EXPECT_NEAR(hit.distance, 5, 1e-4f);
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 1, 0}, hit)) << "unlimited distance";
  // Floats near 5000 are about 0.0005 apart, so the tolerance is wider than the 1e-4 used close to
  // the origin.
  EXPECT_NEAR(hit.distance, 4999.5f, 1e-2f);
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, -1.0f));
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}));
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, std::nanf("")));
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, -1})) << "nothing behind";
}

TEST_F(PhysicsTest, RayStartingInsideAColliderPassesThroughIt) {
  GameObject& room = Object("Room", {0, 0, 0});
  // The room spans -2 to 2 on each axis, so the ray starts inside it and leaves through the face
  // at z = 2. That exit must not count as a hit; the wall's face at 5.5 is the first valid one.
  room.AddComponent<BoxCollider>().size = {4, 4, 4};
  GameObject& wall = Object("Wall", {0, 0, 6});
  wall.AddComponent<BoxCollider>();
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.gameObject(), &wall);
  EXPECT_FALSE(room.GetComponent<BoxCollider>()->Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit, 100));
}

TEST_F(PhysicsTest, RaycastLayerMasksAndTriggerPolicy) {
  struct Placed {
    const char* name;
    const char* layer;
    bool trigger;
    float z;
  };
  // The boxes stand one behind another, each 0.5 deep, so the ray reaches them in the order listed
  // and the nearest one that passes the filters must win.
  const Placed placed[] = {{"Hidden", "Ignore Raycast", false, 2},
                           {"Zone", "Reward", true, 3},
                           {"Solid", "Default", false, 5},
                           {"Actor", "Player", false, 7},
                           {"Step", "Stairs", false, 9}};
  for (const Placed& p : placed) {
    GameObject& o = Object(p.name, {0, 0, p.z});
    o.SetLayer(LayerMask::NameToLayer(p.layer));
    auto& box = o.AddComponent<BoxCollider>();
    box.size = {1, 1, 0.5f};
    box.isTrigger = p.trigger;
  }
  using Q = QueryTriggerInteraction;
  struct Case {
    int mask;
    Q triggers;
    bool globalHitsTriggers;
    const char* expected;  // nullptr: no hit
  };
  // The default mask skips Hidden at z = 2, and the trigger setting then decides between Zone at 3
  // and Solid at 5. Ignore and Collide outrank the global flag, while UseGlobal follows it. A mask
  // of 0 matches no layer.
  const Case cases[] = {
      {Physics::DefaultRaycastLayers, Q::UseGlobal, true, "Zone"},
      {Physics::DefaultRaycastLayers, Q::UseGlobal, false, "Solid"},
      {Physics::DefaultRaycastLayers, Q::Ignore, true, "Solid"},
      {Physics::DefaultRaycastLayers, Q::Collide, false, "Zone"},
      {Physics::AllLayers, Q::UseGlobal, true, "Hidden"},
      {LayerMask::GetMask({"Player"}), Q::UseGlobal, true, "Actor"},
      {LayerMask::GetMask({"Stairs", "Player"}), Q::UseGlobal, true, "Actor"},
      {LayerMask::GetMask({"Stairs"}), Q::Ignore, true, "Step"},
      {LayerMask::GetMask({"Reward"}), Q::Collide, false, "Zone"},
      {LayerMask::GetMask({"Reward"}), Q::Ignore, true, nullptr},
      {LayerMask::GetMask({"Water"}), Q::UseGlobal, true, nullptr},
      {0, Q::Collide, true, nullptr},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    // The flag outlives a single query, so each case sets it anew and does not depend on the case
    // before.
    Physics::SetQueriesHitTriggers(c.globalHitsTriggers);
    RaycastHit hit;
    const bool any = Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit, Physics::kInfinity, c.mask, c.triggers);
    if (!c.expected) {
      EXPECT_FALSE(any) << "case " << i << " hit " << (hit.gameObject() ? hit.gameObject()->name() : "");
      continue;
    }
    ASSERT_TRUE(any) << "case " << i;
    EXPECT_EQ(hit.gameObject()->name(), c.expected) << "case " << i;
  }
}

TEST_F(PhysicsTest, RayAgainstOneColliderIgnoresTheOthers) {
  GameObject& front = Object("Front", {0, 0, 3});
  front.AddComponent<BoxCollider>();
  GameObject& target = Object("Target", {0, 0, 8});
  target.SetLayer(PhysicsLayers::kIgnoreRaycast);
  auto& sphere = target.AddComponent<SphereCollider>();
  sphere.isTrigger = true;
  const Ray ray({0, 0, 0}, {0, 0, 1});
  RaycastHit hit;
  ASSERT_TRUE(sphere.Raycast(ray, hit, 100)) << "layer and trigger flag do not matter";
  EXPECT_EQ(hit.collider.Get(), &sphere);
  EXPECT_NEAR(hit.distance, 7.5f, 1e-4f);
  // The near surface is at 8 - 0.5 = 7.5, just beyond this limit.
  EXPECT_FALSE(sphere.Raycast(ray, hit, 7.4f));
  EXPECT_FALSE(sphere.Raycast(Ray({0, 2, 0}, {0, 0, 1}), hit, 100));
  // It sees the transform as it is now, without waiting for a step.
  target.transform().SetPosition({0, 2, 8});
  EXPECT_TRUE(sphere.Raycast(Ray({0, 2, 0}, {0, 0, 1}), hit, 100));
  // A disabled collider is hit by nothing.
  sphere.SetEnabled(false);
  EXPECT_FALSE(sphere.Raycast(Ray({0, 2, 0}, {0, 0, 1}), hit, 100));
  front.GetComponent<BoxCollider>()->SetEnabled(false);
  // AllLayers matters here: the target sits on the ignored layer, so the default mask would miss
  // it whether it is enabled or not.
  EXPECT_FALSE(Physics::Raycast(ray, Physics::kInfinity, Physics::AllLayers));
  front.GetComponent<BoxCollider>()->SetEnabled(true);
  EXPECT_TRUE(Physics::Raycast(ray, Physics::kInfinity, Physics::AllLayers));
}

TEST_F(PhysicsTest, DestroyedColliderLeavesQueriesAndHits) {
  GameObject& o = Object("Gone", {0, 0, 4});
  o.AddComponent<BoxCollider>();
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  Destroy(o);
  // The step comes before the checks because Destroy, unlike DestroyImmediate, does not promise
  // that the object is gone on return.
  tw.Step();
  EXPECT_FALSE(hit.collider) << "the stored hit reads as empty";
  EXPECT_EQ(hit.gameObject(), nullptr);
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}));
  EXPECT_EQ(physics().colliderCount(), 0);
}

}  // namespace
}  // namespace physics_test
