/*
 * Drives a static input facade with queued pointer and key events and checks the touch states,
 * swipes, joystick, axes, UI test and camera raycasts it reports. Tests queue an event and step
 * the world one frame; the handler component samples the input in that frame, and the test then
 * reads the result through static methods. Since that state is shared by the whole process, the
 * fixture sets screen size, density and camera before each test and restores or clears them
 * afterwards. The handler takes its settings, the screen density and the main camera when it
 * registers, so these must be in place before it is added.
 */
#include "libs/generic_utilities/input_handler.h"

#include <gtest/gtest.h>

#include <ostream>

#include <functional>
#include <vector>

#include "platform/core/application.h"
#include "platform/core/game_object.h"
#include "platform/input/input_system.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/layer_mask.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_image.h"
#include "tests/support/test_world.h"

namespace {

using engine::Vector2;
using engine::Vector3;
using Quorvel::Utility::GenericUtilities::InputHandler;
using Quorvel::Utility::GenericUtilities::SwipeDirection;
using DistanceType = InputHandler::DistanceType;

// Runs test code in its Update before the input handler samples.
class EarlyProbe : public engine::Component {
 public:
  // Lower values run earlier in the frame.
  static constexpr int kExecutionOrder = -2000;
  std::function<void()> onUpdate;
  void Update() override {
    // Calling an empty std::function would throw, and the component can be updated before a test
    // has set one.
    if (onUpdate) onUpdate();
  }
};

constexpr float kDpi = 100.0f;
constexpr float kFrame = 0.125f;  // seconds; exact in binary, so drag times are exact too

class InputHandlerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must come before a handler is added, because the handler reads the density when it registers
    // and does not follow later changes.
    engine::Screen::SetDpi(kDpi);
    engine::Screen::SetSize(400, 400);
    InputHandler::SetGameCamera(nullptr);
    input = &world.world().GetService<engine::InputSystem>();
  }
  // These settings are static and outlive the fixture's world, so without this a later test would
  // start with the camera, the query or the screen of this one.
  void TearDown() override {
    InputHandler::SetPointerOverUIQuery(nullptr);
    InputHandler::SetGameCamera(nullptr);
    engine::Screen::SetDpi(engine::Screen::kDefaultDpi);
    engine::Screen::SetSize(540, 960);
  }

  // Adds a handler with the given settings and runs one frame, so the caller gets it registered
  // and ready to sample.
  InputHandler& AddHandler(DistanceType distanceType = DistanceType::Pixels, bool floating = true) {
    engine::GameObject& object = world.Create("Input");
    // The object stays inactive while the settings are filled in, so the component wakes up with
    // its final values and not with the defaults.
    object.SetActive(false);
    InputHandler& handler = object.AddComponent<InputHandler>();
    handler.distanceType = distanceType;
    handler.isFloatingJoystickCenterPoint = floating;
    object.SetActive(true);
    world.Step();
    return handler;
  }

  // The event is only queued here; the step makes the handler sample it. Each call to Down, Move
  // or Up therefore takes exactly one frame, which the drag times in the tests count on.
  void Down(Vector2 p) {
    input->QueuePointerDown(1, p);
    world.Step();
  }
  void Move(Vector2 p) {
    input->QueuePointerMove(1, p);
    world.Step();
  }
  void Up(Vector2 p) {
    input->QueuePointerUp(1, p);
    world.Step();
  }

  testing_support::TestWorld world{kFrame};
  engine::InputSystem* input = nullptr;
};

TEST_F(InputHandlerTest, TouchStatesAndMovementFollowTheFirstFinger) {
  AddHandler();
  EXPECT_FALSE(InputHandler::GetMouseButton());
  EXPECT_EQ(InputHandler::GetMousePosition(), Vector3(0.0f));

  Down({100, 50});
  EXPECT_TRUE(InputHandler::GetMouseButtonDown());
  EXPECT_TRUE(InputHandler::GetMouseButton());
  EXPECT_FALSE(InputHandler::GetMouseButtonUp());
  // The frame of the touch has no earlier position to compare with, so the delta is zero rather
  // than the distance from the origin.
  EXPECT_EQ(InputHandler::DeltaMousePosition(), Vector2(0.0f));
  EXPECT_EQ(InputHandler::GetMousePosition(), Vector3(100, 50, 0));

  Move({130, 40});
  EXPECT_FALSE(InputHandler::GetMouseButtonDown());
  EXPECT_TRUE(InputHandler::GetMouseButton());
  // (130, 40) minus (100, 50); in inches the same delta is divided by the 100 dpi of the fixture.
  EXPECT_EQ(InputHandler::DeltaMousePosition(), Vector2(30, -10));
  EXPECT_EQ(InputHandler::DeltaMouseInchesPosition(), Vector2(0.3f, -0.1f));

  // A second finger changes nothing.
  input->QueuePointerDown(2, {300, 300});
  world.Step();
  EXPECT_EQ(InputHandler::DeltaMousePosition(), Vector2(0.0f));
  EXPECT_EQ(InputHandler::GetMousePosition(), Vector3(130, 40, 0));

  Up({150, 40});
  EXPECT_TRUE(InputHandler::GetMouseButtonUp());
  EXPECT_FALSE(InputHandler::GetMouseButton());
  // The delta of the release frame is measured from the last frame, 150 - 130 = 20, while the drag
  // vector runs from the touch-down point, 150 - 100 = 50.
  EXPECT_EQ(InputHandler::DeltaMousePosition(), Vector2(20, 0));
  EXPECT_EQ(InputHandler::DragVector(), Vector2(50, -10));
  // The move, the frame with the second finger and the release make three frames, 0.375 s.
  EXPECT_FLOAT_EQ(InputHandler::DragMovementTime(), 3 * kFrame);

  input->QueuePointerUp(2, {300, 300});
  // With both fingers lifted, the states fall back to what they were before the first touch,
  // including a position of zero.
  world.Step(2);
  EXPECT_FALSE(InputHandler::GetMouseButtonUp());
  EXPECT_EQ(InputHandler::DeltaMousePosition(), Vector2(0.0f));
  EXPECT_EQ(InputHandler::GetMousePosition(), Vector3(0.0f));
}

struct SwipeCase {
  const char* name;
  DistanceType distanceType;
  Vector2 drag;  // pixels, from touch-down to release two frames (0.25 s) later
  SwipeDirection expected;
};

void PrintTo(const SwipeCase& c, std::ostream* os) { *os << c.name; }

class SwipeTest : public InputHandlerTest, public ::testing::WithParamInterface<SwipeCase> {};

// Thresholds: 800 px/s, or 3 in/s at 100 dpi = 300 px/s; 0.25 s of drag.
INSTANTIATE_TEST_SUITE_P(
    Releases, SwipeTest,
    ::testing::Values(SwipeCase{"PixelsExactlyAtThreshold", DistanceType::Pixels, {200, 0}, SwipeDirection::None},
                      SwipeCase{"PixelsJustAbove", DistanceType::Pixels, {201, 0}, SwipeDirection::Right},
                      SwipeCase{"PixelsLeft", DistanceType::Pixels, {-250, 30}, SwipeDirection::Left},
                      SwipeCase{"InchesExactlyAtThreshold", DistanceType::Inches, {0, -75}, SwipeDirection::None},
                      SwipeCase{"InchesJustAbove", DistanceType::Inches, {0, -76}, SwipeDirection::Down},
                      SwipeCase{"InchesWouldBeBelowPixelThreshold", DistanceType::Inches, {100, 0},
                                SwipeDirection::Right},
                      SwipeCase{"DiagonalUpIsVertical", DistanceType::Pixels, {300, 300}, SwipeDirection::Up},
                      SwipeCase{"DiagonalDownIsVertical", DistanceType::Pixels, {-300, -300}, SwipeDirection::Down}),
    [](const auto& info) { return std::string(info.param.name); });

// The speed must lie above the threshold, not on it: 200 px in 0.25 s is exactly 800 px/s and
// gives no swipe, while 201 px gives 804. In inch mode 76 px gives 304 px/s against 300, and 100
// px gives 400, which pixel mode would reject. When both axes are equally long, the vertical one
// wins.
TEST_P(SwipeTest, MeanVelocityOfTheWholeDragDecides) {
  const SwipeCase& c = GetParam();
  AddHandler(c.distanceType);
  const Vector2 start{200, 200};
  Down(start);
  // Most of the drag happens in the first frame; the release frame barely
  // moves, so only the mean velocity of the whole drag can reach a threshold.
  Move(start + c.drag * 0.98f);
  // No direction is reported during the drag, however fast it is; the decision falls on the
  // release frame.
  EXPECT_EQ(InputHandler::SwipeDirection(), SwipeDirection::None);
  Up(start + c.drag);
  EXPECT_EQ(InputHandler::SwipeDirection(), c.expected);
  world.Step();
  EXPECT_EQ(InputHandler::SwipeDirection(), SwipeDirection::None) << "a swipe lasts one frame";
}

struct DeadZoneCase {
  const char* name;
  float knob;  // pixels right of the centre
  Vector2 expected;
};

void PrintTo(const DeadZoneCase& c, std::ostream* os) { *os << c.name; }

class JoystickDeadZoneTest : public InputHandlerTest, public ::testing::WithParamInterface<DeadZoneCase> {};

// Pixel mode: dead zone 10, radius 250.
INSTANTIATE_TEST_SUITE_P(Knobs, JoystickDeadZoneTest,
                         ::testing::Values(DeadZoneCase{"OnTheDeadZoneRadius", 10, {0, 0}},
                                           DeadZoneCase{"JustOutsideTheDeadZone", 10.5f, {10.5f / 250, 0}},
                                           DeadZoneCase{"HalfWay", 125, {0.5f, 0}},
                                           DeadZoneCase{"OnTheRim", 250, {1, 0}},
                                           DeadZoneCase{"BeyondTheRim", 400, {1, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The joystick centre is fixed where the finger lands, so the knob value is also the distance from
// the centre. The output does not restart from zero at the edge of the dead zone: at 10.5 px it is
// 10.5 / 250 = 0.042. At 125 px it is 0.5, and at 400 px it is held at 1.
TEST_P(JoystickDeadZoneTest, InputIsTheKnobOverTheRadiusOutsideTheDeadZone) {
  AddHandler(DistanceType::Pixels, false);
  Down({100, 100});
  EXPECT_TRUE(InputHandler::IsActiveJoystick());
  EXPECT_EQ(InputHandler::GetJoystickInput(), Vector2(0.0f));
  Move({100 + GetParam().knob, 100});
  const Vector2 input = InputHandler::GetJoystickInput();
  EXPECT_NEAR(input.x, GetParam().expected.x, 1e-6f);
  EXPECT_NEAR(input.y, GetParam().expected.y, 1e-6f);
  // Whatever the knob distance, the length of the input must not exceed 1.
  EXPECT_LE(glm::length(input), 1.0f);
}

TEST_F(InputHandlerTest, InchModeScalesTheJoystickByTheScreenDensity) {
  AddHandler(DistanceType::Inches, false);  // dead zone 0.05 in = 5 px, radius 0.5 in = 50 px
  Down({100, 100});
  Move({100, 105});
  EXPECT_EQ(InputHandler::GetJoystickInput(), Vector2(0.0f));
  // 25 px from the centre over a radius of 50 px gives 0.5.
  Move({100, 125});
  EXPECT_NEAR(InputHandler::GetJoystickInput().y, 0.5f, 1e-6f);
  // The finger is 200 px above the centre, but the knob stops at 100 + 50 = 150.
  Move({100, 300});
  EXPECT_NEAR(InputHandler::JoystickPosition().y, 150.0f, 1e-4f) << "the knob stays on the 50 px rim";
}

// The finger ends 600 px from where it landed, 350 more than the radius of 250, so the centre
// moves along to 650 - 250 = 400 and the input stays at full deflection.
TEST_F(InputHandlerTest, FloatingCentreIsDraggedBehindTheFinger) {
  AddHandler(DistanceType::Pixels, true);
  Down({50, 200});
  Move({650, 200});
  EXPECT_NEAR(InputHandler::JoystickCenter().x, 400.0f, 1e-3f);
  EXPECT_EQ(InputHandler::JoystickPosition(), Vector2(650, 200)) << "the knob is under the finger";
  EXPECT_NEAR(InputHandler::GetJoystickInput().x, 1.0f, 1e-6f);
  // Measured from the original centre at 50 this would still be full deflection; measured from the
  // dragged one it is 5 px, inside the dead zone of 10.
  Move({405, 200});
  EXPECT_EQ(InputHandler::GetJoystickInput(), Vector2(0.0f)) << "5 px from the dragged centre: dead zone";
}

// The same finger path as in the floating test, with the opposite outcome: the centre stays at 50,
// the knob stops at 50 + 250 = 300, and at 405 the finger is still 355 px away, so the input
// remains 1.
TEST_F(InputHandlerTest, FixedCentreKeepsTheKnobOnTheRim) {
  AddHandler(DistanceType::Pixels, false);
  Down({50, 200});
  Move({650, 200});
  EXPECT_EQ(InputHandler::JoystickCenter(), Vector2(50, 200));
  EXPECT_NEAR(InputHandler::JoystickPosition().x, 300.0f, 1e-3f);
  Move({405, 200});
  EXPECT_NEAR(InputHandler::GetJoystickInput().x, 1.0f, 1e-6f);
}

// After the release the input is zero, but the centre can still be read until the next touch
// replaces it.
TEST_F(InputHandlerTest, JoystickTurnsOffOnReleaseAndKeepsItsLastPlace) {
  AddHandler(DistanceType::Pixels, false);
  Down({100, 100});
  Move({100, 200});
  Up({100, 200});
  EXPECT_FALSE(InputHandler::IsActiveJoystick());
  EXPECT_EQ(InputHandler::GetJoystickInput(), Vector2(0.0f));
  EXPECT_EQ(InputHandler::JoystickCenter(), Vector2(100, 100));
  // A new gesture starts a new centre where the finger lands.
  Down({300, 300});
  EXPECT_EQ(InputHandler::JoystickCenter(), Vector2(300, 300));
}

// D adds 1 to the joystick's 0.5, and the sum of 1.5 is clamped to 1. S gives -1 + 0.5 = -0.5. The
// 3D form puts the vertical axis into z and leaves y at zero.
TEST_F(InputHandlerTest, AxesAddKeyboardAndJoystickAndClamp) {
  AddHandler(DistanceType::Pixels, false);
  input->QueueKey(engine::KeyCode::D, true);
  input->QueueKey(engine::KeyCode::S, true);
  Down({100, 100});
  // 125 px from the centre on both axes, over the radius of 250.
  Move({225, 225});  // joystick (0.5, 0.5)
  EXPECT_FLOAT_EQ(InputHandler::GetHorizontal(), 1.0f);
  EXPECT_FLOAT_EQ(InputHandler::GetVertical(), -0.5f);
  EXPECT_EQ(InputHandler::Get3DInput(), Vector3(1.0f, 0.0f, -0.5f));
}

// The second handler is given a different density and distance type, so any setting of it that
// took effect would show in the values checked below.
TEST_F(InputHandlerTest, SecondHandlerRemovesItselfAndChangesNothing) {
  InputHandler& first = AddHandler(DistanceType::Pixels, false);
  engine::GameObject& cameraObject = world.Create("LevelCamera");
  engine::Camera& levelCamera = cameraObject.AddComponent<engine::Camera>();
  InputHandler::SetGameCamera(&levelCamera);
  Down({100, 100});
  Move({200, 100});
  const Vector2 center = InputHandler::JoystickCenter();

  // Changed before the second handler appears: had that one registered, the density would read
  // 300.
  engine::Screen::SetDpi(300);
  engine::GameObject& secondObject = world.Create("SecondInput");
  InputHandler& second = secondObject.AddComponent<InputHandler>();
  second.distanceType = DistanceType::Inches;
  // The surplus component is gone after this frame. No pointer event is queued, so the joystick
  // must keep its state from the last move.
  world.Step();  // the finger stays where it is

  EXPECT_EQ(InputHandler::Instance(), &first);
  EXPECT_EQ(secondObject.GetComponent<InputHandler>(), nullptr) << "the component is gone";
  EXPECT_FALSE(secondObject.IsMarkedForDestroy()) << "its object stays";
  EXPECT_EQ(InputHandler::GameCamera(), &levelCamera);
  EXPECT_FLOAT_EQ(InputHandler::ScreenDPI(), kDpi);
  EXPECT_TRUE(InputHandler::IsActiveJoystick());
  EXPECT_EQ(InputHandler::JoystickCenter(), center);
  // 100 px over the first handler's pixel radius of 250. The inch settings of the second one would
  // have put the knob on the rim and given 1.
  EXPECT_NEAR(InputHandler::GetJoystickInput().x, 100.0f / 250.0f, 1e-6f) << "the first handler's settings";

  // Once the first one is destroyed, a new component registers.
  engine::Destroy(first.gameObject());
  // Destroy works at the end of the frame, and Instance is cleared only then; before that a
  // further handler would still count as surplus.
  world.Step();
  EXPECT_EQ(InputHandler::Instance(), nullptr);
  // Registration happens while the component is added, so the checks below need no step.
  InputHandler& third = world.Create("ThirdInput").AddComponent<InputHandler>();
  EXPECT_EQ(InputHandler::Instance(), &third);
  EXPECT_FLOAT_EQ(InputHandler::ScreenDPI(), 300.0f);
  EXPECT_FALSE(InputHandler::IsActiveJoystick()) << "registration turns the joystick off";
}

// Mind the meaning of the result: true says that a finger is down and not on the UI, false that
// there is no finger or that the UI has it.
TEST_F(InputHandlerTest, PointerOverGameObjectAsksTheUI) {
  AddHandler();
  EXPECT_FALSE(InputHandler::IsPointerOverGameObject()) << "no finger";
  Down({100, 100});
  EXPECT_TRUE(InputHandler::IsPointerOverGameObject()) << "no UI: the touch is on the game world";
  std::vector<int> askedFor;
  InputHandler::SetPointerOverUIQuery([&](int fingerId) {
    askedFor.push_back(fingerId);
    return true;
  });
  EXPECT_FALSE(InputHandler::IsPointerOverGameObject());
  // The query is asked once and gets finger 0, although the pointer was queued with id 1: it works
  // with the handler's own finger numbers.
  EXPECT_EQ(askedFor, std::vector<int>{0});
}

TEST_F(InputHandlerTest, WithoutAQueryTheEventSystemAnswers) {
  AddHandler();
  // A 100 x 100 image in the middle of the 400 x 400 screen takes raycasts.
  engine::GameObject& canvasObject = world.Create("Canvas");
  auto& canvas = canvasObject.AddComponent<engine::Canvas>();
  engine::GameObject& button = engine::GameObject::Create("Button", canvas.rectTransform());
  // Centred on (200, 200), the image covers 150 to 250 on both axes, so the first touch below hits
  // it and the one at (20, 20) misses.
  button.AddComponent<engine::RectTransform>().SetSizeDelta({100, 100});
  button.AddComponent<engine::UIImage>();
  world.Step();
  // Makes sure that an event system is there to answer, so the results below come from it and not
  // from the case without UI.
  ASSERT_NE(engine::EventSystem::current(), nullptr);

  Down({200, 200});
  EXPECT_FALSE(InputHandler::IsPointerOverGameObject()) << "the finger is on the image";
  Up({200, 200});
  Down({20, 20});
  EXPECT_TRUE(InputHandler::IsPointerOverGameObject()) << "the finger is beside it, on the game world";
}

// A camera at the origin looking along +z at a wide wall of colliders.
class InputHandlerRayTest : public InputHandlerTest {
 protected:
  // The base set-up comes first because it clears the game camera. The camera is created and
  // tagged before AddHandler, since the handler picks up the main camera when it registers.
  void SetUp() override {
    InputHandlerTest::SetUp();
    engine::GameObject& cameraObject = world.Create("Camera");
    cameraObject.SetTag("MainCamera");
    camera = &cameraObject.AddComponent<engine::Camera>();
    engine::GameObject& wallObject = world.Create("Wall");
    wallObject.transform().SetPosition({0, 0, 10});
    wall = &wallObject.AddComponent<engine::BoxCollider>();
    // One unit thick around z = 10, so the side facing the camera lies at z = 9.5, where the rays
    // are expected to hit.
    wall->size = {100, 100, 1};
    AddHandler();
  }

  engine::Camera* camera = nullptr;
  engine::BoxCollider* wall = nullptr;
};

TEST_F(InputHandlerRayTest, RegistrationTakesTheMainCamera) { EXPECT_EQ(InputHandler::GameCamera(), camera); }

TEST_F(InputHandlerRayTest, RaycastsNeedATouchEvenWhereTheCornerWouldHit) {
  engine::RaycastHit hit;
  // Set to a wrong value in advance, to show that a failed raycast clears the record instead of
  // leaving old data in it.
  hit.distance = 5;
  // Without a touch the position reads (0, 0). A ray through that corner does hit the wall, so the
  // failures below come from the missing touch and not from a miss.
  ASSERT_TRUE(engine::Physics::Raycast(camera->ScreenPointToRay({0, 0, 0}), 100.0f)) << "the corner ray hits";
  EXPECT_FALSE(InputHandler::RaycastWithMousePosition(hit, 100.0f));
  EXPECT_FALSE(hit.collider);
  EXPECT_EQ(hit.distance, 0.0f) << "the hit record is cleared";
  EXPECT_FALSE(InputHandler::RaycastWithMousePosition(100.0f, engine::Physics::AllLayers));
  EXPECT_FALSE(InputHandler::RaycastWithMousePosition(hit, 100.0f, *wall));

  Down({200, 200});
  EXPECT_TRUE(InputHandler::RaycastWithMousePosition(hit, 100.0f));
  EXPECT_EQ(hit.collider.Get(), wall);
  EXPECT_NEAR(hit.point.z, 9.5f, 1e-3f);
  // The wall begins 9.5 units away, beyond the limit of 5.
  EXPECT_FALSE(InputHandler::RaycastWithMousePosition(hit, 5.0f)) << "too short";
  EXPECT_FALSE(InputHandler::RaycastWithMousePosition(hit, 100.0f, 1 << 8)) << "another layer";
  EXPECT_TRUE(InputHandler::RaycastWithMousePosition(hit, 100.0f, *wall));

  // A missing camera is reported as no hit, even though the finger is still down.
  InputHandler::SetGameCamera(nullptr);
  EXPECT_FALSE(InputHandler::RaycastWithMousePosition(hit, 100.0f)) << "no camera, no ray";
}

// The offset is converted to pixels before the ray is built: 0.5 in at 100 dpi moves the screen
// point from 200 to 250.
TEST_F(InputHandlerRayTest, OffsetIsInInches) {
  Down({200, 200});
  const engine::Ray centre = InputHandler::RayForRaycastWithMousePosition();
  const engine::Ray shifted = InputHandler::RayForRaycastWithMousePosition({0.5f, 0, 0});
  const engine::Ray expected = camera->ScreenPointToRay({250, 200, 0});  // 0.5 in at 100 dpi
  EXPECT_NEAR(glm::length(shifted.direction - expected.direction), 0.0f, 1e-5f);
  EXPECT_GT(shifted.direction.x, centre.direction.x);
}

TEST_F(InputHandlerRayTest, WorldDragKeepsItsLastDisplacementOffTheTarget) {
  engine::RaycastHit hit;
  // Starts off as nonzero, so the check below proves that a call without a touch resets it.
  Vector3 delta{9.0f};
  EXPECT_FALSE(InputHandler::DeltaWorldPositionWithRay(delta, hit, 100.0f, *wall));
  EXPECT_EQ(delta, Vector3(0.0f));

  Down({200, 200});
  // The first call of a gesture succeeds with a displacement of zero: it only fixes the point from
  // which the drag is measured.
  ASSERT_TRUE(InputHandler::DeltaWorldPositionWithRay(delta, hit, 100.0f, *wall));
  EXPECT_EQ(delta, Vector3(0.0f));
  Move({300, 200});
  ASSERT_TRUE(InputHandler::DeltaWorldPositionWithRay(delta, hit, 100.0f, *wall));
  const Vector3 moved = delta;
  EXPECT_GT(moved.x, 0.5f);
  // Both hits lie on the flat front of the wall, so the displacement has no depth.
  EXPECT_NEAR(moved.z, 0.0f, 1e-4f);

  wall->gameObject().SetActive(false);  // the finger slides off the target
  Move({350, 200});
  // Once a drag has begun on the target, losing it is no failure: the call still returns true and
  // repeats the last displacement until the finger is lifted.
  EXPECT_TRUE(InputHandler::DeltaWorldPositionWithRay(delta, hit, 100.0f, *wall));
  EXPECT_EQ(delta, moved);
  Up({350, 200});
  EXPECT_FALSE(InputHandler::DeltaWorldPositionWithRay(delta, hit, 100.0f, *wall));
  EXPECT_EQ(delta, Vector3(0.0f));
}

TEST_F(InputHandlerRayTest, FrameDragReportsTheStepSinceTheLastCall) {
  engine::RaycastHit hit;
  Vector3 delta{0.0f};
  Down({200, 200});
  // Here the first call of a gesture returns false, because there is no earlier hit to take a step
  // from; it only records the current one.
  EXPECT_FALSE(InputHandler::DeltaWorldPositionWithRayForFrame(delta, hit, 100.0f, engine::Physics::AllLayers));
  Move({250, 200});
  ASSERT_TRUE(InputHandler::DeltaWorldPositionWithRayForFrame(delta, hit, 100.0f, engine::Physics::AllLayers));
  const float first = delta.x;
  EXPECT_GT(first, 0.0f);
  Move({300, 200});
  ASSERT_TRUE(InputHandler::DeltaWorldPositionWithRayForFrame(delta, hit, 100.0f, engine::Physics::AllLayers));
  // The second step is as long as the first, which shows that each call measures from the previous
  // call and not from the start of the drag.
  EXPECT_NEAR(delta.x, first, 1e-3f) << "equal screen steps on a wall facing the camera";
}

TEST_F(InputHandlerRayTest, ScreenDragBeganOnTheTargetRunsUntilRelease) {
  std::vector<Vector3> deltas;
  std::vector<bool> results;
  // The query runs once per frame inside the probe's Update, ahead of the handler's own sampling.
  // That order is why the release frame can still deliver a last delta.
  world.Create("Probe").AddComponent<EarlyProbe>().onUpdate = [&] {
    engine::RaycastHit hit;
    Vector3 delta{0.0f};
    results.push_back(InputHandler::DeltaScreenPositionWithRay(delta, hit, 100.0f, *wall));
    deltas.push_back(delta);
  };
  world.Step();
  // Drops what the warm-up frame recorded, so that index 0 below is the frame of the touch.
  results.clear();
  deltas.clear();
  Down({200, 200});
  Move({230, 210});
  wall->gameObject().SetActive(false);  // leaving the target does not end the gesture
  Move({240, 210});
  Up({250, 210});  // the probe runs before the sampling ends the gesture
  world.Step();
  // One entry per frame: the touch itself reports nothing, the two moves and the release report
  // their steps, and the frame after the release is inactive again.
  EXPECT_EQ(results, (std::vector<bool>{false, true, true, true, false}));
  EXPECT_EQ(deltas[1], Vector3(30, 10, 0));
  EXPECT_EQ(deltas[2], Vector3(10, 0, 0));
  EXPECT_EQ(deltas[3], Vector3(10, 0, 0));
  EXPECT_EQ(deltas[4], Vector3(0, 0, 0));
}

// Whether a screen drag counts is decided where the finger lands. The wall is missing at that
// moment, so the gesture stays inactive although the wall is back, under the finger, before the
// first move.
TEST_F(InputHandlerRayTest, ScreenDragThatBeganOffTheTargetStaysInactive) {
  wall->gameObject().SetActive(false);
  engine::RaycastHit hit;
  Vector3 delta{1.0f};
  Down({200, 200});
  wall->gameObject().SetActive(true);
  Move({250, 200});
  EXPECT_FALSE(InputHandler::DeltaScreenPositionWithRay(delta, hit, 100.0f, *wall));
  EXPECT_EQ(delta, Vector3(0.0f));
}

}  // namespace
