// Debug lines on screen: over the scene, only while shown, for as long as
// their duration.

#include <gtest/gtest.h>

#include <string>

#include "platform/core/application.h"
#include "platform/core/game_object.h"
#include "platform/render/camera.h"
#include "platform/render/debug_lines.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_system.h"
#include "platform/services/debug_panel.h"
#include "tests/platform/render/graphics_fixture.h"
#include "tests/support/test_world.h"

namespace {

using engine::Color;
using engine::DebugLines;
using engine::Vector3;

std::string Describe(Color c) {
  return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

// The limits leave room for small colour changes in rendering. Neither the background (0.6, 0.8,
// 0.9) nor the green cube (0.2, 0.9, 0.2) can pass, since both have too little red.
bool IsRed(Color c) { return c.r > 0.8f && c.g < 0.3f && c.b < 0.3f; }

class DebugLinesTest : public testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_GRAPHICS();
    engine::Screen::SetSize(kWidth, kHeight);
    render = &tw.world().GetService<engine::RenderSystem>();
    lines = &DebugLines::Current();
    engine::GameObject& go = tw.Create("Main Camera");
    go.SetTag("MainCamera");
    camera = &go.AddComponent<engine::Camera>();
    camera->backgroundColor = Color{0.6f, 0.8f, 0.9f, 1};
  }
  // The screen size is global and outlives the fixture's world.
  void TearDown() override { engine::Screen::SetSize(540, 960); }

  // Steps one frame and reads the pixel where `world` lands.
  Color FrameAt(Vector3 world) {
    // The frame is drawn here, so lines have to be added before this call. A line without a
    // duration is used up by it.
    tw.Step();
    const engine::Image image = render->ReadFrame();
    const Vector3 s = camera->WorldToScreenPoint(world);
    return image.Pixel(static_cast<int>(s.x), static_cast<int>(s.y));
  }

  // A point on the view axis lands at the centre of the image, pixel (45, 80).
  static constexpr int kWidth = 90, kHeight = 160;
  testing_support::TestWorld tw;
  engine::RenderSystem* render = nullptr;
  DebugLines* lines = nullptr;
  engine::Camera* camera = nullptr;
};

TEST_F(DebugLinesTest, DrawnOverTheSceneWhileThePanelIsOpen) {
  // A cube in front of the line: the line shows over it.
  engine::CreatePrimitive(engine::PrimitiveType::Cube, "Cube", Color{0.2f, 0.9f, 0.2f, 1}).transform().SetPosition(
      {0, 0, 3});
  // Lies behind the cube at z = 3 as seen from the camera, so a line hidden by scene depth would
  // not show here.
  const Vector3 middle{0, 0, 6};
  lines->DrawLine({-3, 0, 6}, {3, 0, 6}, Color{1, 0, 0, 1});
  Color c = FrameAt(middle);
  EXPECT_FALSE(IsRed(c)) << "closed panel: not drawn " << Describe(c);
  EXPECT_EQ(lines->lastDrawnCount(), 0);
  EXPECT_TRUE(lines->lines().empty()) << "a one-frame line is dropped whether drawn or not";

  // The line has to be added again afterwards, because the first one was dropped with its frame
  // although it was never drawn.
  tw.world().GetService<engine::DebugPanel>().Show();
  lines->DrawLine({-3, 0, 6}, {3, 0, 6}, Color{1, 0, 0, 1});
  c = FrameAt(middle);
  EXPECT_TRUE(IsRed(c)) << Describe(c);
  EXPECT_EQ(lines->lastDrawnCount(), 1);
  // No new line was added before this frame, so the scene must show through again.
  c = FrameAt(middle);
  EXPECT_FALSE(IsRed(c)) << "cleared after its frame " << Describe(c);
}

TEST_F(DebugLinesTest, ALineWithADurationStaysUntilItRunsOut) {
  // Shows lines without opening the debug panel.
  lines->alwaysShown = true;
  // At 0.1 s a frame, the 0.25 s below run out during the third frame: three frames show the line
  // and the fourth does not.
  tw.delta = 0.1f;
  // The second argument is an offset, not an end point: the line runs from (0, -3, 8) to (0, 3, 8)
  // and crosses the sampled point halfway.
  lines->DrawRay({0, -3, 8}, {0, 6, 0}, Color{1, 0, 0, 1}, 0.25f);
  for (int frame = 1; frame <= 3; ++frame) EXPECT_TRUE(IsRed(FrameAt({0, 0, 8}))) << "frame " << frame;
  EXPECT_FALSE(IsRed(FrameAt({0, 0, 8})));
}

TEST_F(DebugLinesTest, ALineThroughTheCameraPlaneIsClippedNotLost) {
  // From behind the camera to far in front, off the view axis.
  lines->alwaysShown = true;
  // Raised above the line, so that the line runs across the image below the centre instead of
  // along the view axis.
  camera->transform().SetPosition({0, 2, 0});
  // The start lies 5 behind the camera, where dividing by w gives no usable screen position. The
  // line must be cut in front of the camera before that division, or the visible part would be
  // lost with it.
  lines->DrawLine({0.5f, 0, -5}, {0.5f, 0, 20}, Color{1, 0, 0, 1});
  const Color c = FrameAt({0.5f, 0, 10});
  EXPECT_TRUE(IsRed(c)) << Describe(c);
}

}  // namespace
