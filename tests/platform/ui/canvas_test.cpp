/*
 * Checks how canvases scale and place themselves, how screen points map into their rectangles, and
 * in which order root canvases are listed. The layout tests build a canvas with rectangles, change
 * settings or the screen size, and step the world so the new layout can be read back. Overlay
 * canvases are measured directly in pixels, a camera canvas through the camera's own projection.
 */
#include <gtest/gtest.h>

#include "platform/core/application.h"
#include "platform/core/game_object.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_system.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/rect_transform_utility.h"
#include "tests/platform/ui/ui_test_support.h"
#include "tests/support/test_world.h"

namespace {

using engine::Canvas;
using engine::GameObject;
using engine::RectTransform;
using engine::Screen;
using engine::Vector2;
using engine::Vector3;

class CanvasTest : public testing::Test {
 protected:
  // The screen size is global and outlives a test; the scale cases, for one, end at 1440 x 2560.
  void TearDown() override { Screen::SetSize(540, 960); }
  testing_support::TestWorld tw;
};

// The expected scale is (width / 1080) to the power 1 - match, times (height / 1920) to the power
// match. Match 0 uses the width alone, 1 the height alone, and 0.5 the square root of the product:
// 1440 x 2560 gives 1.3333 on both axes and so 1.3333 in all.
struct ScaleCase {
  int width, height;
  float match;
  float scale;  // expected pixels per canvas unit
};

TEST_F(CanvasTest, ScalesFromTheReferenceResolutionAtTwoWindowSizes) {
  // A stretched panel and a fixed-size button anchored to the top: the
  // panel always covers the canvas, the button keeps its canvas size and so
  // scales with the window.
  Canvas& canvas = ui_testing::MakeCanvas(540, 960);
  auto& root = *canvas.rectTransform();
  RectTransform& panel = ui_testing::MakeRect(root, "Panel", {0, 0});
  panel.SetAnchors({0, 0}, {1, 1});
  RectTransform& button = ui_testing::MakeRect(root, "Button", {300, 100});
  button.SetAnchors({0.5f, 1}, {0.5f, 1});
  // With the pivot on the top edge, -50 is the gap between the canvas top and the button's top
  // edge. With a centred pivot the 100 unit high button would touch the canvas top instead.
  button.SetPivot({0.5f, 1});
  button.SetAnchoredPosition({0, -50});

  const ScaleCase cases[] = {
      {540, 960, 0, 0.5f},    // same aspect: half size
      {1080, 2340, 0, 1.0f},  // taller phone, matched by width
      {1080, 2340, 1, 2340 / 1920.0f},
      {1440, 2560, 0.5f, std::sqrt((1440 / 1080.0f) * (2560 / 1920.0f))},
  };
  for (const ScaleCase& c : cases) {
    canvas.matchWidthOrHeight = c.match;
    Screen::SetSize(c.width, c.height);
    tw.Step();
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " match " + std::to_string(c.match));
    EXPECT_NEAR(canvas.scaleFactor(), c.scale, 1e-4f);
    // The root rectangle is in canvas units, so it shrinks as the scale grows: 1080 pixels at
    // scale 1.21875 are about 886 units.
    EXPECT_NEAR(root.rect().width * c.scale, c.width, 1e-2f);
    EXPECT_NEAR(root.rect().height * c.scale, c.height, 1e-2f);
    // World space of an overlay canvas is screen pixels.
    Vector3 corners[4];
    // Corner 0 is bottom left, 1 top left and 2 top right.
    panel.GetWorldCorners(corners);
    EXPECT_NEAR(corners[0].x, 0, 1e-2f);
    EXPECT_NEAR(corners[0].y, 0, 1e-2f);
    EXPECT_NEAR(corners[2].x, c.width, 1e-2f);
    EXPECT_NEAR(corners[2].y, c.height, 1e-2f);
    button.GetWorldCorners(corners);
    EXPECT_NEAR(corners[2].x - corners[0].x, 300 * c.scale, 1e-2f);
    // For 540 x 960 the top edge lies at 960 - 50 * 0.5 = 935.
    EXPECT_NEAR(corners[1].y, c.height - 50 * c.scale, 1e-2f);
  }
}

TEST_F(CanvasTest, ScreenPointsMapToOverlayRectanglesWithoutACamera) {
  Canvas& canvas = ui_testing::MakeCanvas(540, 960);
  RectTransform& box = ui_testing::MakeRect(*canvas.rectTransform(), "Box", {200, 100}, {100, 0});
  tw.Step();
  // Box centre: canvas centre (270, 480) + 100 units x 0.5 pixels.
  Vector2 local{99, 99};
  // The point starts at (99, 99), so a call that returned true without writing it would fail the
  // checks for 0.
  ASSERT_TRUE(engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(box, {320, 480}, nullptr, local));
  EXPECT_NEAR(local.x, 0, 1e-3f);
  EXPECT_NEAR(local.y, 0, 1e-3f);
  // 50 pixels right and 25 up, at 0.5 pixels per unit, is (100, 50): the top right corner of the
  // 200 x 100 box.
  ASSERT_TRUE(engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(box, {370, 505}, nullptr, local));
  EXPECT_NEAR(local.x, 100, 1e-3f);
  EXPECT_NEAR(local.y, 50, 1e-3f);
  EXPECT_TRUE(engine::RectTransformUtility::RectangleContainsScreenPoint(box, {370, 505}, nullptr));
  // The corner itself counts as inside; one pixel further right is 102 units from the centre and
  // outside.
  EXPECT_FALSE(engine::RectTransformUtility::RectangleContainsScreenPoint(box, {371, 505}, nullptr));
  // An edge-on rectangle cannot be hit.
  box.SetLocalEulerAngles({0, 90, 0});
  EXPECT_FALSE(engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(box, {320, 480}, nullptr, local));
}

TEST_F(CanvasTest, CameraCanvasFillsTheCameraViewAtItsPlaneDistance) {
  Screen::SetSize(540, 960);
  GameObject& camGo = tw.Create("Camera");
  auto& camera = camGo.AddComponent<engine::Camera>();
  camera.fieldOfView = 60;
  // A moved and turned camera shows that the canvas follows both position and rotation.
  camGo.transform().SetPosition({1, 2, -3});
  camGo.transform().SetEulerAngles({0, 30, 0});
  GameObject& canvasGo = tw.Create("Canvas");
  auto& canvas = canvasGo.AddComponent<Canvas>();
  canvas.renderMode = engine::RenderMode::ScreenSpaceCamera;
  canvas.worldCamera = &camera;
  canvas.planeDistance = 10;
  RectTransform& box = ui_testing::MakeRect(*canvas.rectTransform(), "Box", {200, 200}, {300, -400});
  tw.Step();

  EXPECT_EQ(canvas.eventCamera(), &camera);
  const Vector3 toCanvas = canvas.transform().position() - camGo.transform().position();
  // The dot product measures depth along the view direction, which is what the plane distance
  // sets.
  EXPECT_NEAR(glm::dot(toCanvas, camGo.transform().forward()), 10, 1e-3f);
  // Each corner of the canvas lands on the corner of the screen.
  Vector3 corners[4];
  canvas.rectTransform()->GetWorldCorners(corners);
  const Vector3 bottomLeft = camera.WorldToScreenPoint(corners[0]);
  const Vector3 topRight = camera.WorldToScreenPoint(corners[2]);
  EXPECT_NEAR(bottomLeft.x, 0, 0.05f);
  EXPECT_NEAR(bottomLeft.y, 0, 0.05f);
  EXPECT_NEAR(topRight.x, 540, 0.05f);
  EXPECT_NEAR(topRight.y, 960, 0.05f);
  // And screen points come back as the box's local points.
  const Vector2 screen(270 + 300 * 0.5f + 20, 480 - 400 * 0.5f - 10);
  Vector2 local;
  ASSERT_TRUE(engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(box, screen, &camera, local));
  EXPECT_NEAR(local.x, 40, 0.01f);
  EXPECT_NEAR(local.y, -20, 0.01f);
  // A camera canvas without a live camera behaves as an overlay.
  camera.SetEnabled(false);
  // No step runs in between, so the answer has to follow the camera's state at the time of the
  // call.
  EXPECT_EQ(canvas.eventCamera(), nullptr);
}

TEST_F(CanvasTest, CanvasesAreListedWhileEnabledAndDrawnInSortingOrder) {
  Canvas& a = ui_testing::MakeCanvas(540, 960, "A");
  Canvas& b = ui_testing::MakeCanvas(540, 960, "B");
  GameObject& nested = GameObject::Create("Nested", &a.transform());
  auto& inner = nested.AddComponent<Canvas>();
  // A was made first but gets the higher order, so creation order alone would give the wrong list
  // below.
  a.sortingOrder = 5;
  EXPECT_EQ(Canvas::allCanvases().size(), 3u);
  EXPECT_FALSE(inner.isRootCanvas());
  EXPECT_EQ(inner.rootCanvas(), &a);
  std::vector<Canvas*> roots;
  // The nested canvas counts among all canvases but is left out here, as it belongs to root A.
  engine::CanvasSystem::Instance()->SortedRoots(roots, false);
  ASSERT_EQ(roots.size(), 2u);
  EXPECT_EQ(roots[0], &b);
  EXPECT_EQ(roots[1], &a);
  b.SetEnabled(false);
  // Disabling takes a canvas off the list at once, without a step.
  EXPECT_EQ(Canvas::allCanvases().size(), 2u);
}

}  // namespace
