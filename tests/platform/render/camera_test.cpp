/*
 * Checks how a camera maps between screen pixels and world points, and which camera or light
 * counts as the main one. The projection cases run from a table on a 200 x 100 screen: each builds
 * a camera in a fresh world, converts one point both ways and then checks the ray through it.
 * Further tests cover depth behind the camera, parallel orthographic rays and agreement with the
 * matrices used for drawing. The last group follows Camera::main() and Light::main() while objects
 * are tagged, disabled, deactivated and destroyed.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/application.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "tests/support/test_world.h"

namespace {

using engine::Camera;
using engine::Screen;
using engine::Vector3;

// Used for pixels and world units alike. It absorbs rounding from the rotations and the tangent of
// the view angle.
constexpr float kEps = 1e-3f;

void ExpectNear(Vector3 actual, Vector3 expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, kEps) << what;
  EXPECT_NEAR(actual.y, expected.y, kEps) << what;
  EXPECT_NEAR(actual.z, expected.z, kEps) << what;
}

struct CameraSetup {
  Vector3 position{0};
  Vector3 euler{0};
  bool orthographic = false;
  // The full vertical angle in degrees. The narrow_fov case uses 2 * 26.565051: half of it has
  // tangent 0.5, so at depth 10 the view reaches 5 up and, with aspect 2, 10 to the side.
  float fieldOfView = 90;
  // Half the height of the view: 5 with aspect 2 reaches 10 to the side, so the top right corner
  // lies at (10, 5) from the centre at any depth.
  float orthographicSize = 5;
  // Position and size as fractions of the screen: {0.5, 0, 0.5, 1} covers pixels 100 to 200 across
  // and the full height.
  engine::Rect rect{0, 0, 1, 1};
};

// One pair of points that must map onto each other. In moved_camera the camera stands at (1, 2, 3)
// and the depth is 2, so the view reaches 4 to the side and 2 up. Pixel (150, 75) is halfway from
// the centre to the right and top edges, which adds (2, 1, 2) and gives (3, 3, 5).
struct ProjectionCase {
  const char* name;
  CameraSetup camera;
  Vector3 screen;  // pixels (200 x 100 screen), z = metres in front
  Vector3 world;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in failure messages
// instead of raw bytes.
void PrintTo(const ProjectionCase& c, std::ostream* os) { *os << c.name; }

// The TEST_F cases below use this fixture just for the screen size. They have no parameter, so
// they must not call GetParam().
class CameraProjection : public testing::TestWithParam<ProjectionCase> {
 protected:
  void SetUp() override { Screen::SetSize(200, 100); }
  // The screen size is global, so it is set back for the tests that follow.
  void TearDown() override { Screen::SetSize(540, 960); }
};

// The camera belongs to the world, so the reference is valid only as long as `tw` lives.
Camera& MakeCamera(testing_support::TestWorld& tw, const CameraSetup& s) {
  engine::GameObject& go = tw.Create("Camera");
  go.transform().SetPosition(s.position);
  go.transform().SetEulerAngles(s.euler);
  Camera& camera = go.AddComponent<Camera>();
  camera.orthographic = s.orthographic;
  camera.fieldOfView = s.fieldOfView;
  camera.orthographicSize = s.orthographicSize;
  camera.rect = s.rect;
  return camera;
}

TEST_P(CameraProjection, ScreenAndWorldPointsCorrespond) {
  testing_support::TestWorld tw;
  const ProjectionCase& c = GetParam();
  Camera& camera = MakeCamera(tw, c.camera);
  ExpectNear(camera.ScreenToWorldPoint(c.screen), c.world, "screen to world");
  ExpectNear(camera.WorldToScreenPoint(c.world), c.screen, "world to screen");
  // The ray through the point passes through the world point.
  engine::Ray ray = camera.ScreenPointToRay(c.screen);
  EXPECT_NEAR(glm::length(ray.direction), 1.0f, kEps);
  // The ray does not start at the camera position, so the direction is measured from its own
  // origin.
  Vector3 toPoint = c.world - ray.origin;
  ExpectNear(glm::normalize(toPoint), ray.direction, "ray direction");
  // The ray starts on the near plane.
  Vector3 forward = camera.transform().forward();
  // The dot product takes the depth along the view axis. For a corner pixel the straight distance
  // from the camera is longer than nearClipPlane, though the depth is the same.
  EXPECT_NEAR(glm::dot(ray.origin - camera.transform().position(), forward), camera.nearClipPlane, kEps);
}

// Screen 200 x 100 (aspect 2). Perspective fov 90: at distance d the view is
// d high on each side of the centre and 2d wide on each side.
INSTANTIATE_TEST_SUITE_P(
    Table, CameraProjection,
    testing::Values(
        ProjectionCase{"centre", {}, {100, 50, 10}, {0, 0, 10}},
        ProjectionCase{"top_right_corner", {}, {200, 100, 10}, {20, 10, 10}},
        ProjectionCase{"bottom_left_corner", {}, {0, 0, 4}, {-8, -4, 4}},
        ProjectionCase{"moved_camera", {{1, 2, 3}}, {150, 75, 2}, {3, 3, 5}},
        // Turned 90 degrees right: looks along +x, its right is -z.
        ProjectionCase{"yawed_camera", {{0, 0, 0}, {0, 90, 0}}, {200, 50, 5}, {5, 0, -10}},
        // Pitched 90 degrees down: looks along -y, its up is +z.
        ProjectionCase{"pitched_camera", {{0, 10, 0}, {90, 0, 0}}, {100, 100, 10}, {0, 0, 10}},
        ProjectionCase{"orthographic", {{0, 0, -10}, {0, 0, 0}, true, 60, 5}, {200, 100, 3}, {10, 5, -7}},
        ProjectionCase{"orthographic_centre", {{4, 1, 0}, {0, 0, 0}, true, 60, 2}, {100, 50, 1}, {4, 1, 1}},
        // Right half of the screen: 100 x 100 pixels, aspect 1, centred at x = 150.
        ProjectionCase{"camera_rect", {{0, 0, 0}, {0, 0, 0}, false, 90, 5, {0.5f, 0, 0.5f, 1}}, {150, 100, 2}, {0, 2, 2}},
        ProjectionCase{"narrow_fov", {{0, 0, 0}, {0, 0, 0}, false, 2 * 26.565051f}, {200, 50, 10}, {10, 0, 10}}),
    [](const testing::TestParamInfo<ProjectionCase>& info) { return std::string(info.param.name); });

TEST_F(CameraProjection, PointsBehindTheCameraHaveNegativeDepth) {
  testing_support::TestWorld tw;
  Camera& camera = MakeCamera(tw, {});
  // Depth keeps its sign, so a caller can tell a point behind the camera from one in front.
  EXPECT_NEAR(camera.WorldToScreenPoint({0, 0, -3}).z, -3.0f, kEps);
  EXPECT_NEAR(camera.WorldToViewportPoint({0, 0, 7}).z, 7.0f, kEps);
}

TEST_F(CameraProjection, OrthographicRaysAreParallel) {
  testing_support::TestWorld tw;
  Camera& camera = MakeCamera(tw, {{0, 0, 0}, {0, 0, 0}, true});
  engine::Ray a = camera.ScreenPointToRay({0, 0, 0});
  engine::Ray b = camera.ScreenPointToRay({200, 100, 0});
  ExpectNear(a.direction, {0, 0, 1}, "a");
  ExpectNear(b.direction, {0, 0, 1}, "b");
  // With the default size of 5 and aspect 2 the view is 10 high and 20 wide, which is the distance
  // between the rays of opposite corners.
  ExpectNear(b.origin - a.origin, {20, 10, 0}, "origins");
}

TEST_F(CameraProjection, ProjectionMatchesRendererConvention) {
  // The matrices the renderer draws with put a world point where
  // WorldToScreenPoint says it is.
  testing_support::TestWorld tw;
  // Moved and turned about all three axes, so a wrong order of rotations or matrices would not
  // cancel out.
  Camera& camera = MakeCamera(tw, {{1, 2, -3}, {20, 30, 5}, false, 50});
  Vector3 world{2, 1, 4};
  engine::Vector4 clip = camera.projectionMatrix() * camera.worldToCameraMatrix() * engine::Vector4(world, 1);
  Vector3 screen = camera.WorldToScreenPoint(world);
  // After division by w the visible range is -1 to 1. Adding 1 and multiplying by half the screen
  // size, 100 across and 50 up, gives pixels.
  EXPECT_NEAR((clip.x / clip.w + 1) * 100, screen.x, kEps);
  EXPECT_NEAR((clip.y / clip.w + 1) * 50, screen.y, kEps);
  EXPECT_GT(clip.w, 0);  // in front
}

TEST(MainCamera, IsTheFirstEnabledCameraTaggedMainCamera) {
  testing_support::TestWorld tw;
  EXPECT_EQ(Camera::main(), nullptr);
  engine::GameObject& untagged = tw.Create("Untagged");
  untagged.AddComponent<Camera>();
  EXPECT_EQ(Camera::main(), nullptr);

  engine::GameObject& first = tw.Create("First");
  first.SetTag("MainCamera");
  Camera& firstCamera = first.AddComponent<Camera>();
  engine::GameObject& second = tw.Create("Second");
  second.SetTag("MainCamera");
  Camera& secondCamera = second.AddComponent<Camera>();
  EXPECT_EQ(Camera::main(), &firstCamera);
  // The count includes the untagged camera, which can never be the main one.
  EXPECT_EQ(Camera::allCamerasCount(), 3);

  firstCamera.SetEnabled(false);
  EXPECT_EQ(Camera::main(), &secondCamera);
  firstCamera.SetEnabled(true);  // enabled again: now after the second
  EXPECT_EQ(Camera::main(), &secondCamera);

  // Deactivating the object takes its camera out as well, so the first camera is next in line
  // again.
  second.SetActive(false);
  EXPECT_EQ(Camera::main(), &firstCamera);
  engine::DestroyImmediate(first);
  EXPECT_EQ(Camera::main(), nullptr);
  // The first camera is destroyed and the second inactive, so only the untagged one is counted.
  EXPECT_EQ(Camera::allCamerasCount(), 1);
}

TEST(MainCamera, RetaggingTakesEffectAtOnce) {
  testing_support::TestWorld tw;
  engine::GameObject& go = tw.Create("Camera");
  Camera& camera = go.AddComponent<Camera>();
  // The tag is set after the camera was added, so main() must see the current tag and not the one
  // the object had at that time.
  go.SetTag("MainCamera");
  EXPECT_EQ(Camera::main(), &camera);
  go.SetTag("Untagged");
  EXPECT_EQ(Camera::main(), nullptr);
}

TEST(MainLight, IsTheFirstEnabledLight) {
  testing_support::TestWorld tw;
  EXPECT_EQ(engine::Light::main(), nullptr);
  engine::Light& a = tw.Create("A").AddComponent<engine::Light>();
  engine::Light& b = tw.Create("B").AddComponent<engine::Light>();
  EXPECT_EQ(engine::Light::main(), &a);
  engine::Destroy(a.gameObject());
  // Destroy, unlike DestroyImmediate, is not relied on to act at once, so a frame is run before
  // looking again.
  tw.Step();
  EXPECT_EQ(engine::Light::main(), &b);
}

}  // namespace
