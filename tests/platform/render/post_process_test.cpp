/*
 * Tests post-processing in two stages. The first needs no GL: volumes blend their overridden
 * parameters into a layer's settings, and a profile is read from JSON text. The second renders
 * small scenes, usually once with the effects off and once with them on, and compares pixels.
 * There the fixture's profile feeds a volume, and a layer on the camera picks that volume up
 * through its mask and trigger, so AddLayer has to run before an effect can show. Unlit materials
 * keep the expected colours independent of lighting.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/application.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/reflect/data_file.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/post_process_layer.h"
#include "platform/render/post_process_volume.h"
#include "platform/render/quality_settings.h"
#include "platform/render/render_system.h"
#include "platform/render/sobel_outline.h"
#include "tests/platform/render/graphics_fixture.h"
#include "tests/support/test_world.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::PostProcessLayer;
using engine::PostProcessProfile;
using engine::PostProcessVolume;
using engine::PrimitiveType;
using engine::Vector3;

// This is a layer index. A mask needs it shifted: 1 << 8 is 256.
constexpr int kVolumeLayer = 8;

// Alpha is left out of the text.
std::string Describe(Color c) {
  return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}
// The Rec. 709 weights sum to 1, so a grey keeps its value: 0.5 in every channel gives 0.5.
float Luminance(Color c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

// --- Parameters and blending (no GL) ------------------------------------------

struct VolumeSpec {
  // The defaults describe one volume that applies in full and asks for a saturation of -100. Each
  // table row names only the fields in which it differs.
  int layer = kVolumeLayer;
  float weight = 1;
  float priority = 0;
  bool enabled = true;
  // When false, the profile still holds the saturation value but does not mark it as overridden,
  // so blending has to ignore it.
  bool overridden = true;
  float saturation = -100;
  bool turnsOn = true;  // overrides colour grading's `enabled` to true
};

struct BlendCase {
  const char* name;
  std::vector<VolumeSpec> volumes;
  // Whether the layer gets a volumeTrigger. Without one, no volume takes effect.
  bool trigger;
  float saturation;  // expected, blended
  bool enabled;      // expected
};

// gtest finds this overload through the argument's namespace and prints the case name in place of
// raw bytes.
void PrintTo(const BlendCase& c, std::ostream* os) { *os << c.name; }

class BlendTest : public testing::TestWithParam<BlendCase> {};

TEST_P(BlendTest, VolumesBlendTheParametersTheyOverride) {
  const BlendCase& c = GetParam();
  testing_support::TestWorld tw;
  // Volumes refer to their profiles, so each one is allocated separately: growing the vector then
  // moves only the pointers.
  std::vector<std::unique_ptr<PostProcessProfile>> profiles;
  for (const VolumeSpec& v : c.volumes) {
    auto& profile = *profiles.emplace_back(std::make_unique<PostProcessProfile>());
    // The switch is a parameter with its own override flag, so one volume can enable the effect
    // while another changes only its saturation.
    if (v.turnsOn) profile.colorGrading.enabled.Override(true);
    // Override would set value and flag together; setting them apart lets a case leave the flag
    // off.
    profile.colorGrading.saturation.value = v.saturation;
    profile.colorGrading.saturation.overrideState = v.overridden;
    GameObject& go = tw.Create("Volume");
    go.SetLayer(v.layer);
    auto& volume = go.AddComponent<PostProcessVolume>();
    volume.sharedProfile = profile;
    volume.weight = v.weight;
    volume.priority = v.priority;
    volume.SetEnabled(v.enabled);
  }
  GameObject& cameraObject = tw.Create("Camera");
  cameraObject.AddComponent<engine::Camera>();
  auto& layer = cameraObject.AddComponent<PostProcessLayer>();
  if (c.trigger) layer.volumeTrigger = cameraObject.transform();
  layer.volumeLayer = 1 << kVolumeLayer;
  layer.Init(nullptr);

  // Blending is called directly, so no frame has to be stepped. Init must have run before it.
  layer.UpdateVolumeSystem();
  const auto* grading = layer.GetSettings<engine::ColorGrading>();
  ASSERT_NE(grading, nullptr);
  EXPECT_NEAR(grading->saturation.value, c.saturation, 1e-4f);
  EXPECT_EQ(grading->enabled.value, c.enabled);
  // Parameters that no volume overrides stay at their defaults.
  EXPECT_EQ(grading->brightness.value, 0.0f);  // overridden by nobody
}

// Blending starts from the default 0 and moves towards each volume's value by its weight, lowest
// priority first. At half weight, 0 goes to -50. In the priority case the volume listed second
// applies first and gives -100; the other then moves halfway to 50, giving -25. With equal
// priorities the later one goes on top: 40 + 0.25 * (80 - 40) = 50. The enabled flag needs some
// weight too, so a weight of 0 leaves the effect off.
INSTANTIATE_TEST_SUITE_P(
    Table, BlendTest,
    testing::Values(
        BlendCase{"no_volume", {}, true, 0, false},
        BlendCase{"full_weight", {VolumeSpec{}}, true, -100, true},
        BlendCase{"half_weight", {VolumeSpec{.weight = 0.5f}}, true, -50, true},
        BlendCase{"zero_weight", {VolumeSpec{.weight = 0}}, true, 0, false},
        BlendCase{"not_overridden", {VolumeSpec{.overridden = false}}, true, 0, true},
        BlendCase{"layer_outside_mask", {VolumeSpec{.layer = 9}}, true, 0, false},
        BlendCase{"volume_disabled", {VolumeSpec{.enabled = false}}, true, 0, false},
        BlendCase{"no_trigger", {VolumeSpec{}}, false, 0, false},
        BlendCase{"higher_priority_on_top",
                  {VolumeSpec{.weight = 0.5f, .priority = 2, .saturation = 50}, VolumeSpec{.priority = 1}},
                  true,
                  -25,
                  true},
        BlendCase{"later_of_equal_priority_on_top",
                  {VolumeSpec{.saturation = 40}, VolumeSpec{.weight = 0.25f, .saturation = 80, .turnsOn = false}},
                  true,
                  50,
                  true}),
    [](const testing::TestParamInfo<BlendCase>& info) { return std::string(info.param.name); });

TEST(PostProcessProfileTest, DataFileSetsParametersAndNamesCustomEffects) {
  testing_support::TestWorld tw;
  // The text mixes valid entries with four faulty ones: an unknown effect, a float given two
  // numbers, an unknown parameter, and a parameter for the unknown effect. Each is logged and
  // skipped, and the rest of the profile still loads.
  const char* text = R"({"kind": "asset", "type": "PostProcessProfile", "fields": {
      "vignette": {"enabled": {"value": true, "overrideState": true},
                   "intensity": {"value": 0.4, "overrideState": true},
                   "color": {"value": "#102030"}},
      "customEffects": ["Quorvel/SobelOutline", "Studio/NoSuchEffect"],
      "customParameters": [
        {"effect": "Quorvel/SobelOutline", "parameter": "enabled", "value": [1]},
        {"effect": "Quorvel/SobelOutline", "parameter": "outlineColor", "value": [0.1, 0.2, 0.3]},
        {"effect": "Quorvel/SobelOutline", "parameter": "sobelResolution", "value": [1, 2]},
        {"effect": "Quorvel/SobelOutline", "parameter": "thickness", "value": [1]},
        {"effect": "Studio/NoSuchEffect", "parameter": "enabled", "value": [1]}]}})";
  engine::DataFileResult r = engine::DataFile::Parse(text, "profile.json", nullptr);
  ASSERT_TRUE(r.ok()) << r.error;
  auto* profile = dynamic_cast<PostProcessProfile*>(r.content.asset.get());
  ASSERT_NE(profile, nullptr);
  EXPECT_TRUE(profile->vignette.enabled.value && profile->vignette.enabled.overrideState);
  EXPECT_FLOAT_EQ(profile->vignette.intensity.value, 0.4f);
  EXPECT_TRUE(profile->vignette.intensity.overrideState);
  // A value given without overrideState does not count as an override, and neither does a
  // parameter missing from the text.
  EXPECT_FALSE(profile->vignette.color.overrideState);
  EXPECT_FALSE(profile->vignette.smoothness.overrideState);

  auto* outline = profile->GetSetting<engine::SobelOutline>();
  ASSERT_NE(outline, nullptr);
  EXPECT_TRUE(outline->enabled.value && outline->enabled.overrideState);
  // Three numbers are enough for a colour; alpha becomes 1.
  EXPECT_EQ(outline->outlineColor.value, (Color{0.1f, 0.2f, 0.3f, 1}));
  // Entries in customParameters have no override field, so giving a value marks the parameter as
  // overridden.
  EXPECT_TRUE(outline->outlineColor.overrideState);
  EXPECT_FLOAT_EQ(outline->sobelResolution.value, 0.6f) << "two numbers do not fit a float";
  EXPECT_FALSE(outline->sobelResolution.overrideState);
  EXPECT_EQ(tw.CountLogs("no custom effect named 'Studio/NoSuchEffect'"), 1);
  EXPECT_EQ(tw.CountLogs("'Quorvel/SobelOutline.sobelResolution' has 2 numbers"), 1);
  EXPECT_EQ(tw.CountLogs("'Quorvel/SobelOutline.thickness' is no parameter"), 1);
  EXPECT_EQ(tw.CountLogs("'Studio/NoSuchEffect.enabled' names no effect"), 1);
  // Asking again must not repeat the messages: the count stays at the four checked above.
  profile->GetSetting<engine::SobelOutline>();
  EXPECT_EQ(tw.CountLogs(engine::LogType::Error), 4) << "each reported once";
  EXPECT_EQ(&profile->AddSettings<engine::SobelOutline>(), outline) << "one per type";

  // Copying a profile copies its custom effects too. If the pointers were shared, changing one
  // profile would change the other.
  PostProcessProfile copy(*profile);
  ASSERT_NE(copy.GetSetting<engine::SobelOutline>(), nullptr);
  EXPECT_NE(copy.GetSetting<engine::SobelOutline>(), outline);

  const char* bad = R"({"kind": "asset", "type": "PostProcessProfile", "fields": {
      "vignette": {"intensity": {"value": "strong"}}}})";
  // A wrong type in a built-in field fails the whole parse with the field's path in the error,
  // unlike the custom parameters above, which are only logged.
  engine::DataFileResult refused = engine::DataFile::Parse(bad, "bad.json", nullptr);
  EXPECT_NE(refused.error.find("vignette.intensity.value"), std::string::npos) << refused.error;
}

// --- Effects on a small scene drawn off-screen --------------------------------

class PostProcessRenderTest : public testing::Test {
 protected:
  static constexpr int kWidth = 180, kHeight = 320;
  static constexpr Color kBackground{0.5f, 0.5f, 0.5f, 1};

  // The volume is tied to the profile while everything in it is still off. Tests change profile
  // afterwards, and the next frame picks the changes up. No layer is added here, so a test can
  // first draw a frame without post-processing.
  void SetUp() override {
    REQUIRE_GRAPHICS();
    // Quality settings are static. They are reset here against earlier tests and again in TearDown
    // for later ones.
    engine::QualitySettings::ResetToDefaults();
    engine::Screen::SetSize(kWidth, kHeight);
    render = &tw.world().GetService<engine::RenderSystem>();
    GameObject& go = tw.Create("Main Camera");
    go.SetTag("MainCamera");
    camera = &go.AddComponent<engine::Camera>();
    camera->backgroundColor = kBackground;
    camera->farClipPlane = 100;
    GameObject& volumeObject = tw.Create("Volume");
    volumeObject.SetLayer(kVolumeLayer);
    volume = &volumeObject.AddComponent<PostProcessVolume>();
    volume->sharedProfile = profile;
  }
  void TearDown() override {
    engine::QualitySettings::ResetToDefaults();
    engine::Screen::SetSize(540, 960);
  }

  // Adds a component on every call, so a test calls it once, either directly or through
  // WithoutAndWith.
  void AddLayer() {
    layer = &camera->gameObject().AddComponent<PostProcessLayer>();
    layer->volumeTrigger = camera->transform();
    // The mask has to contain the layer given to the volume in SetUp, or the profile is never
    // blended in.
    layer->volumeLayer = 1 << kVolumeLayer;
    layer->Init(nullptr);
  }

  GameObject& Unlit(PrimitiveType type, Color color, Vector3 position, Vector3 scale = {1, 1, 1}) {
    GameObject& go = engine::CreatePrimitive(type, "", color);
    // The material keeps its colour when the shader changes, so the unlit object shows the colour
    // passed in.
    go.GetComponent<engine::MeshRenderer>()->sharedMaterial()->SetShader(engine::Shader::Find("Quorvel/Unlit"));
    go.transform().SetPosition(position);
    go.transform().SetLocalScale(scale);
    return go;
  }

  // Returns the last of the stepped frames. More than one is needed when an effect compares a
  // frame with the one before it.
  engine::Image Frame(int frames = 1) {
    tw.Step(frames);
    engine::Image image = render->ReadFrame();
    EXPECT_EQ(image.width, kWidth);
    return image;
  }

  // The same frame drawn without and with the stack's effects.
  std::pair<engine::Image, engine::Image> WithoutAndWith(const std::function<void()>& turnOn) {
    AddLayer();
    engine::Image before = Frame();
    // The two counts prove that the effect was off in the first image and ran in the second, so a
    // check cannot pass because nothing was applied.
    EXPECT_EQ(render->lastFrameStats().postProcessEffects, 0);
    turnOn();
    engine::Image after = Frame();
    EXPECT_GT(render->lastFrameStats().postProcessEffects, 0);
    return {std::move(before), std::move(after)};
  }

  // Uses the camera's present pose, so the camera must not have moved since the image was drawn.
  // The cast truncates to the pixel that holds the point.
  Color At(const engine::Image& image, Vector3 world) const {
    Vector3 s = camera->WorldToScreenPoint(world);
    return image.Pixel(static_cast<int>(s.x), static_cast<int>(s.y));
  }

  // Pixels of row `y` between x0 and x1 whose red lies strictly between
  // lo and hi: the width of a blurred edge.
  static int Transition(const engine::Image& image, int y, int x0, int x1, float lo, float hi) {
    // Both limits are exclusive. With limits 0.1 and 0.9, a row of 0, 0, 0.3, 0.7, 1, 1 counts 2,
    // while a hard step from 0 to 1 counts 0.
    int n = 0;
    for (int x = x0; x < x1; ++x) {
      const float r = image.Pixel(x, y).r;
      if (r > lo && r < hi) ++n;
    }
    return n;
  }

  testing_support::TestWorld tw;
  std::unique_ptr<PostProcessProfile> owned = std::make_unique<PostProcessProfile>();
  // Binds to *owned, so it has to be declared after it: members are initialized in declaration
  // order.
  PostProcessProfile& profile = *owned;
  engine::RenderSystem* render = nullptr;
  engine::Camera* camera = nullptr;
  PostProcessVolume* volume = nullptr;
  PostProcessLayer* layer = nullptr;
};

TEST_F(PostProcessRenderTest, LayerWithEveryEffectOffDrawsTheSameFrame) {
  Unlit(PrimitiveType::Cube, Color{0.9f, 0.2f, 0.1f, 1}, {0, 0, 4});
  engine::Image plain = Frame();
  AddLayer();
  profile.vignette.intensity.Override(0.8f);  // but not enabled
  engine::Image withLayer = Frame();
  EXPECT_EQ(render->lastFrameStats().postProcessEffects, 0);
  // The bytes are compared without tolerance: a layer with nothing enabled must not change even
  // the rounding.
  EXPECT_EQ(plain.rgba, withLayer.rgba);
}

// set changes one parameter after grading has been enabled; check receives the centre pixel from
// before and after.
struct GradingCase {
  const char* name;
  std::function<void(engine::ColorGrading&)> set;
  std::function<void(Color before, Color after)> check;
};

void PrintTo(const GradingCase& c, std::ostream* os) { *os << c.name; }

// The fixture already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class ColorGradingTest : public PostProcessRenderTest, public testing::WithParamInterface<GradingCase> {};

TEST_P(ColorGradingTest, ChangesTheColoursAsItsParameterSays) {
  // Covers the centre of the frame, where the pixel is sampled, with three unequal channels so
  // that changes in hue and saturation show.
  Unlit(PrimitiveType::Cube, Color{0.8f, 0.3f, 0.2f, 1}, {0, 0, 4}, {2, 2, 2});
  auto [before, after] = WithoutAndWith([&] {
    profile.colorGrading.enabled.Override(true);
    GetParam().set(profile.colorGrading);
  });
  const Color b = before.Pixel(kWidth / 2, kHeight / 2), a = after.Pixel(kWidth / 2, kHeight / 2);
  SCOPED_TRACE(Describe(b) + " -> " + Describe(a));
  GetParam().check(b, a);
}

// The limits follow from the cube's colour (0.8, 0.3, 0.2). Red minus blue is 0.6, so a saturation
// of 60 has to widen it beyond 0.78. A brightness of 20 multiplies by 1.2 and takes red to 0.96,
// still below clipping. A contrast of -100 collapses each channel to 0.5, and 50 pushes 0.8 up and
// 0.2 down.
INSTANTIATE_TEST_SUITE_P(
    Table, ColorGradingTest,
    testing::Values(
        GradingCase{"saturation_minus_100_is_grey", [](auto& g) { g.saturation.Override(-100); },
                    [](Color, Color a) {
                      EXPECT_NEAR(a.r, a.g, 0.01f);
                      EXPECT_NEAR(a.g, a.b, 0.01f);
                    }},
        GradingCase{"saturation_plus_spreads_channels", [](auto& g) { g.saturation.Override(60); },
                    [](Color b, Color a) { EXPECT_GT(a.r - a.b, (b.r - b.b) * 1.3f); }},
        GradingCase{"brightness_minus_100_is_black", [](auto& g) { g.brightness.Override(-100); },
                    [](Color, Color a) { EXPECT_LT(a.r + a.g + a.b, 0.02f); }},
        GradingCase{"brightness_plus_brightens", [](auto& g) { g.brightness.Override(20); },
                    [](Color b, Color a) { EXPECT_NEAR(a.r, b.r * 1.2f, 0.02f); }},
        GradingCase{"contrast_minus_100_is_mid_grey", [](auto& g) { g.contrast.Override(-100); },
                    [](Color, Color a) { EXPECT_NEAR(a.r, 0.5f, 0.01f); EXPECT_NEAR(a.b, 0.5f, 0.01f); }},
        GradingCase{"contrast_plus_moves_away_from_grey", [](auto& g) { g.contrast.Override(50); },
                    [](Color b, Color a) {
                      EXPECT_GT(a.r, b.r);
                      EXPECT_LT(a.b, b.b);
                    }},
        GradingCase{"hue_shift_120_turns_red_to_green", [](auto& g) { g.hueShift.Override(120); },
                    [](Color, Color a) {
                      // Red leads before the shift. Green has to lead both other channels by a
                      // clear margin, which a mere loss of saturation could not produce.
                      EXPECT_GT(a.g, a.r + 0.3f);
                      EXPECT_GT(a.g, a.b + 0.3f);
                    }},
        GradingCase{"colour_filter_multiplies", [](auto& g) { g.colorFilter.Override(Color{0, 1, 1, 1}); },
                    [](Color b, Color a) {
                      // The filter (0, 1, 1) multiplies red by 0 and leaves green as it was.
                      EXPECT_LT(a.r, 0.01f);
                      EXPECT_NEAR(a.g, b.g, 0.01f);
                    }}),
    [](const testing::TestParamInfo<GradingCase>& info) { return std::string(info.param.name); });

TEST_F(PostProcessRenderTest, VignetteDarkensTheCornersAndNotTheCentre) {
  // The scene holds no objects, so the frame is a flat 0.5 grey and any difference between pixels
  // comes from the vignette.
  auto [before, after] = WithoutAndWith([&] {
    profile.vignette.enabled.Override(true);
    profile.vignette.intensity.Override(0.4f);
    profile.vignette.smoothness.Override(0.6f);
  });
  // Samples lie one pixel in from each corner. Luminance has to fall below half, from 0.5 to under
  // 0.25.
  for (auto [x, y] : {std::pair{1, 1}, {kWidth - 2, 1}, {1, kHeight - 2}, {kWidth - 2, kHeight - 2}})
    EXPECT_LT(Luminance(after.Pixel(x, y)), 0.5f * Luminance(before.Pixel(x, y))) << x << "," << y;
  EXPECT_NEAR(Luminance(after.Pixel(kWidth / 2, kHeight / 2)), Luminance(before.Pixel(kWidth / 2, kHeight / 2)),
              0.01f);
  // Edges darken less than corners.
  EXPECT_GT(Luminance(after.Pixel(kWidth / 2, 1)), Luminance(after.Pixel(1, 1)));
}

TEST_F(PostProcessRenderTest, DepthOfFieldBlursTheFarObjectAndKeepsTheFocusedOneSharp) {
  camera->backgroundColor = Color{0, 0, 0, 1};
  // A near white block on the left, in focus at 4 m, and a far one on the right at 40 m.
  Unlit(PrimitiveType::Cube, Color{1, 1, 1, 1}, {-0.5f, 0, 4}, {0.6f, 0.6f, 0.1f});
  // Six units wide around x = 5, so its left edge is at x = 2 and its front face at z = 39.5.
  // These are the values projected for farEdge below.
  Unlit(PrimitiveType::Cube, Color{1, 1, 1, 1}, {5, 0, 40}, {6, 6, 1});
  auto [before, after] = WithoutAndWith([&] {
    profile.depthOfField.enabled.Override(true);
    profile.depthOfField.focusDistance.Override(4);
    profile.depthOfField.aperture.Override(1.4f);
    profile.depthOfField.focalLength.Override(50);
  });
  const int y = kHeight / 2;
  // Windows around the near block's right edge and the far block's left edge.
  const int nearEdge = static_cast<int>(camera->WorldToScreenPoint({-0.2f, 0, 3.95f}).x);
  const int farEdge = static_cast<int>(camera->WorldToScreenPoint({2, 0, 39.5f}).x);
  // Each window reaches 8 pixels to either side of its edge, so a gap above 20 keeps the two from
  // overlapping.
  ASSERT_GT(farEdge - nearEdge, 20);
  for (const engine::Image* image : {&before, &after})
    EXPECT_LE(Transition(*image, y, nearEdge - 8, nearEdge + 8, 0.1f, 0.9f), 2) << "the focused block is sharp";
  // The far edge has to be sharp without the effect; otherwise the wide transition below would
  // prove nothing.
  EXPECT_LE(Transition(before, y, farEdge - 8, farEdge + 8, 0.1f, 0.9f), 2);
  EXPECT_GE(Transition(after, y, farEdge - 8, farEdge + 8, 0.1f, 0.9f), 4) << "the far block is blurred";
  // Inside the far block, away from its edge, it stays white.
  EXPECT_GT(At(after, {5, 0, 40}).r, 0.9f);
}

TEST_F(PostProcessRenderTest, AmbientOcclusionDarkensTheCreaseAndNotTheOpenFloor) {
  camera->transform().SetPosition({0, 2, -3});
  camera->transform().LookAt({0, 0, 2});
  Unlit(PrimitiveType::Plane, Color{0.9f, 0.9f, 0.9f, 1}, {0, 0, 2});
  // A unit cube centred at y = 0.5 stands on the floor with its front face at z = 2.5, which forms
  // the crease.
  Unlit(PrimitiveType::Cube, Color{0.9f, 0.9f, 0.9f, 1}, {0, 0.5f, 3});
  auto [before, after] = WithoutAndWith([&] {
    profile.ambientOcclusion.enabled.Override(true);
    profile.ambientOcclusion.intensity.Override(2);
    profile.ambientOcclusion.radius.Override(0.5f);
  });
  // The crease point is 0.05 in front of the cube and just above the floor, well within the radius
  // of 0.5. The open point lies on the floor about 3 units away, far outside it.
  const Vector3 crease{0, 0.02f, 2.45f}, open{-3, 0, 0};
  EXPECT_LT(Luminance(At(after, crease)), Luminance(At(before, crease)) - 0.1f)
      << Describe(At(before, crease)) << " -> " << Describe(At(after, crease));
  EXPECT_NEAR(Luminance(At(after, open)), Luminance(At(before, open)), 0.03f);
}

TEST_F(PostProcessRenderTest, AmbientOcclusionTakesItsColour) {
  camera->transform().SetPosition({0, 2, -3});
  camera->transform().LookAt({0, 0, 2});
  Unlit(PrimitiveType::Plane, Color{0.9f, 0.9f, 0.9f, 1}, {0, 0, 2});
  Unlit(PrimitiveType::Cube, Color{0.9f, 0.9f, 0.9f, 1}, {0, 0.5f, 3});
  auto [before, after] = WithoutAndWith([&] {
    profile.ambientOcclusion.enabled.Override(true);
    profile.ambientOcclusion.intensity.Override(2);
    profile.ambientOcclusion.radius.Override(0.5f);
    // Occluded areas move towards this colour instead of black. On a light grey floor red stays
    // high while green falls, and that gap is what the check measures.
    profile.ambientOcclusion.color.Override(Color{0.9f, 0, 0, 1});
  });
  const Color c = At(after, {0, 0.02f, 2.45f});
  EXPECT_GT(c.r, c.g + 0.1f) << Describe(c);
}

TEST_F(PostProcessRenderTest, MotionBlurSmearsMovingObjectsAndCameraAndNothingStill) {
  camera->backgroundColor = Color{0, 0, 0, 1};
  GameObject& cube = Unlit(PrimitiveType::Cube, Color{1, 1, 1, 1}, {0, 0, 6});
  AddLayer();
  profile.motionBlur.enabled.Override(true);
  // An angle of 360 degrees keeps the shutter open for the whole frame interval, which gives the
  // longest smear for a given movement.
  profile.motionBlur.shutterAngle.Override(360);
  const int y = kHeight / 2;
  // The second frame has a predecessor with the same poses, so the motion between them is zero.
  engine::Image still = Frame(2);
  EXPECT_EQ(render->lastFrameStats().postProcessEffects, 1);
  // Counted over the whole row, so both sides of the cube share the allowance of 2.
  EXPECT_LE(Transition(still, y, 0, kWidth, 0.1f, 0.9f), 2) << "nothing moved";

  cube.transform().SetPosition({0.3f, 0, 6});
  engine::Image moved = Frame();
  EXPECT_GE(Transition(moved, y, 0, kWidth, 0.1f, 0.9f), 6) << "the object moved";

  // Lets the cube's last move pass out of the frame pair, so the next smear can come only from the
  // camera.
  Frame();  // still again
  camera->transform().SetPosition({-0.3f, 0, 0});
  engine::Image panned = Frame();
  EXPECT_GE(Transition(panned, y, 0, kWidth, 0.1f, 0.9f), 6) << "the camera moved";

  profile.motionBlur.enabled.Override(false);
  // The cube moves again with the effect off, which shows that the smear came from motion blur and
  // not from the movement itself.
  cube.transform().SetPosition({0.6f, 0, 6});
  engine::Image off = Frame();
  EXPECT_LE(Transition(off, y, 0, kWidth, 0.1f, 0.9f), 2);
}

// An alpha of 0 would leave the outline invisible, so the effect is expected to be skipped and not
// counted at all.
struct OutlineCase {
  const char* name;
  float alpha;
  bool drawn;
};

void PrintTo(const OutlineCase& c, std::ostream* os) { *os << c.name; }

class SobelOutlineTest : public PostProcessRenderTest, public testing::WithParamInterface<OutlineCase> {};

TEST_P(SobelOutlineTest, DrawsDarkPixelsOnSilhouetteEdgesOnly) {
  // Both surfaces are well above the 0.2 limit for dark pixels: the background has a luminance of
  // 0.9 and the cube about 0.43. Only the outline can fall below it.
  camera->backgroundColor = Color{0.9f, 0.9f, 0.9f, 1};
  Unlit(PrimitiveType::Cube, Color{0.9f, 0.3f, 0.3f, 1}, {0, 0, 4}, {1.2f, 1.2f, 1.2f});
  // Adding the effect does not enable it, so the frame drawn before the overrides serves as the
  // reference.
  auto& outline = profile.AddSettings<engine::SobelOutline>();
  AddLayer();
  engine::Image before = Frame();
  outline.enabled.Override(true);
  outline.sobelResolution.Override(1.0f);
  outline.outlineColor.Override(Color{0, 0, 0, GetParam().alpha});
  engine::Image after = Frame();
  EXPECT_EQ(render->lastFrameStats().postProcessEffects, GetParam().drawn ? 1 : 0);

  // Along the middle row: dark pixels where the cube meets the background,
  // none inside the cube or out in the background.
  const int y = kHeight / 2;
  // The cube is 1.2 wide around z = 4, which puts its left front edge at x = -0.6 and z = 3.4.
  const int left = static_cast<int>(camera->WorldToScreenPoint({-0.6f, 0, 3.4f}).x);
  int darkAtEdge = 0;
  // Each comparison adds 0 or 1 over seven columns, which allows for rounding in the projected
  // edge.
  for (int x = left - 3; x <= left + 3; ++x) darkAtEdge += Luminance(after.Pixel(x, y)) < 0.2f;
  EXPECT_EQ(darkAtEdge > 0, GetParam().drawn);
  // One sample in the background on each side and one inside the cube: the effect may change
  // pixels only near the edge.
  for (int x : {5, kWidth / 2, kWidth - 5}) {
    EXPECT_NEAR(Luminance(after.Pixel(x, y)), Luminance(before.Pixel(x, y)), 0.01f) << "flat area at " << x;
  }
}

INSTANTIATE_TEST_SUITE_P(Table, SobelOutlineTest,
                         testing::Values(OutlineCase{"opaque", 1, true}, OutlineCase{"transparent_skipped", 0, false}),
                         [](const testing::TestParamInfo<OutlineCase>& info) { return std::string(info.param.name); });

TEST_F(PostProcessRenderTest, EffectsStayUnderLaterDrawsAndOtherCameras) {
  // A second camera without a layer draws over the right half after the first.
  Unlit(PrimitiveType::Cube, Color{0.8f, 0.3f, 0.2f, 1}, {0, 0, 4}, {4, 4, 1});
  GameObject& second = tw.Create("Second");
  auto& other = second.AddComponent<engine::Camera>();
  // The rectangle is in fractions of the screen: x from 90 to 180 here. A depth of 1 draws this
  // camera after the first, and an empty culling mask leaves only its blue clear.
  other.rect = engine::Rect{0.5f, 0, 0.5f, 1};
  other.depth = 1;
  other.backgroundColor = Color{0, 0, 1, 1};
  other.cullingMask = 0;
  AddLayer();
  profile.colorGrading.enabled.Override(true);
  profile.colorGrading.saturation.Override(-100);
  engine::Image image = Frame();
  // The right sample is at (135, 5). Grading would turn pure blue into a dark grey of about 0.07,
  // so a blue above 0.9 shows that the effect stopped at the first camera.
  const Color left = image.Pixel(kWidth / 4, kHeight / 2), right = image.Pixel(3 * kWidth / 4, 5);
  EXPECT_NEAR(left.r, left.b, 0.01f) << Describe(left);
  EXPECT_GT(right.b, 0.9f) << "the second camera is not graded: " << Describe(right);
}

}  // namespace
