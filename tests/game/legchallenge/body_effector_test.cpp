// The body's reaction to the flying cake: only a collider tagged "Cake"
// makes the part dip, hold and turn back.

#include <gtest/gtest.h>

#include "game/legchallenge/body_effector.h"
#include "tests/game/legchallenge/leg_test_support.h"

namespace leg_test {
namespace {

using BodyEffectorTest = LegTest;

// A kinematic box starts 3 m above the head's trigger and is moved into it, once untagged and once
// as the cake. The rotation of a separate part, the neck, shows whether the head reacted.
TEST_F(BodyEffectorTest, BodyDipsWhenTheCakeHitsAndTurnsBack) {
  using namespace engine;
  GameObject& part = world.Create("Neck");
  part.transform().SetEulerAngles({0, 30, 0});
  const Quaternion original = part.transform().rotation();
  GameObject& head = world.Create("Head");
  head.transform().SetPosition({0, 5, 0});
  head.AddComponent<SphereCollider>().isTrigger = true;
  head.AddComponent<BodyEffector>().rotated = Ref<Transform>(part.transform());

  struct Case {
    const char* tag;
    bool dips;
  };
  for (const Case c : {Case{"Untagged", false}, Case{"Cake", true}}) {
    GameObject& thrown = world.Create("Thrown");
    thrown.SetTag(c.tag);
    thrown.transform().SetPosition({0, 8, 0});
    Rigidbody& body = thrown.AddComponent<Rigidbody>();
    body.isKinematic = true;
    body.useGravity = false;
    thrown.AddComponent<BoxCollider>().size = Vector3(0.2f);
    world.Step(2);
    thrown.transform().SetPosition({0, 5, 0});
    world.Step();  // the physics step that reports the entry
    world.StepSeconds(BodyEffector::kDipTime + kFrame);
    // Multiplied on the right, so the dip turns about the part's own x axis, after its 30 degree
    // yaw.
    const Quaternion dipped = original * math::AngleAxis(BodyEffector::kDipDegrees, math::kRight);
    if (c.dips) {
      EXPECT_LT(math::Angle(part.transform().rotation(), dipped), 0.2f);
      // The first check came one frame after the dip ended. This wait leads to one frame before
      // the hold ends, and the next to one frame after the turn back.
      world.StepSeconds(BodyEffector::kHoldTime - 2 * kFrame);
      EXPECT_LT(math::Angle(part.transform().rotation(), dipped), 0.2f) << "held";
      world.StepSeconds(BodyEffector::kBackTime + 2 * kFrame);
    }
    // The untagged case arrives here straight after the dip time, when a wrong dip would be at its
    // deepest.
    EXPECT_LT(math::Angle(part.transform().rotation(), original), 0.05f) << c.tag;
    Destroy(thrown);
    world.Step();
  }
}

}  // namespace
}  // namespace leg_test
