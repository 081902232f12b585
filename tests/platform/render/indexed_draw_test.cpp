/*
 * Draws quads through IndexedDrawer from a streamed DynamicMesh and checks pixels read back from
 * the finished frame. A test adds geometry with Quad, stores its draw calls in overlay and then
 * calls Frame, which steps the world. During that step the hook from SetUp uploads both arrays and
 * runs overlay between Begin and End. Geometry and overlay therefore have to be in place before
 * Frame, and each test turns culling and the depth test off in its own RenderState.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/application.h"
#include "platform/core/game_object.h"
#include "platform/render/camera.h"
#include "platform/render/dynamic_mesh.h"
#include "platform/render/indexed_drawer.h"
#include "platform/render/material.h"
#include "platform/render/render_state.h"
#include "platform/render/render_system.h"
#include "tests/platform/render/graphics_fixture.h"
#include "tests/support/test_world.h"

namespace {

using engine::Color;
using engine::RenderState;

struct Vertex {
  float position[3];
  std::uint8_t color[4];
};

// sizeof and offsetof keep this in step with Vertex: a stride of 16 bytes, position at 0 and
// colour at 12. The normalized byte type makes 255 reach the shader as 1.0.
engine::VertexLayout Layout() {
  engine::VertexLayout layout;
  layout.stride = sizeof(Vertex);
  layout.attributes = {{0, 3, engine::VertexComponent::Float, offsetof(Vertex, position)},
                       {3, 4, engine::VertexComponent::UnsignedByteNormalized, offsetof(Vertex, color)}};
  return layout;
}

// Screen-space quads drawn at the overlay order into a 64 x 64 frame whose
// camera clears to the background colour.
class IndexedDrawTest : public testing::Test {
 protected:
  // A failed REQUIRE_GRAPHICS returns from SetUp at once; gtest then skips the test body but still
  // runs TearDown.
  void SetUp() override {
    REQUIRE_GRAPHICS();
    engine::Screen::SetSize(kSize, kSize);
    render = &tw.world().GetService<engine::RenderSystem>();
    camera = &tw.Create("Camera").AddComponent<engine::Camera>();
    camera->backgroundColor = kBackground;
    material = engine::Material::Create("Quorvel/Unlit");
    // The lambda captures this, so the hook has to be removed before the fixture goes away. A
    // failed ASSERT inside it leaves only the lambda: overlay is not run, while the test body
    // carries on to its own checks.
    hook = tw.world().AddHook(engine::FramePhase::Render, engine::RenderSystem::kOverlayOrder, [this] {
      if (!overlay || !render->BindFrameTarget()) return;
      ASSERT_TRUE(mesh.Upload(vertices.data(), vertices.size() * sizeof(Vertex), indices.data(), indices.size()));
      ASSERT_TRUE(drawer.Begin(mesh));
      // One unit is one pixel with the origin at the bottom left, so Quad and Image::Pixel use the
      // same coordinates.
      drawer.SetView(glm::ortho(0.0f, float(kSize), 0.0f, float(kSize), -1.0f, 1.0f), {0, 0, kSize, kSize});
      // Stencil values left by an earlier draw could otherwise satisfy an Equal test.
      drawer.ClearStencil();
      overlay();
      drawer.End();
    });
  }
  void TearDown() override {
    tw.world().RemoveHook(hook);
    // The screen size is static and would carry over into later tests.
    engine::Screen::SetSize(540, 960);
  }

  // Adds a quad of pixels [x0, x1) x [y0, y1); returns its first index.
  std::uint32_t Quad(float x0, float y0, float x1, float y1, Color c) {
    // Indices are absolute within the shared vertex array. A second quad gets base 4, so its
    // indices are 4, 5, 6, 6, 7, 4, and the returned start is 6.
    const auto base = static_cast<std::uint32_t>(vertices.size());
    // The cast truncates: a channel of 0.5 becomes 127.
    const std::uint8_t rgba[4] = {static_cast<std::uint8_t>(c.r * 255), static_cast<std::uint8_t>(c.g * 255),
                                  static_cast<std::uint8_t>(c.b * 255), static_cast<std::uint8_t>(c.a * 255)};
    for (auto [x, y] : {std::pair{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}})
      vertices.push_back({{x, y, 0}, {rgba[0], rgba[1], rgba[2], rgba[3]}});
    const auto start = static_cast<std::uint32_t>(indices.size());
    for (std::uint32_t i : {0u, 1u, 2u, 2u, 3u, 0u}) indices.push_back(base + i);
    return start;
  }

  engine::Image Frame() {
    tw.Step();
    return render->ReadFrame();
  }

  // The tolerance of 0.02 is about five steps of an 8-bit channel. Alpha is not compared.
  static void ExpectColor(const engine::Image& image, int x, int y, Color expected) {
    const Color c = image.Pixel(x, y);
    EXPECT_NEAR(c.r, expected.r, 0.02f) << "at " << x << "," << y;
    EXPECT_NEAR(c.g, expected.g, 0.02f) << "at " << x << "," << y;
    EXPECT_NEAR(c.b, expected.b, 0.02f) << "at " << x << "," << y;
  }

  static constexpr int kSize = 64;
  static constexpr Color kBackground{0, 0, 1, 1};
  static constexpr Color kRed{1, 0, 0, 1};
  testing_support::TestWorld tw;
  engine::RenderSystem* render = nullptr;
  engine::Camera* camera = nullptr;
  std::shared_ptr<engine::Material> material;
  engine::DynamicMesh mesh{Layout()};
  engine::IndexedDrawer drawer;
  std::vector<Vertex> vertices;
  std::vector<std::uint32_t> indices;
  // Runs only inside Frame, which is why the tests can capture their locals by reference.
  std::function<void()> overlay;
  int hook = 0;
};

TEST_F(IndexedDrawTest, StencilWrittenWithoutColourMasksTheNextDraw) {
  const std::uint32_t mask = Quad(0, 0, 32, 64, Color{0, 1, 0, 1});
  const std::uint32_t fill = Quad(0, 0, 64, 64, kRed);
  overlay = [&] {
    RenderState write;
    write.cull = engine::CullMode::Off;
    write.depthTest = false;
    // Replace stores the reference 1 wherever the mask quad covers, here x below 32. The second
    // draw tests Equal against the same 1, so the full-size red quad survives only there.
    write.stencil = {true, engine::StencilCompare::Always, engine::StencilAction::Replace, 1, 0xFF, 0xFF};
    write.colorMask = {false, false, false, false};
    EXPECT_TRUE(drawer.Draw(*material, nullptr, write, mask, 6));
    RenderState test = write;
    test.stencil = {true, engine::StencilCompare::Equal, engine::StencilAction::Keep, 1, 0xFF, 0};
    // Copying write also copied its closed colour mask; the default mask lets colour through
    // again.
    test.colorMask = {};
    EXPECT_TRUE(drawer.Draw(*material, nullptr, test, fill, 6));
  };
  const engine::Image image = Frame();
  ExpectColor(image, 8, 32, kRed);          // inside the mask: drawn, and not green
  ExpectColor(image, 48, 32, kBackground);  // outside: untouched
  EXPECT_EQ(drawer.drawCalls(), 2);
}

TEST_F(IndexedDrawTest, ScissorAndColourMaskLimitWhatADrawWrites) {
  const std::uint32_t fill = Quad(0, 0, 64, 64, Color{1, 1, 1, 1});
  overlay = [&] {
    RenderState state;
    state.cull = engine::CullMode::Off;
    state.depthTest = false;
    // Columns 0 to 15 pass, so the pixel at x = 8 is drawn and the one at x = 40 is not.
    state.scissor = {true, 0, 0, 16, 64};
    state.colorMask = {true, false, false, true};
    drawer.Draw(*material, nullptr, state, fill, 6);
  };
  const engine::Image image = Frame();
  ExpectColor(image, 8, 32, Color{1, 0, 1, 1});  // red written, blue kept from the background
  ExpectColor(image, 40, 32, kBackground);
}

TEST_F(IndexedDrawTest, TheNextFrameStartsFromTheDefaultState) {
  const std::uint32_t fill = Quad(0, 0, 64, 64, kRed);
  overlay = [&] {
    RenderState masked;
    masked.cull = engine::CullMode::Off;
    masked.depthTest = false;
    // Each of these settings could block a later clear if it outlived the frame. Pixel (40, 40)
    // would reveal a leaked 1 x 1 scissor, and (0, 0), which lies inside that scissor, a leaked
    // colour mask.
    masked.colorMask = {false, false, false, false};
    masked.scissor = {true, 0, 0, 1, 1};
    masked.stencil = {true, engine::StencilCompare::Never, engine::StencilAction::Zero, 0, 0, 0};
    drawer.Draw(*material, nullptr, masked, fill, 6);
  };
  Frame();
  // A leaked colour mask or scissor would keep the old background in the clear.
  overlay = nullptr;
  // A new colour tells a real clear from the blue that the first frame left behind.
  camera->backgroundColor = Color{0, 1, 0, 1};
  const engine::Image image = Frame();
  ExpectColor(image, 40, 40, Color{0, 1, 0, 1});
  ExpectColor(image, 0, 0, Color{0, 1, 0, 1});
}

TEST_F(IndexedDrawTest, StreamedBuffersGrowByDoublingAndAreReused) {
  std::vector<Vertex> data(10);
  std::vector<std::uint32_t> index(6, 0);
  ASSERT_TRUE(mesh.Upload(data.data(), data.size() * sizeof(Vertex), index.data(), index.size()));
  EXPECT_EQ(mesh.vertexCapacity(), 10 * sizeof(Vertex));
  EXPECT_EQ(mesh.indexCapacity(), 6 * sizeof(std::uint32_t));
  // Twelve vertices exceed the capacity of 10, which doubles to 20 rather than growing to 12. The
  // six indices still fit, so that buffer keeps its size.
  data.resize(12);
  ASSERT_TRUE(mesh.Upload(data.data(), data.size() * sizeof(Vertex), index.data(), index.size()));
  EXPECT_EQ(mesh.vertexCapacity(), 20 * sizeof(Vertex));
  // A smaller upload keeps both capacities.
  data.resize(3);
  ASSERT_TRUE(mesh.Upload(data.data(), data.size() * sizeof(Vertex), index.data(), 3));
  EXPECT_EQ(mesh.vertexCapacity(), 20 * sizeof(Vertex));
  EXPECT_EQ(mesh.indexCapacity(), 6 * sizeof(std::uint32_t));
  EXPECT_TRUE(mesh.isLive());

  // What was drawn after the buffers stopped growing is the latest upload.
  vertices.clear();
  // The hook will upload 4 vertices and 6 indices, which fit the existing capacities of 20 and 6,
  // so this draw goes through reused buffers.
  const std::uint32_t quad = Quad(0, 0, 64, 64, kRed);
  overlay = [&] {
    RenderState state;
    state.cull = engine::CullMode::Off;
    state.depthTest = false;
    drawer.Draw(*material, nullptr, state, quad, 6);
  };
  ExpectColor(Frame(), 32, 32, kRed);
}

}  // namespace
