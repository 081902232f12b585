// The rolling can: the strict rest test, the reward probe on the Reward
// layer only, and the ground slow-down that happens once.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <glm/geometric.hpp>

#include "platform/audio/audio_source.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/physics_layers.h"
#include "platform/physics/sphere_collider.h"
#include "tests/game/canroll/can_roll_fixture.h"

namespace canroll_test {
namespace {

using engine::GameObject;
using engine::Vector3;

// Notes the can's ground contacts and its drag each frame.
class ContactLog : public engine::Component {
 public:
  // The null check comes first because a collision may carry no game object. The slow-down test
  // turns the first time logged here into a frame index.
  void OnCollisionEnter(const engine::Collision& collision) override {
    if (collision.gameObject() && collision.gameObject()->CompareTag("Ground")) groundContacts.push_back(engine::Time::time());
  }
  std::vector<float> groundContacts;  // game time of each ground contact
};

// Both helpers build into the fixture's current world. ResetWorld destroys that world, so
// references they returned earlier must not be used after it.
class CanControllerTest : public CanRollTest {
 protected:
  // Without a layer name the object keeps the layer it was created with. The size is the full
  // extent: height 1 centred at y -0.5 puts the top at y 0.
  GameObject& Box(const char* name, Vector3 position, Vector3 size, const char* layer = nullptr) {
    GameObject& o = world().Create(name);
    if (layer) o.SetLayer(engine::PhysicsLayers::Find(layer));
    o.transform().SetPosition(position);
    o.AddComponent<engine::BoxCollider>().size = size;
    return o;
  }
  // A can (a ball here: it bounces predictably) with its controller.
  GameObject& Can(Vector3 position, bool gravity) {
    GameObject& o = world().Create("Can");
    o.transform().SetPosition(position);
    engine::Rigidbody& body = o.AddComponent<engine::Rigidbody>();
    body.useGravity = gravity;
    body.angularDrag = 0;
    // With this radius the can touches a ground whose top is at y 0 when its centre is at y 0.1.
    o.AddComponent<engine::SphereCollider>().radius = 0.1f;
    o.AddComponent<CanController>();
    return o;
  }
};

TEST_F(CanControllerTest, TheRestTestIsStrictAndPaysOnce) {
  struct Case {
    float speed;
    bool paid;
  } cases[] = {{0.02f, false}, {0.0199f, true}, {0.0f, true}, {0.5f, false}};
  // A speed of exactly 0.02 must not count as rest while 0.0199 must, which pins the comparison as
  // strictly less than.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed);
    ResetWorld();
    // The reward is wide enough to stay below the can in every case: the fastest covers 0.5 * 0.4
    // s = 0.2 units in the 20 steps.
    CountingReward& reward = Box("Reward", {0, -2, 0}, {50, 1, 50}, "Reward").AddComponent<CountingReward>();
    GameObject& can = Can({0, 0, 0}, false);
    world().Step();
    auto& body = *can.GetComponent<engine::Rigidbody>();
    auto& controller = *can.GetComponent<CanController>();
    body.SetVelocity({c.speed, 0, 0});  // no gravity, no drag: the speed stays
    controller.checkSpeed = true;
    // Twenty steps rather than one, so that a controller paying on each resting frame would show a
    // count above 1.
    world().Step(20);
    EXPECT_EQ(reward.given, c.paid ? 1 : 0);
    EXPECT_EQ(controller.checkSpeed, !c.paid);
  }
}

// Each decoy rules out one mistake: the floor's top at y -0.9 lies nearer than the reward's at
// -2.5, one reward stands at x 4 to 6, and one hangs overhead.
TEST_F(CanControllerTest, TheProbeSeesOnlyTheRewardLayerStraightBelow) {
  CountingReward& below = Box("Below", {0, -3, 0}, {2, 1, 2}, "Reward").AddComponent<CountingReward>();
  CountingReward& aside = Box("Aside", {5, -1, 0}, {2, 1, 2}, "Reward").AddComponent<CountingReward>();
  Box("Floor", {0, -1, 0}, {2, 0.2f, 2});                        // Default layer, in between: ignored
  CountingReward& above = Box("Above", {0, 3, 0}, {2, 1, 2}, "Reward").AddComponent<CountingReward>();
  GameObject& can = Can({0, 0, 0}, false);
  world().Step();
  can.GetComponent<CanController>()->checkSpeed = true;
  world().Step(3);
  EXPECT_EQ(below.given, 1);
  EXPECT_EQ(aside.given, 0);
  EXPECT_EQ(above.given, 0);

  // Resting over no reward pays nothing and leaves the level running.
  ResetWorld();
  GameObject& lonely = Can({0, 0, 0}, false);
  Box("Scenery", {0, -2, 0}, {2, 1, 2});
  world().Step();
  lonely.GetComponent<CanController>()->checkSpeed = true;
  world().Step(3);
  // The check ends even when the probe finds nothing, so a cleared flag alone does not mean that a
  // reward was given.
  EXPECT_FALSE(lonely.GetComponent<CanController>()->checkSpeed);
  EXPECT_EQ(world().CountLogs(engine::LogType::Error), 0);
}

TEST_F(CanControllerTest, ABouncingCanIsSlowedOnceFromItsFirstGroundContact) {
  GameObject& ground = Box("Ground", {0, -0.5f, 0}, {50, 1, 50});
  ground.SetTag("Ground");
  // Both colliders are made bouncy so that the can lands several times; later contacts are what
  // could wrongly restart the slow-down.
  ground.GetComponent<engine::BoxCollider>()->bounciness = 1.0f;
  GameObject& can = Can({0, 1, 0}, true);
  can.GetComponent<engine::SphereCollider>()->bounciness = 0.9f;
  ContactLog& log = can.AddComponent<ContactLog>();
  auto& body = *can.GetComponent<engine::Rigidbody>();
  auto& controller = *can.GetComponent<CanController>();
  controller.extraSpeed = 0.2f;
  // A starting drag different from 0.5 makes the start of the slow-down visible as a jump in the
  // recorded values.
  body.drag = 0.1f;

  std::vector<float> drags;
  for (int frame = 0; frame < 300; ++frame) {
    world().Step();
    drags.push_back(body.drag);
  }
  ASSERT_GE(log.groundContacts.size(), 3u);  // it bounced
  // Adding 0.5 rounds to the nearest frame, and the 1 comes off because drags[0] is recorded after
  // the first step. A contact at 0.44 s gives 22, hence index 21.
  const int firstContactFrame = static_cast<int>(log.groundContacts.front() / kFrame + 0.5f) - 1;
  const int slowFrame = firstContactFrame + static_cast<int>(CanController::kSlowDownDelay / kFrame);
  // Untouched until the slow-down, which starts at 0.5 whatever the drag was.
  for (int f = 0; f < slowFrame - 1; ++f) ASSERT_FLOAT_EQ(drags[f], 0.1f) << "frame " << f;
  // Exact comparison is fine here: the drag holds the very value assigned above until something
  // writes to it.
  const auto rise = std::find_if(drags.begin(), drags.end(), [](float d) { return d != 0.1f; });
  ASSERT_NE(rise, drags.end());
  // Going from 0.5 to 1.8 over one second is about 0.026 a frame at an even rate, so the tolerance
  // covers the first step of the rise.
  EXPECT_NEAR(*rise, 0.5f, 0.06f);  // 0.5 plus one frame of the rise
  EXPECT_NEAR(static_cast<float>(rise - drags.begin()), static_cast<float>(slowFrame), 2.0f);
  // Rising once to the final drag, never starting over.
  for (auto it = rise + 1; it != drags.end(); ++it) EXPECT_GE(*it, *(it - 1));
  EXPECT_FLOAT_EQ(drags.back(), 1.8f);
  // Still true after the drag has reached its final value: the flag is not cleared when the
  // slow-down ends.
  EXPECT_TRUE(controller.SlowDownScheduled());
}

TEST_F(CanControllerTest, TheSlowDownRunsToItsEndEvenAfterTheCanHasStopped) {
  Box("Ground", {0, -0.5f, 0}, {50, 1, 50}).SetTag("Ground");
  // The gap below the can is just 0.01, so the contact comes almost immediately and there is
  // hardly any bounce.
  GameObject& can = Can({0, 0.11f, 0}, true);
  auto& controller = *can.GetComponent<CanController>();
  controller.extraSpeed = 1.6f;  // a perfect throw
  // These 40 frames last 0.8 s, less than the 1.5 s delay, so the can is already still before its
  // drag starts to change.
  world().Step(40);              // lands at once and lies still
  EXPECT_LT(glm::length(can.GetComponent<engine::Rigidbody>()->velocity()), 0.02f);
  // Together with the first 40 this makes 150 frames, or 3 s, which leaves about half a second
  // beyond the 2.5 s needed.
  world().Step(110);  // 1.5 s + 1 s after the contact
  EXPECT_FLOAT_EQ(can.GetComponent<engine::Rigidbody>()->drag, 1.35f);
}

TEST_F(CanControllerTest, TheRollingSoundLoopsFromTheFirstGroundContactUntilTheRest) {
  Box("Ground", {0, -0.5f, 0}, {50, 1, 50}).SetTag("Ground");
  GameObject& can = Can({0, 0.3f, 0}, true);
  auto& controller = *can.GetComponent<CanController>();
  controller.extraSpeed = 0.2f;
  controller.checkSpeed = true;  // released
  // Set before the first step, so that the rest test, already switched on, meets a moving can and
  // not one at zero speed.
  can.GetComponent<engine::Rigidbody>()->SetVelocity({1.5f, 0, 0});
  world().Step();
  const auto* inTheAir = can.GetComponent<engine::AudioSource>();  // made with the can, silent until it lands
  EXPECT_TRUE(inTheAir == nullptr || !inTheAir->isPlaying()) << "silent in the air";

  bool playedWhileRolling = false;
  // The limit of 600 frames, 12 s, turns a can that never rests into a failed assertion below
  // instead of an endless loop.
  for (int frame = 0; frame < 600 && controller.checkSpeed; ++frame) {
    world().Step();
    const auto* sound = can.GetComponent<engine::AudioSource>();
    // checkSpeed is read again after the step because that step may have ended the roll; such a
    // frame does not count as playing while rolling.
    if (sound && sound->isPlaying() && controller.checkSpeed) {
      playedWhileRolling = true;
      EXPECT_TRUE(sound->loop);
      ASSERT_NE(sound->clip, nullptr);
      EXPECT_EQ(sound->clip->name(), "can_roll");
    }
  }
  ASSERT_FALSE(controller.checkSpeed) << "the can came to rest";
  EXPECT_TRUE(playedWhileRolling);
  // The source still exists after the rest, so silence has to come from stopping it, not from
  // removing the component.
  EXPECT_FALSE(can.GetComponent<engine::AudioSource>()->isPlaying()) << "the rest stops it";
}

}  // namespace
}  // namespace canroll_test
