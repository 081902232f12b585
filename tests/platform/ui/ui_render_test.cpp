/*
 * Draws small UI scenes off screen and compares single pixels with worked-out colours, covering
 * sliced sprites, text, mesh effects and nested masks. The fixture opens the GL display, sets a
 * 200 x 200 screen and builds a camera and a canvas in a fresh world. A test adds elements under
 * the canvas, then Frame steps the world and reads the picture back. Pixel rows count from the
 * bottom and the canvas centre is pixel (100, 100), so an element's edges lie at 100 plus its
 * offset, plus or minus half its size.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/application.h"
#include "platform/core/game_object.h"
#include "platform/render/camera.h"
#include "platform/render/render_system.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_system.h"
#include "platform/ui/mask.h"
#include "platform/ui/mesh_effect.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"
#include "tests/platform/ui/ui_test_support.h"
#include "tests/support/test_world.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using engine::UIImage;
using engine::Vector2;

constexpr int kSize = 200;
const Color kBackground{0.1f, 0.1f, 0.1f, 1};

// Alpha is not compared. The default tolerance of 0.06 is about 15 of 255 levels per channel.
bool Near(Color a, Color b, float tolerance = 0.06f) {
  return std::abs(a.r - b.r) < tolerance && std::abs(a.g - b.g) < tolerance && std::abs(a.b - b.b) < tolerance;
}

std::string Describe(Color c) {
  return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

// A colour written with braces needs its own parentheses at the call, because the preprocessor
// would split it at the commas. The failure text reads the pixel again, but only when the check
// fails.
#define EXPECT_PIXEL(image, x, y, color)        \
  EXPECT_TRUE(Near((image).Pixel(x, y), color)) \
      << "pixel " << (x) << "," << (y) << " is " << Describe((image).Pixel(x, y))

// A 200 x 200 frame drawn by a camera clearing to dark grey, with an
// overlay canvas whose units are pixels.
class UIRenderTest : public testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here makes gtest skip the test body. It comes before SetSize because opening
    // a display sets the screen size as well.
    REQUIRE_UI_GRAPHICS();
    engine::Screen::SetSize(kSize, kSize);
    render = &tw.world().GetService<engine::RenderSystem>();
    GameObject& cam = tw.Create("Main Camera");
    cam.SetTag("MainCamera");
    auto& camera = cam.AddComponent<engine::Camera>();
    camera.backgroundColor = kBackground;
    GameObject& go = tw.Create("Canvas");
    canvas = &go.AddComponent<engine::Canvas>();
    canvas->referenceResolution = {kSize, kSize};
  }
  // The screen size is global and outlives the fixture, so it is put back for later tests.
  void TearDown() override { engine::Screen::SetSize(540, 960); }

  // `position` is the offset of the element's centre from its parent's centre. Without a parent
  // the canvas is used: width 40 at x = -50 covers 100 - 50 - 20 = 30 to 70.
  UIImage& MakeImage(const std::string& name, Vector2 size, Vector2 position, engine::Transform* parent = nullptr) {
    RectTransform& rt = ui_testing::MakeRect(parent ? *parent : *canvas->rectTransform(), name, size, position);
    return rt.gameObject().AddComponent<UIImage>();
  }
  // Each call advances the world by one step, which also draws, so properties changed since the
  // last call show in the new frame.
  engine::Image Frame() {
    tw.Step();
    return render->ReadFrame();
  }

  testing_support::TestWorld tw;
  engine::RenderSystem* render = nullptr;
  engine::Canvas* canvas = nullptr;
};

TEST_F(UIRenderTest, SlicedImageKeepsItsRedBordersAroundAGreenCentre) {
  // 30 x 30 sprite: a 10-pixel red frame around green.
  auto texture = std::make_shared<engine::Texture2D>(30, 30, Color{0, 1, 0, 1});
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 30; ++x)
      if (x < 10 || y < 10 || x >= 20 || y >= 20) texture->SetPixel(x, y, Color{1, 0, 0, 1});
  // The 10-texel centre is stretched over 140 pixels, 14 per texel. Linear filtering would mix
  // about a tenth of red into the green at x = 35, more than Near allows.
  texture->filterMode = engine::FilterMode::Point;
  // Borders of 10 on each side leave a 10 x 10 centre to stretch, while the borders keep their
  // 10-pixel thickness.
  auto sprite = engine::Sprite::Create(texture, {}, {0.5f, 0.5f}, 100, engine::Vector4(10, 10, 10, 10));
  UIImage& image = MakeImage("Panel", {160, 100}, {0, 0});  // pixels 20..180 x 50..150
  image.SetSprite(sprite.get());
  image.SetType(UIImage::Type::Sliced);
  const engine::Image frame = Frame();
  ASSERT_FALSE(frame.empty());
  EXPECT_PIXEL(frame, 10, 100, kBackground);
  EXPECT_PIXEL(frame, 25, 100, (Color{1, 0, 0, 1}));   // left border, 10 px wide
  EXPECT_PIXEL(frame, 35, 100, (Color{0, 1, 0, 1}));   // centre starts at 30
  EXPECT_PIXEL(frame, 175, 100, (Color{1, 0, 0, 1}));  // right border
  EXPECT_PIXEL(frame, 100, 145, (Color{1, 0, 0, 1}));  // top border
  EXPECT_PIXEL(frame, 100, 135, (Color{0, 1, 0, 1}));
  EXPECT_PIXEL(frame, 100, 55, (Color{1, 0, 0, 1}));  // bottom border
  EXPECT_PIXEL(frame, 100, 155, kBackground);
  // Tint and canvas-group alpha multiply in.
  image.SetColor(Color{1, 1, 1, 0.5f});
  const engine::Image faded = Frame();
  // Half the image over half the background: green is 0.5 * 1 + 0.5 * 0.1 = 0.55, red and blue are
  // 0.5 * 0.1 = 0.05.
  EXPECT_PIXEL(faded, 100, 100, (Color{0.05f, 0.55f, 0.05f, 1}));
}

TEST_F(UIRenderTest, TextDrawsItsGlyphsInItsColourAtTwoSizes) {
  auto& small = ui_testing::MakeRect(*canvas->rectTransform(), "Small", {200, 40}, {0, 60});
  auto& smallText = small.gameObject().AddComponent<engine::Text>();
  smallText.SetText("IIIIIIII");
  smallText.SetFontSize(20);
  smallText.SetColor(Color{1, 1, 0, 1});
  smallText.SetAlignment(engine::TextAnchor::MiddleCenter);
  auto& big = ui_testing::MakeRect(*canvas->rectTransform(), "Big", {200, 100}, {0, -40});
  auto& bigText = big.gameObject().AddComponent<engine::Text>();
  bigText.SetText("H");
  bigText.SetFontSize(80);
  bigText.SetColor(Color{1, 1, 1, 1});
  bigText.SetAlignment(engine::TextAnchor::MiddleCenter);
  const engine::Image frame = Frame();
  ASSERT_FALSE(frame.empty());

  // Height of the bright ink in a band of rows, per colour.
  auto inkRows = [&](int y0, int y1, Color color) {
    // With no matching pixel both rows stay -1 and the count 0, which fails the ink checks below.
    int top = -1, bottom = -1, pixels = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = 0; x < kSize; ++x)
        if (Near(frame.Pixel(x, y), color, 0.25f)) {
          // Rows are scanned upwards, so the first match is the bottom of the ink and the last one
          // the top.
          if (bottom < 0) bottom = y;
          top = y;
          ++pixels;
        }
    return std::make_tuple(bottom, top, pixels);
  };
  // Small covers rows 140 to 180 and Big rows 10 to 110, so each band holds one text. The colours
  // differ in blue by 1, well beyond the 0.25 tolerance that lets partly covered edge pixels
  // count.
  const auto [sb, st, sp] = inkRows(130, 200, Color{1, 1, 0, 1});
  const auto [bb, bt, bp] = inkRows(0, 120, Color{1, 1, 1, 1});
  EXPECT_GT(sp, 40);
  EXPECT_GT(bp, 400);
  // Cap height of DejaVu Sans is 0.73 em: about 15 px at 20, 58 px at 80.
  EXPECT_NEAR(st - sb + 1, 15, 3);
  EXPECT_NEAR(bt - bb + 1, 58, 4);
  // Centred on their rectangles.
  EXPECT_NEAR((sb + st) * 0.5f, 160, 6);
  EXPECT_NEAR((bb + bt) * 0.5f, 60, 6);
  EXPECT_PIXEL(frame, 100, 60, (Color{1, 1, 1, 1}));  // the H's crossbar
  EXPECT_PIXEL(frame, 5, 5, kBackground);
}

// Appends a blue copy of the mesh, shifted 100 units to the right, after the original triangles.
class CopyRight : public engine::MeshEffect {
 public:
  void ModifyMesh(engine::VertexList& mesh) override {
    std::vector<engine::UIVertex> stream;
    mesh.GetUIVertexStream(stream);
    // The length is taken before the loop because the loop appends to the same vector; testing
    // against size() would never end.
    const std::size_t n = stream.size();
    for (std::size_t i = 0; i < n; ++i) {
      // Copied by value, since push_back may reallocate and leave a reference dangling.
      engine::UIVertex v = stream[i];
      v.position.x += 100;
      v.color = engine::Color32{0, 0, 255, 255};
      stream.push_back(v);
    }
    // The stream already holds the original vertices, so the mesh is emptied before it is
    // refilled.
    mesh.Clear();
    mesh.AddUIVertexTriangleStream(stream);
  }
};

TEST_F(UIRenderTest, AMeshEffectThatDoublesTheVerticesIsDrawnTwice) {
  UIImage& image = MakeImage("Dot", {40, 40}, {-50, 0});  // pixels 30..70
  image.gameObject().AddComponent<CopyRight>();
  const engine::Image frame = Frame();
  // The image's quad is two triangles, six vertices in the stream, and the effect makes that 12.
  EXPECT_EQ(engine::CanvasSystem::Instance()->lastFrameStats().vertices, 12);
  EXPECT_GE(engine::CanvasSystem::Instance()->lastFrameStats().drawCalls, 1);
  EXPECT_PIXEL(frame, 50, 100, (Color{1, 1, 1, 1}));
  EXPECT_PIXEL(frame, 150, 100, (Color{0, 0, 1, 1}));
  EXPECT_PIXEL(frame, 100, 100, kBackground);
}

TEST_F(UIRenderTest, MasksClipTheirChildrenAndNest) {
  // A hidden 60 x 60 mask at the centre over a big blue child; beside it an
  // unmasked orange square that must not be clipped.
  UIImage& mask = MakeImage("Mask", {60, 60}, {0, 0});
  auto& m = mask.gameObject().AddComponent<engine::Mask>();
  // The graphic is hidden but its shape still clips: the children show within 70..130 on both
  // axes.
  m.SetShowMaskGraphic(false);
  UIImage& content = MakeImage("Content", {180, 180}, {0, 0}, &mask.transform());
  content.SetColor(Color{0, 0, 1, 1});
  // A nested mask: 20 x 60 strip on the right edge of the first, red inside.
  UIImage& inner = MakeImage("Inner", {20, 200}, {25, 0}, &content.transform());
  // This mask covers x 115..135, and the outer one ends at 130, so red can show only in 115..130
  // by 70..130.
  inner.gameObject().AddComponent<engine::Mask>().SetShowMaskGraphic(false);
  UIImage& red = MakeImage("Red", {200, 200}, {0, 0}, &inner.transform());
  red.SetColor(Color{1, 0, 0, 1});
  // A child of the canvas, not of the mask, covering 170..190 on both axes, far outside the mask's
  // area.
  UIImage& free = MakeImage("Free", {20, 20}, {80, 80});
  free.SetColor(Color{1, 0.5f, 0, 1});

  const engine::Image frame = Frame();
  EXPECT_PIXEL(frame, 100, 100, (Color{0, 0, 1, 1}));  // inside the first mask
  EXPECT_PIXEL(frame, 80, 80, (Color{0, 0, 1, 1}));
  EXPECT_PIXEL(frame, 60, 100, kBackground);  // outside it, though the content covers it
  EXPECT_PIXEL(frame, 100, 140, kBackground);
  EXPECT_PIXEL(frame, 125, 100, (Color{1, 0, 0, 1}));     // inside both masks
  EXPECT_PIXEL(frame, 125, 140, kBackground);             // inside the inner one only
  EXPECT_PIXEL(frame, 180, 180, (Color{1, 0.5f, 0, 1}));  // drawn after both masks closed
}

}  // namespace
