/*
 * Checks the triangles that images and texts produce, and when they are produced again. Tests set
 * properties on a graphic, force a canvas update through `Built` and measure the resulting mesh by
 * vertex count, covered area and bounds. Others step whole frames instead and read the mesh
 * version or the canvas system's statistics for rebuilds and batches. The fixture's sprite, 64
 * pixels square with 16-pixel borders, is the default for its images. The last test stands apart
 * and feeds byte strings to the UTF-8 decoder.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_system.h"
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
using engine::Sprite;
using engine::Text;
using engine::UIImage;
using engine::Vector2;
using engine::Vector4;
using engine::VertexList;

// Area covered by the triangles of a mesh.
float Area(const VertexList& mesh) {
  // Overlapping triangles are counted twice, so a result equal to the rectangle's area also speaks
  // against overlaps.
  float area = 0;
  const auto& v = mesh.vertices();
  const auto& idx = mesh.indices();
  // Written as `i + 2 < size` because `size - 2` would wrap around for an empty, unsigned index
  // count.
  for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
    const Vector2 a(v[idx[i]].position), b(v[idx[i + 1]].position), c(v[idx[i + 2]].position);
    // Half the cross product of two edges; the absolute value makes the winding irrelevant. For
    // (0, 0), (200, 0), (200, 100) it is |200 * 100 - 200 * 0| / 2 = 10000, half of a 200 x 100
    // quad.
    area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
  }
  return area;
}

// Starts inside out so that the first vertex sets both corners. An empty mesh leaves min above
// max, so callers must rule that case out first.
struct Bounds2 {
  Vector2 min{1e9f}, max{-1e9f};
};
Bounds2 BoundsOf(const VertexList& mesh) {
  Bounds2 b;
  // Goes through the vertices and not the indices, so a vertex that no triangle uses would widen
  // the bounds too.
  for (const auto& v : mesh.vertices()) {
    b.min = glm::min(b.min, Vector2(v.position));
    b.max = glm::max(b.max, Vector2(v.position));
  }
  return b;
}

class GraphicMeshTest : public testing::Test {
 protected:
  void SetUp() override {
    canvas = &ui_testing::MakeCanvas(1080, 1920);
    // 64 x 64 texture, 16-pixel borders.
    texture = std::make_shared<engine::Texture2D>(64, 64, Color{1, 1, 1, 1});
    // The empty rectangle selects the whole texture, as the UVs from 0 to 1 in the first test
    // show. The other values are the pivot, 100 pixels per unit and the borders.
    sprite = Sprite::Create(texture, {}, {0.5f, 0.5f}, 100, Vector4(16, 16, 16, 16));
  }
  void TearDown() override { engine::Screen::SetSize(540, 960); }

  UIImage& MakeImage(Vector2 size) {
    RectTransform& rt = ui_testing::MakeRect(*canvas->rectTransform(), "Image", size);
    auto& image = rt.gameObject().AddComponent<UIImage>();
    image.SetSprite(sprite.get());
    return image;
  }
  // Updates the canvases without stepping a frame. The reference points into the graphic, so a
  // later build changes what it shows; copy out values that must survive.
  const VertexList& Built(engine::Graphic& g) {
    engine::Canvas::ForceUpdateCanvases();
    return g.mesh();
  }

  testing_support::TestWorld tw;
  engine::Canvas* canvas = nullptr;
  std::shared_ptr<engine::Texture2D> texture;
  std::unique_ptr<Sprite> sprite;
};

TEST_F(GraphicMeshTest, SimpleImageIsOneQuadWithTheSpriteUVs) {
  UIImage& image = MakeImage({200, 100});
  image.SetColor({1, 0, 0, 0.5f});
  const VertexList& mesh = Built(image);
  ASSERT_EQ(mesh.currentVertCount(), 4);
  EXPECT_EQ(mesh.currentIndexCount(), 6);
  EXPECT_FLOAT_EQ(Area(mesh), 200 * 100);
  // Alpha 0.5 becomes 128 because 0.5 * 255 = 127.5 is rounded up.
  EXPECT_EQ(mesh.vertices()[0].color, (engine::Color32{255, 0, 0, 128}));
  EXPECT_EQ(mesh.vertices()[0].uv0, Vector2(0, 0));
  // Vertices 0 and 2 are opposite corners of the quad, bottom-left and top-right. The sliced test
  // relies on the same order.
  EXPECT_EQ(mesh.vertices()[2].uv0, Vector2(1, 1));
}

TEST_F(GraphicMeshTest, SlicedImageKeepsItsBordersAndShrinksThemWhenTooSmall) {
  UIImage& image = MakeImage({200, 100});
  image.SetType(UIImage::Type::Sliced);
  const VertexList& mesh = Built(image);
  // Nine quads with four vertices of their own; neighbours share none.
  ASSERT_EQ(mesh.currentVertCount(), 9 * 4);
  EXPECT_FLOAT_EQ(Area(mesh), 200 * 100);
  // The bottom-left corner quad: 16 units (16 px at 100 PPU / 100 reference PPU).
  const auto& v = mesh.vertices();
  EXPECT_EQ(Vector2(v[0].position), Vector2(-100, -50));
  EXPECT_EQ(Vector2(v[2].position), Vector2(-84, -34));
  // The border's share of the texture: 16 of 64 pixels is 0.25.
  EXPECT_EQ(v[2].uv0, Vector2(0.25f, 0.25f));

  image.SetFillCenter(false);
  EXPECT_EQ(Built(image).currentVertCount(), 8 * 4);
  // The hole is what the borders leave over: 200 - 2 * 16 = 168 by 100 - 2 * 16 = 68.
  EXPECT_FLOAT_EQ(Area(image.mesh()), 200 * 100 - 168 * 68);

  // 20 units tall cannot hold 16 + 16: both borders become 10, no middle row.
  image.SetFillCenter(true);
  image.rectTransform()->SetSizeDelta({200, 20});
  const VertexList& small = Built(image);
  // Two rows of three columns remain, since quads without height are dropped.
  EXPECT_EQ(small.currentVertCount(), 6 * 4);
  // The axes shrink independently. Across, 32 units still fit, so the corner ends at -100 + 16 =
  // -84; upwards it ends at -10 + 10 = 0.
  EXPECT_EQ(Vector2(small.vertices()[2].position), Vector2(-84, 0));

  // A multiplier of 2 halves the borders.
  image.rectTransform()->SetSizeDelta({200, 100});
  image.SetPixelsPerUnitMultiplier(2);
  EXPECT_EQ(Vector2(Built(image).vertices()[2].position), Vector2(-92, -42));
}

// One row of the fill table: the settings to apply and the shape that must come out.
struct FillCase {
  const char* name;
  UIImage::FillMethod method;
  // What the number means depends on the method: 0 and 1 are left and right for a horizontal fill,
  // while 1 is the top for a vertical one.
  int origin;
  bool clockwise;
  float amount;
  // Can differ from `amount`, because radial fills go by angle and not by area. At 0 the bounds
  // are not looked at.
  float areaShare;   // of the rectangle
  Vector2 min, max;  // bounds of the drawn part in a 200 x 100 rect centred at 0
};

// Uses `WithParamInterface` because the fixture already derives from `testing::Test`, and
// `TestWithParam` would bring in a second copy of that base.
class ImageFillTest : public GraphicMeshTest, public testing::WithParamInterface<FillCase> {};

TEST_P(ImageFillTest, DrawsTheFilledShareFromTheOrigin) {
  const FillCase& c = GetParam();
  UIImage& image = MakeImage({200, 100});
  image.SetType(UIImage::Type::Filled);
  image.SetFillMethod(c.method);
  image.SetFillOrigin(c.origin);
  image.SetFillClockwise(c.clockwise);
  image.SetFillAmount(c.amount);
  const VertexList& mesh = Built(image);
  EXPECT_NEAR(Area(mesh), c.areaShare * 200 * 100, 1.0f);
  if (c.areaShare > 0) {
    // Area alone would accept the right share on the wrong side; the bounds pin down where it
    // lies.
    const Bounds2 b = BoundsOf(mesh);
    EXPECT_NEAR(b.min.x, c.min.x, 1e-3f);
    EXPECT_NEAR(b.min.y, c.min.y, 1e-3f);
    EXPECT_NEAR(b.max.x, c.max.x, 1e-3f);
    EXPECT_NEAR(b.max.y, c.max.y, 1e-3f);
  } else {
    EXPECT_EQ(mesh.currentVertCount(), 0);
  }
}

using FM = UIImage::FillMethod;
// From the bottom, clockwise runs to the left first, so half a turn covers x from -100 to 0 and
// the opposite direction mirrors it. Half of a 90 degree fill is the triangle below or above the
// diagonal, which has half the area but the bounds of the full rectangle. In the last row the edge
// climbs to 100 * tan(22.5 deg) = 41.4 units, so the triangle covers 200 * 41.4 / 2 = 4142 of
// 20000, a share of 0.207 for an amount of 0.25.
INSTANTIATE_TEST_SUITE_P(
    Table, ImageFillTest,
    testing::Values(
        FillCase{"horizontal_left_quarter", FM::Horizontal, 0, true, 0.25f, 0.25f, {-100, -50}, {-50, 50}},
        FillCase{"horizontal_right_quarter", FM::Horizontal, 1, true, 0.25f, 0.25f, {50, -50}, {100, 50}},
        FillCase{"vertical_top_half", FM::Vertical, 1, true, 0.5f, 0.5f, {-100, 0}, {100, 50}},
        FillCase{"below_threshold_draws_nothing", FM::Horizontal, 0, true, 0.0005f, 0, {}, {}},
        FillCase{"radial360_half_clockwise_from_bottom", FM::Radial360, 0, true, 0.5f, 0.5f, {-100, -50}, {0, 50}},
        FillCase{"radial360_half_counter_clockwise", FM::Radial360, 0, false, 0.5f, 0.5f, {0, -50}, {100, 50}},
        FillCase{"radial360_full", FM::Radial360, 2, true, 1.0f, 1.0f, {-100, -50}, {100, 50}},
        FillCase{"radial180_half_from_bottom", FM::Radial180, 0, true, 0.5f, 0.5f, {-100, -50}, {0, 50}},
        FillCase{"radial90_half_from_bottom_left", FM::Radial90, 0, true, 0.5f, 0.5f, {-100, -50}, {100, 50}},
        // A quarter of a quarter turn from the bottom edge, measured in the
        // rectangle scaled to a square: up to tan(22.5 deg) of the height.
        FillCase{"radial90_quarter_counter_clockwise",
                 FM::Radial90,
                 0,
                 false,
                 0.25f,
                 0.5f * std::tan(0.39269908f),
                 {-100, -50},
                 {100, -50 + 100 * std::tan(0.39269908f)}}),
    [](const testing::TestParamInfo<FillCase>& info) { return std::string(info.param.name); });

TEST_F(GraphicMeshTest, PreserveAspectAndNativeSize) {
  auto wide = Sprite::Create(std::make_shared<engine::Texture2D>(200, 100));
  UIImage& image = MakeImage({100, 100});
  image.SetSprite(wide.get());
  image.SetPreserveAspect(true);
  Bounds2 b = BoundsOf(Built(image));
  // A 2:1 sprite in a square of 100 is limited by the width: 100 x 50, centred, so y runs from -25
  // to 25.
  EXPECT_NEAR(b.max.x - b.min.x, 100, 1e-3f);
  EXPECT_NEAR(b.max.y - b.min.y, 50, 1e-3f);
  EXPECT_NEAR(b.min.y, -25, 1e-3f);

  image.SetNativeSize();
  EXPECT_EQ(image.rectTransform()->sizeDelta(), Vector2(200, 100));
  canvas->referencePixelsPerUnit = 50;  // sprite pixels count double
  image.SetNativeSize();
  // Native size is pixels times the canvas reference divided by the sprite's own pixels per unit:
  // 200 * 50 / 100 = 100.
  EXPECT_EQ(image.rectTransform()->sizeDelta(), Vector2(100, 50));
}

TEST_F(GraphicMeshTest, RebuildsOnlyWhenSomethingChanged) {
  UIImage& image = MakeImage({100, 100});
  tw.Step();
  // Taken after a first frame, so the initial build is not counted as a change.
  const auto version = image.meshVersion();
  tw.Step(3);
  image.transform().SetLocalPosition({10, 10, 0});  // moving needs no rebuild
  tw.Step();
  EXPECT_EQ(image.meshVersion(), version);
  image.rectTransform()->SetSizeDelta({120, 100});  // resizing does
  tw.Step();
  EXPECT_EQ(image.meshVersion(), version + 1);
  image.SetColor({0, 1, 0, 1});
  tw.Step();
  EXPECT_EQ(image.meshVersion(), version + 2);
  // Counts the last frame alone, in which just the colour change was pending.
  EXPECT_EQ(engine::CanvasSystem::Instance()->lastFrameStats().rebuilds, 1);
}

// A mesh effect that draws every triangle twice, the copy 50 units right.
class DoubleEffect : public engine::MeshEffect {
 public:
  void ModifyMesh(VertexList& mesh) override {
    std::vector<engine::UIVertex> stream;
    mesh.GetUIVertexStream(stream);
    // The count is fixed before the loop because the stream grows inside it; testing against
    // `size()` would never end.
    const std::size_t n = stream.size();
    for (std::size_t i = 0; i < n; ++i) {
      // Copied by value, since `push_back` may move the storage and leave a reference dangling.
      engine::UIVertex copy = stream[i];
      copy.position.x += offset;
      stream.push_back(copy);
    }
    // The stream already holds the original triangles, so the mesh must be emptied before the
    // stream is added back.
    mesh.Clear();
    mesh.AddUIVertexTriangleStream(stream);
  }
  // A plain field: changing it marks nothing for a rebuild, so a new value shows only once
  // something else causes one.
  float offset = 50;
};

TEST_F(GraphicMeshTest, MeshEffectsRewriteTheMeshBeforeItIsComposed) {
  UIImage& image = MakeImage({40, 40});
  auto& effect = image.gameObject().AddComponent<DoubleEffect>();
  tw.Step();
  // The stream is a plain triangle list: a quad has 4 vertices in the mesh but 6 in the stream,
  // and doubling gives 12. Nothing is shared, so the index count is 12 as well.
  EXPECT_EQ(image.mesh().currentVertCount(), 12);
  const auto& stats = engine::CanvasSystem::Instance()->lastFrameStats();
  EXPECT_EQ(stats.vertices, 12);
  EXPECT_EQ(stats.indices, 12);
  const Bounds2 b = BoundsOf(image.mesh());
  // The image ends at 20 and its copy 50 units further right.
  EXPECT_NEAR(b.max.x, 70, 1e-3f);
  // Switching the effect off has to trigger a rebuild by itself, as nothing else on the image
  // changes.
  effect.SetEnabled(false);
  tw.Step();
  EXPECT_EQ(image.mesh().currentVertCount(), 4);
}

TEST_F(GraphicMeshTest, ImagesSharingATextureBatchTogether) {
  for (int i = 0; i < 5; ++i) MakeImage({10, 10});
  auto other = Sprite::Create(std::make_shared<engine::Texture2D>(8, 8));
  MakeImage({10, 10}).SetSprite(other.get());
  MakeImage({10, 10});
  tw.Step();
  const auto& stats = engine::CanvasSystem::Instance()->lastFrameStats();
  EXPECT_EQ(stats.graphics, 7);
  // The images overlap, so their drawing order must hold: five with the shared texture, one with
  // another, then one more that cannot join the first five.
  EXPECT_EQ(stats.batches, 3);
}

class TextMeshTest : public GraphicMeshTest {
 protected:
  Text& MakeText(const std::string& s, Vector2 size) {
    RectTransform& rt = ui_testing::MakeRect(*canvas->rectTransform(), "Text", size);
    auto& text = rt.gameObject().AddComponent<Text>();
    text.SetText(s);
    return text;
  }
};

TEST_F(TextMeshTest, OneQuadPerVisibleGlyph) {
  ASSERT_NE(engine::Font::Default(), nullptr);
  Text& text = MakeText("Hi there", {1000, 200});
  // Eight characters, but the space produces no quad.
  EXPECT_EQ(Built(text).currentVertCount(), 7 * 4);
  EXPECT_EQ(text.lineCount(), 1);
  text.SetText("é€✓ ok");  // UTF-8: five visible glyphs
  EXPECT_EQ(Built(text).currentVertCount(), 5 * 4);
}

TEST_F(TextMeshTest, ATextThatFitsItsStringsStorageRebuildsInPlace) {
  ASSERT_NE(engine::Font::Default(), nullptr);
  Text& text = MakeText("ab", {1000, 200});
  // Without overflow in both directions, lines that do not fit could be cut and the glyph count
  // would no longer match the length.
  text.SetHorizontalOverflow(engine::HorizontalWrapMode::Overflow);
  text.SetVerticalOverflow(engine::VerticalWrapMode::Overflow);
  // The capacity of a short string depends on the standard library, so it is read here and not
  // assumed.
  const std::size_t room = text.text().capacity();
  EXPECT_EQ(Built(text).currentVertCount(), 2 * 4);
  // If this address is the same after a rebuild, the vertex storage was not reallocated.
  const engine::UIVertex* quads = text.mesh().vertices().data();
  text.SetText(std::string(room, 'x'));  // as long as the storage holds, every glyph drawn
  ASSERT_EQ(text.text().capacity(), room);
  EXPECT_EQ(Built(text).currentVertCount(), static_cast<int>(room * 4));
  EXPECT_EQ(text.mesh().vertices().data(), quads) << "the room was made when the text woke";

  // A text that grows the storage grows the room with it.
  text.SetText(std::string(3 * room, 'y'));
  EXPECT_EQ(Built(text).currentVertCount(), static_cast<int>(3 * room * 4));
  quads = text.mesh().vertices().data();
  // Fills the grown string up to its capacity. The vertex room must follow the capacity, not the
  // previous length, for the address to stay.
  text.SetText(std::string(text.text().capacity(), 'z'));
  EXPECT_EQ(Built(text).currentVertCount(), static_cast<int>(text.text().capacity() * 4));
  EXPECT_EQ(text.mesh().vertices().data(), quads);
}

TEST_F(TextMeshTest, WrapsAtSpacesAndAligns) {
  Text& text = MakeText("alpha beta gamma delta", {1000, 1000});
  text.SetFontSize(40);
  // The width the text would take on one line, whatever the rectangle's present size.
  const float oneLine = text.preferredWidth();
  EXPECT_GT(oneLine, 200);
  text.rectTransform()->SetSizeDelta({oneLine * 0.6f, 1000});
  Built(text);
  EXPECT_EQ(text.lineCount(), 2);
  text.SetHorizontalOverflow(engine::HorizontalWrapMode::Overflow);
  Built(text);
  EXPECT_EQ(text.lineCount(), 1);

  // A word wider than the rectangle breaks between characters.
  text.SetHorizontalOverflow(engine::HorizontalWrapMode::Wrap);
  text.SetText("abcdefghijklmnop");
  // The text is 3.5 times as wide as the rectangle, so it needs four lines. The half line leaves
  // slack for characters that do not fill a line exactly.
  text.rectTransform()->SetSizeDelta({text.preferredWidth() / 3.5f, 1000});
  Built(text);
  EXPECT_EQ(text.lineCount(), 4);

  // Alignment: the glyphs hug the chosen side.
  text.SetText("word");
  text.rectTransform()->SetSizeDelta({600, 300});
  text.SetAlignment(engine::TextAnchor::UpperLeft);
  Bounds2 b = BoundsOf(Built(text));
  // The rectangle spans -300 to 300 and -150 to 150. The margins here and below allow for the gap
  // between a glyph's outline and its line box.
  EXPECT_LT(b.min.x, -300 + 10);
  EXPECT_GT(b.max.y, 150 - 45);
  text.SetAlignment(engine::TextAnchor::LowerRight);
  b = BoundsOf(Built(text));
  EXPECT_GT(b.max.x, 300 - 10);
  EXPECT_LT(b.min.y, -150 + 20);
  text.SetAlignment(engine::TextAnchor::MiddleCenter);
  b = BoundsOf(Built(text));
  EXPECT_NEAR((b.min.x + b.max.x) * 0.5f, 0, 3);
}

TEST_F(TextMeshTest, TruncatesLinesThatDoNotFit) {
  Text& text = MakeText("one\ntwo\nthree\nfour", {600, 100});
  text.SetFontSize(40);
  Built(text);
  // Two lines take 94 of the 100 units; a third would need 141.
  EXPECT_EQ(text.lineCount(), 2);  // DejaVu at 40: 47 units per line
  text.SetVerticalOverflow(engine::VerticalWrapMode::Overflow);
  Built(text);
  EXPECT_EQ(text.lineCount(), 4);
  // The preferred height covers all four lines, 4 * 47 = 188, though the rectangle is only 100
  // high.
  EXPECT_NEAR(text.preferredHeight(), 47 * 3 + 47, 8);
}

TEST_F(TextMeshTest, GlyphsFollowTheCanvasScaleButKeepTheirCanvasSize) {
  Text& text = MakeText("Scale", {600, 200});
  text.SetFontSize(50);
  // Kept as a copy of the bounds, because the mesh itself is rebuilt at the new scale.
  const Bounds2 big = BoundsOf(Built(text));
  engine::Screen::SetSize(540, 960);  // scale 0.5: glyphs rasterised at 25 px
  tw.Step();
  const Bounds2 small = BoundsOf(text.mesh());
  // At scale 0.5 one screen pixel is two canvas units, so rounding to pixels can shift the outline
  // by a few units.
  EXPECT_NEAR(small.max.x - small.min.x, big.max.x - big.min.x, 4);
  EXPECT_NEAR(small.max.y - small.min.y, big.max.y - big.min.y, 4);
}

// Malformed input must yield replacement characters and not stop the decoding. In the bad
// continuation case the lead byte is replaced alone, "(" is decoded normally and the stray last
// byte is replaced in turn. The overlong and surrogate sequences give one replacement for the
// whole sequence.
TEST(Utf8Test, DecodesAndReplacesMalformedSequences) {
  struct Case {
    const char* bytes;
    std::u32string expected;
  } cases[] = {
      {"abc", U"abc"},
      {"\xC3\xA9", U"\u00E9"},
      {"\xE2\x82\xAC", U"\u20AC"},
      {"\xF0\x9F\x98\x80", U"\U0001F600"},
      {"a\xFFz", U"a\uFFFDz"},
      {"\xC3", U"\uFFFD"},                 // truncated
      {"\xE2\x28\xA1", U"\uFFFD(\uFFFD"},  // bad continuation
      {"\xC0\xAF", U"\uFFFD"},             // overlong
      {"\xED\xA0\x80", U"\uFFFD"},         // surrogate
  };
  // Reused for all cases, so the decoder has to overwrite the earlier contents and not append to
  // them.
  std::vector<char32_t> out;
  for (const Case& c : cases) {
    engine::DecodeUtf8(c.bytes, out);
    EXPECT_EQ(std::u32string(out.begin(), out.end()), c.expected) << c.bytes;
  }
}

}  // namespace
