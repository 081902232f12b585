// The stage components of an audition: the actor queue, the character
// rotator, the clapperboard and the idle variation.

#include <gtest/gtest.h>

#include <ostream>

#include <memory>
#include <vector>

#include "game/audition/actor_controller.h"
#include "game/audition/actor_selection.h"
#include "game/audition/chracter_rotator.h"
#include "game/audition/clapper.h"
#include "game/audition/idle_controller.h"
#include "libs/generic_utilities/input_handler.h"
#include "platform/anim/animator.h"
#include "platform/core/application.h"
#include "platform/core/random.h"
#include "platform/input/input_system.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/layer_mask.h"
#include "platform/render/camera.h"
#include "tests/game/audition/audition_test_support.h"

namespace {

using engine::Vector3;
using Quorvel::Utility::GenericUtilities::InputHandler;

::testing::AssertionResult Near(Vector3 actual, Vector3 expected, float tolerance = 1e-3f) {
  // Compares the straight-line distance, not each coordinate, and prints both points when they are
  // too far apart.
  if (glm::length(actual - expected) <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") vs ("
                                       << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

// Angles in degrees; a turn of -20 from zero reads as 340, so expected values are written in the
// range from 0 up to 360.
float Yaw(const engine::Transform& t) { return t.eulerAngles().y; }

// A queue of three actors standing at z 0, -1 and -2 with yaw 0, 10 and 20. Every place has its
// own position and yaw, so a check can tell which place an actor has moved to.
class ActorQueueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::GameObject& stage = world.Create("Stage");
    selection = &stage.AddComponent<ActorSelection>();
    for (int i = 0; i < 3; ++i) {
      engine::GameObject& actor = world.Create("Actor" + std::to_string(i));
      actor.transform().SetPosition({0, 0, -1.0f * i});
      actor.transform().SetEulerAngles({0, 10.0f * i, 0});
      actors.push_back(&actor.AddComponent<ActorController>());
      // Index 0 is the front of the queue, the actor that the next Select sends away.
      selection->actors.emplace_back(actors.back());
    }
    engine::GameObject& select = world.Create("SelectPoint");
    select.transform().SetPosition({3, 0, 0});
    select.transform().SetEulerAngles({0, 90, 0});
    engine::GameObject& reject = world.Create("RejectPoint");
    reject.transform().SetPosition({-2, 0, 0});
    reject.transform().SetEulerAngles({0, 270, 0});
    selection->selectPoint = engine::Ref<engine::Transform>(&select.transform());
    selection->rejectPoint = engine::Ref<engine::Transform>(&reject.transform());
    world.Step();
  }

  // Goes through the fixture's own list, so an actor can still be checked after Select has removed
  // it from the queue.
  engine::Transform& Actor(int i) { return actors[i]->transform(); }

  testing_support::TestWorld world{0.05f};
  ActorSelection* selection = nullptr;
  std::vector<ActorController*> actors;
};

// Where the front actor must end up, and facing which way, for one kind of choice.
struct SelectCase {
  const char* name;
  bool accept;
  Vector3 frontTarget;
  float frontYaw;
};

// Makes GoogleTest print the case name instead of the bytes of the struct.
void PrintTo(const SelectCase& c, std::ostream* os) { *os << c.name; }

class ActorQueueSelectTest : public ActorQueueTest, public ::testing::WithParamInterface<SelectCase> {};

INSTANTIATE_TEST_SUITE_P(Choices, ActorQueueSelectTest,
                         ::testing::Values(SelectCase{"Accept", true, {3, 0, 0}, 90},
                                           SelectCase{"Reject", false, {-2, 0, 0}, 270}),
                         [](const auto& info) { return std::string(info.param.name); });

// Actor 1 must take over the front place, z 0 and yaw 0, and actor 2 the place behind it, z -1 and
// yaw 10: each takes the position and the facing of the place ahead.
TEST_P(ActorQueueSelectTest, FrontLeavesAndTheQueueAdvancesOnePlace) {
  selection->Select(GetParam().accept);
  EXPECT_EQ(selection->actors.size(), 2u);
  // Actor 1 has one unit to walk, so after half a second it should be about halfway; the two
  // bounds rule out both a jump to the target and no movement.
  world.Step(10);  // 0.5 s into the one-second walks
  EXPECT_GT(Actor(1).position().z, -1.0f);
  EXPECT_LT(Actor(1).position().z, -0.01f) << "walking at one unit per second, not there yet";
  world.StepSeconds(4.0f);  // the longest walk is 3 m
  EXPECT_TRUE(Near(Actor(0).position(), GetParam().frontTarget));
  EXPECT_NEAR(Yaw(Actor(0)), GetParam().frontYaw, 0.05f);
  EXPECT_TRUE(Near(Actor(1).position(), {0, 0, 0}));
  EXPECT_NEAR(Yaw(Actor(1)), 0.0f, 0.05f);
  EXPECT_TRUE(Near(Actor(2).position(), {0, 0, -1}));
  EXPECT_NEAR(Yaw(Actor(2)), 10.0f, 0.05f);
}

// The A key accepts and the S key rejects, as the end positions show: actor 0 goes to x 3 and
// actor 1 to x -2. Actor 1 is rejected while still walking to the front place, and that walk must
// give way.
TEST_F(ActorQueueTest, KeysSelectAndAnEmptyQueueIsAnError) {
  auto& input = world.world().GetService<engine::InputSystem>();
  input.QueueKey(engine::KeyCode::A, true);
  world.Step();
  EXPECT_EQ(selection->actors.size(), 2u);
  // A is released in the same frame in which S goes down, so this step can take just one more
  // actor.
  input.QueueKey(engine::KeyCode::A, false);
  input.QueueKey(engine::KeyCode::S, true);
  world.Step();
  EXPECT_EQ(selection->actors.size(), 1u);
  // Takes the last actor, which leaves the queue empty for the check below.
  selection->Select(false);
  world.StepSeconds(4.0f);
  EXPECT_TRUE(Near(Actor(0).position(), {3, 0, 0}));
  EXPECT_TRUE(Near(Actor(1).position(), {-2, 0, 0}));
  EXPECT_TRUE(Near(Actor(2).position(), {-2, 0, 0}));

  // Drops earlier messages so that the count covers this one call.
  world.ClearLogs();
  selection->Select(true);
  EXPECT_EQ(world.CountLogs("Select with an empty actor queue"), 1);
}

TEST_F(ActorQueueTest, ANewMoveReplacesAWalkInProgress) {
  actors[0]->Move(selection->selectPoint.Get());
  // Half a second brings the actor to about x 0.5. From there the new target is some 2.5 m away,
  // well within the six seconds; a first walk still running would pull it towards x 3.
  world.Step(10);
  actors[0]->Move(selection->rejectPoint.Get());
  world.StepSeconds(6.0f);
  EXPECT_TRUE(Near(Actor(0).position(), {-2, 0, 0}));
}

// A camera at the origin looking along +z at a character one the "Player"
// layer 5 m away, centred on the 400 x 400 screen.
class CharacterRotatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // On a square 400 by 400 screen the pixel (200, 200) is the centre, which is where the
    // character on the camera's axis appears.
    engine::Screen::SetSize(400, 400);
    input = &world.world().GetService<engine::InputSystem>();
    engine::GameObject& cameraObject = world.Create("Camera");
    cameraObject.SetTag("MainCamera");
    cameraObject.AddComponent<engine::Camera>();
    world.Create("Input").AddComponent<InputHandler>();
    engine::GameObject& character = world.Create("Character");
    // The layer matters: the same character on layer 0 is not picked up by a press.
    character.SetLayer(engine::LayerMask::NameToLayer("Player"));
    character.transform().SetPosition({0, 0, 5});
    character.AddComponent<engine::BoxCollider>();
    this->character = &character.transform();
    rotator = &world.Create("Rotator").AddComponent<ChracterRotator>();
    rotator->rotateSpeed = 0.5f;
    world.Step();
  }
  // The screen size is shared by the whole process, so it is set back for the tests that follow.
  void TearDown() override { engine::Screen::SetSize(540, 960); }

  // Queues one event, 'd' for down, 'm' for move or 'u' for up, and runs one frame, so that the
  // rotator sees the events one by one. Positions are in pixels, and the same pointer ID is used
  // throughout so that the calls form one drag.
  void Pointer(char what, float x, float y) {
    if (what == 'd') input->QueuePointerDown(1, {x, y});
    if (what == 'm') input->QueuePointerMove(1, {x, y});
    if (what == 'u') input->QueuePointerUp(1, {x, y});
    world.Step();
  }

  testing_support::TestWorld world;
  engine::InputSystem* input = nullptr;
  engine::Transform* character = nullptr;
  ChracterRotator* rotator = nullptr;
};

// The turn follows the horizontal change since the last frame. From 200 to 240 is 40 px, or 20
// degrees, giving 340; from 240 to 390 is 150 px, or 75 degrees, giving 265. The 10 px of vertical
// movement add nothing. If the release at x 100 counted, it would turn the character by another
// 145 degrees.
TEST_F(CharacterRotatorTest, DragOnTheCharacterTurnsItUntilRelease) {
  Pointer('d', 200, 200);
  EXPECT_TRUE(rotator->IsSelected());
  EXPECT_EQ(rotator->Selected(), character);
  Pointer('m', 240, 200);
  EXPECT_NEAR(Yaw(*character), 340.0f, 0.01f) << "40 px right at 0.5 degree per pixel turns it left";
  Pointer('m', 390, 210);  // the pointer leaves the character
  EXPECT_NEAR(Yaw(*character), 265.0f, 0.01f);
  Pointer('u', 100, 210);
  EXPECT_FALSE(rotator->IsSelected());
  EXPECT_NEAR(Yaw(*character), 265.0f, 0.01f) << "the release frame turns nothing";
}

// The selection is made at the press: a drag that starts at (10, 10) and later crosses the
// character must leave it unturned.
TEST_F(CharacterRotatorTest, DragOnEmptySpaceOrAnotherLayerSelectsNothing) {
  Pointer('d', 10, 10);
  EXPECT_FALSE(rotator->IsSelected());
  Pointer('m', 200, 200);
  Pointer('m', 260, 200);
  Pointer('u', 260, 200);
  EXPECT_NEAR(Yaw(*character), 0.0f, 0.01f);

  // Repeats the press that works in the test above, with the layer as the one difference.
  character->gameObject().SetLayer(0);
  Pointer('d', 200, 200);
  EXPECT_FALSE(rotator->IsSelected());
}

class ClapperTest : public audition_test::AuditionTest {};

TEST_F(ClapperTest, AnimatorStartsAtTheFirstGameplayStartOnly) {
  CreateGame();
  engine::GameObject& prop = world.Create("Clapperboard");
  // Built while inactive, so the animator is already disabled and the Clapper present when the
  // object starts up.
  prop.SetActive(false);
  engine::Animator& animator = prop.AddComponent<engine::Animator>();
  animator.SetEnabled(false);
  prop.AddComponent<Clapper>();
  prop.SetActive(true);
  world.Step();
  EXPECT_FALSE(animator.enabled());

  controller->StartGameplay();
  EXPECT_TRUE(animator.enabled());
  // Disabled again by hand, so that a second reaction to StartGameplay would be visible.
  animator.SetEnabled(false);
  controller->StartGameplay();
  EXPECT_FALSE(animator.enabled()) << "later gameplay starts leave it alone";
}

TEST_F(ClapperTest, MissingAnimatorIsReported) {
  CreateGame();
  world.Create("Clapperboard").AddComponent<Clapper>();
  // Lets the component start up first; clearing the logs afterwards leaves just the message caused
  // by StartGameplay.
  world.Step();
  world.ClearLogs();
  controller->StartGameplay();
  EXPECT_EQ(world.CountLogs("no Animator on its object"), 1);
}

TEST(IdleControllerTest, EachEntryPicksASeededVariationInRange) {
  testing_support::TestWorld world;
  auto controller = std::make_shared<engine::AnimatorController>("Actor");
  controller->AddFloat("IdleBlend");
  controller->AddLayer("Base").AddState("Idle").AddBehaviour<IdleController>();
  engine::Animator& animator = world.Create("Actor").AddComponent<engine::Animator>();
  animator.SetController(controller);

  // Draws the two expected values from a known seed, then sets the same seed again, so the
  // behaviour's own draws must repeat them in order. Another draw from this generator before the
  // checks would shift the sequence.
  engine::Random::InitState(7);
  const float first = engine::Random::Range(0.0f, 2.0f);
  const float second = engine::Random::Range(0.0f, 2.0f);
  engine::Random::InitState(7);

  world.Step();  // enters Idle
  EXPECT_EQ(IdleController::IdleBlend, engine::Animator::StringToHash("IdleBlend"));
  EXPECT_FLOAT_EQ(animator.GetFloat(IdleController::IdleBlend), first);
  world.Step(3);
  EXPECT_FLOAT_EQ(animator.GetFloat("IdleBlend"), first) << "staying in the state picks nothing new";
  // Playing the current state again counts as a new entry, so the second value of the sequence is
  // due.
  animator.Play("Idle");
  world.Step();
  EXPECT_FLOAT_EQ(animator.GetFloat("IdleBlend"), second);
  EXPECT_GE(second, 0.0f);
  EXPECT_LE(second, 2.0f);
}

}  // namespace
