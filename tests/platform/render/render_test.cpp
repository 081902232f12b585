/*
 * Draws small scenes with the real renderer and checks the result by reading back pixels and frame
 * statistics. The shared fixture builds a world with one tagged camera, and a test adds objects
 * and lights, steps the world once per picture and samples the image at fixed pixels or at
 * projected world points. Screen size, quality settings and the program cache directory are static
 * state, so they are set at the start and put back afterwards. Colour checks use tolerances or
 * thresholds, because lighting and blending do not give exact values.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/application.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/program_cache.h"
#include "platform/render/quality_settings.h"
#include "platform/render/render_system.h"
#include "tests/platform/render/graphics_fixture.h"
#include "tests/support/test_world.h"

namespace {

using engine::Camera;
using engine::Color;
using engine::GameObject;
using engine::PrimitiveType;
using engine::Vector3;

// The weights add up to 1, so a grey of 0.6 has luminance 0.6, while pure green gives 0.7152 and
// pure blue just 0.0722.
float Luminance(Color c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

std::string Describe(Color c) {
  return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

// A world drawn into a small frame by one camera tagged MainCamera.
class RenderTest : public testing::Test {
 protected:
  // Quality and screen size are static, so they are set here before the first frame and do not
  // depend on what ran earlier. The camera keeps its default pose, at the origin looking along +z,
  // which is why the tests put their objects at positive z.
  void SetUp() override {
    REQUIRE_GRAPHICS();
    engine::QualitySettings::ResetToDefaults();
    engine::Screen::SetSize(kWidth, kHeight);
    render = &tw.world().GetService<engine::RenderSystem>();
    GameObject& go = tw.Create("Main Camera");
    go.SetTag("MainCamera");
    camera = &go.AddComponent<Camera>();
    camera->backgroundColor = kSky;
  }
  // GoogleTest runs this even when SetUp fails or skips, so it touches static settings and not the
  // render or camera pointers, which may still be null.
  void TearDown() override {
    engine::QualitySettings::ResetToDefaults();
    engine::Screen::SetSize(540, 960);
  }

  // The angles alone aim the light; its position is left at the default. The reference belongs to
  // the world's game object and must not outlive it.
  engine::Light& AddSun(Vector3 euler) {
    GameObject& go = tw.Create("Sun");
    go.transform().SetEulerAngles(euler);
    return go.AddComponent<engine::Light>();
  }

  // Removes lighting from the result, so a pixel can be compared directly with the colour passed
  // in. The colour is given to the material before the shader is swapped and has to survive that
  // swap. The shader is changed on the shared material, so callers that mix colours or shaders in
  // one scene rely on every primitive having its own.
  GameObject& Unlit(PrimitiveType type, Color color, Vector3 position) {
    GameObject& go = engine::CreatePrimitive(type, "", color);
    go.GetComponent<engine::MeshRenderer>()->sharedMaterial()->SetShader(engine::Shader::Find("Quorvel/Unlit"));
    go.transform().SetPosition(position);
    return go;
  }

  // Advances the world by one step and then reads what that step drew, so changes made before the
  // call show in the returned image. The size checks fit just the fixture's own screen size; a
  // test that resizes the screen has to step and read by itself.
  engine::Image Frame() {
    tw.Step();
    engine::Image image = render->ReadFrame();
    EXPECT_EQ(image.width, kWidth);
    EXPECT_EQ(image.height, kHeight);
    return image;
  }

  // Projects with the camera's present pose, so the camera must not move between taking the image
  // and calling this. The fractions are cut off, so 45.9 reads column 45. The point has to be in
  // view and not hidden behind something else.
  Color At(const engine::Image& image, Vector3 world) {
    Vector3 s = camera->WorldToScreenPoint(world);
    return image.Pixel(static_cast<int>(s.x), static_cast<int>(s.y));
  }

  // The centre pixel used throughout is (45, 80).
  static constexpr int kWidth = 90, kHeight = 160;
  // Red 0.6 and green 0.8 lie below the 0.9 thresholds that tests use for a visible red or green
  // object, so sky cannot pass for one.
  static constexpr Color kSky{0.6f, 0.8f, 0.9f, 1};
  // Owns the game objects and services that the two raw pointers below refer to.
  testing_support::TestWorld tw;
  engine::RenderSystem* render = nullptr;
  Camera* camera = nullptr;
};

TEST_F(RenderTest, RedCubeInFrontOfTheCameraIsRedAtTheCentre) {
  AddSun({50, -30, 0});
  GameObject& cube = engine::CreatePrimitive(PrimitiveType::Cube, "Cube", Color{1, 0, 0, 1});
  cube.transform().SetPosition({0, 0, 4});
  engine::Image image = Frame();
  Color centre = image.Pixel(kWidth / 2, kHeight / 2);
  EXPECT_GT(centre.r, 0.5f) << Describe(centre);
  EXPECT_LT(centre.g, 0.2f) << Describe(centre);
  EXPECT_LT(centre.b, 0.2f) << Describe(centre);
  Color corner = image.Pixel(2, 2);
  EXPECT_NEAR(corner.r, kSky.r, 0.01f);
  EXPECT_NEAR(corner.b, kSky.b, 0.01f);
  // One visible cube must count as one draw, so the background may not add to the number.
  EXPECT_EQ(render->lastFrameStats().drawCalls, 1);
}

TEST_F(RenderTest, LitFacesTowardsTheLightAreBrighterThanFacesAway) {
  // Light from the upper left: the cube's top and left faces are lit, its
  // front is in between; the ambient keeps the darkest face from black.
  AddSun({45, 45, 0});
  // Turned by 45 degrees, the cube points a vertical edge at the camera, at z = 4 - 0.707 = 3.293.
  // The left face runs back from there to x = -0.707, z = 4, so at x = -0.35 its surface is at z =
  // 3.643, close to the 3.65 sampled below. The right face mirrors this.
  GameObject& cube = engine::CreatePrimitive(PrimitiveType::Cube, "Cube", Color{0.8f, 0.8f, 0.8f, 1});
  cube.transform().SetPosition({0, 0, 4});
  cube.transform().SetEulerAngles({0, 45, 0});
  camera->transform().SetPosition({0, 2, 0});
  camera->transform().LookAt({0, 0, 4});
  engine::Image image = Frame();
  // Points on the two side faces that meet at the corner nearest the camera.
  Color left = At(image, {-0.35f, 0, 3.65f});
  Color right = At(image, {0.35f, 0, 3.65f});
  // The light travels along about (0.5, -0.707, 0.5). Against the left face's outward normal that
  // gives a cosine of about 0.7, against the right face's about 0.
  EXPECT_GT(Luminance(left), Luminance(right) + 0.15f) << Describe(left) << Describe(right);
  // The right face is edge-on to the light, so the ambient term has to supply this brightness.
  EXPECT_GT(Luminance(right), 0.25f) << Describe(right);
}

// One row of the shadow table: three independent switches that can each turn the shadow off, and
// the expected outcome. The name also becomes the test's suffix, so it must be unique and use just
// letters, digits and underscores.
struct ShadowCase {
  const char* name;
  engine::ShadowQuality quality;
  engine::LightShadows lightShadows;
  bool receive;
  bool shadowed;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// ShadowCase. Without it a failure would print the struct's raw bytes.
void PrintTo(const ShadowCase& c, std::ostream* os) { *os << c.name; }

// Adds GetParam to the ordinary fixture, so the shadow cases get the same world, camera and
// resets.
class ShadowTest : public RenderTest, public testing::WithParamInterface<ShadowCase> {};

TEST_P(ShadowTest, CubeDarkensTheFloorUnderItOnlyWhenShadowsAreOn) {
  const ShadowCase& c = GetParam();
  engine::QualitySettings::SetShadows(c.quality);
  // Light from the right: the shadow falls left of the cube, in the camera's view.
  engine::Light& sun = AddSun({60, -90, 0});
  sun.shadows = c.lightShadows;
  GameObject& floor = engine::CreatePrimitive(PrimitiveType::Plane, "Floor", Color{0.6f, 0.6f, 0.6f, 1});
  floor.GetComponent<engine::MeshRenderer>()->receiveShadows = c.receive;
  GameObject& cube = engine::CreatePrimitive(PrimitiveType::Cube, "Cube", Color{0.3f, 0.5f, 0.9f, 1});
  cube.transform().SetPosition({0, 1.5f, 0});
  camera->transform().SetPosition({0, 7, -7});
  camera->transform().LookAt({0, 0, 0});

  // Where the light's ray through the cube's centre meets the floor.
  Vector3 dir = sun.transform().forward();
  // Scales the ray so that it drops exactly 1.5, the height of the cube's centre. At a pitch of 60
  // degrees dir.y is about -0.866, so the factor is about 1.732 and the point lands near x =
  // -0.866, y = 0. A horizontal light would divide by zero.
  Vector3 onFloor = cube.transform().position() + dir * (-1.5f / dir.y);
  // A floor point nearer the camera, out of the shadow.
  Vector3 reference = onFloor + Vector3(0, 0, -2.0f);
  engine::Image image = Frame();
  Color shadowPixel = At(image, onFloor), referencePixel = At(image, reference);
  // Dividing by a lit point of the same floor cancels the floor colour and the light's brightness,
  // so one pair of limits serves all the rows.
  const float ratio = Luminance(shadowPixel) / Luminance(referencePixel);
  if (c.shadowed) {
    EXPECT_LT(ratio, 0.8f) << Describe(shadowPixel) << " vs " << Describe(referencePixel);
    EXPECT_GT(ratio, 0.3f) << "shadows should be soft, not black";
    // Checked in this branch alone, since a floor that does not receive shadows says nothing about
    // whether casters were drawn.
    EXPECT_GT(render->lastFrameStats().shadowCasters, 0);
  } else {
    EXPECT_GT(ratio, 0.95f) << Describe(shadowPixel) << " vs " << Describe(referencePixel);
  }
}

// The first three rows expect a shadow and the last three switch off one condition each: quality,
// light, then receiver. The hard_only_quality row shows that a soft light under that setting still
// casts a shadow instead of losing it.
INSTANTIATE_TEST_SUITE_P(
    Table, ShadowTest,
    testing::Values(ShadowCase{"soft", engine::ShadowQuality::All, engine::LightShadows::Soft, true, true},
                    ShadowCase{"hard", engine::ShadowQuality::All, engine::LightShadows::Hard, true, true},
                    ShadowCase{"hard_only_quality", engine::ShadowQuality::HardOnly, engine::LightShadows::Soft, true,
                               true},
                    ShadowCase{"quality_disabled", engine::ShadowQuality::Disable, engine::LightShadows::Soft, true,
                               false},
                    ShadowCase{"light_without_shadows", engine::ShadowQuality::All, engine::LightShadows::None, true,
                               false},
                    ShadowCase{"floor_not_receiving", engine::ShadowQuality::All, engine::LightShadows::Soft, false,
                               false}),
    [](const testing::TestParamInfo<ShadowCase>& info) { return std::string(info.param.name); });

TEST_F(RenderTest, CubeDoesNotShadowItselfWhereItFacesTheLight) {
  engine::Light& sun = AddSun({40, 30, 0});
  // At full strength any wrong self-shadowing darkens the face as much as it can, so the
  // comparison below is at its most sensitive.
  sun.shadowStrength = 1;
  GameObject& cube = engine::CreatePrimitive(PrimitiveType::Cube, "Cube", Color{0.8f, 0.8f, 0.8f, 1});
  cube.transform().SetPosition({0, 0, 4});
  engine::Image shadowed = Frame();
  // The scene is otherwise unchanged between the two frames, so a difference at the centre pixel
  // can come only from the shadow setting.
  engine::QualitySettings::SetShadows(engine::ShadowQuality::Disable);
  engine::Image unshadowed = Frame();
  // The front face is lit (the light comes from behind the camera): no acne.
  Color a = shadowed.Pixel(kWidth / 2, kHeight / 2), b = unshadowed.Pixel(kWidth / 2, kHeight / 2);
  EXPECT_NEAR(Luminance(a), Luminance(b), 0.02f) << Describe(a) << " vs " << Describe(b);
}

TEST_F(RenderTest, SingleSidedSurfacesAreSeenFromTheFrontOnly) {
  camera->clearFlags = engine::CameraClearFlags::SolidColor;
  GameObject& quad = Unlit(PrimitiveType::Quad, Color{1, 0, 0, 1}, {0, 0, 3});
  EXPECT_GT(Frame().Pixel(kWidth / 2, kHeight / 2).r, 0.9f);  // its front faces -z, the camera
  // Half a turn shows the camera the quad's back, which must be left out so that the sky shows
  // through.
  quad.transform().SetEulerAngles({0, 180, 0});
  EXPECT_NEAR(Frame().Pixel(kWidth / 2, kHeight / 2).r, kSky.r, 0.01f);

  // Takes the quad out of the scene before the plane is tested from both sides.
  quad.SetActive(false);
  GameObject& plane = Unlit(PrimitiveType::Plane, Color{0, 1, 0, 1}, {0, -1, 3});
  camera->transform().LookAt({0, -1, 3});  // from above
  EXPECT_GT(Frame().Pixel(kWidth / 2, kHeight / 2).g, 0.9f);
  // Moving the camera does not aim it again, so LookAt has to follow. The camera goes from one
  // unit above the plane to two units below it.
  camera->transform().SetPosition({0, -3, 0});
  camera->transform().LookAt({0, -1, 3});  // from below
  EXPECT_NEAR(Frame().Pixel(kWidth / 2, kHeight / 2).g, kSky.g, 0.01f);
  (void)plane;
}

TEST_F(RenderTest, PerObjectMaterialCopyChangesOnlyThatObject) {
  auto shared = engine::Material::Create("Quorvel/Unlit");
  shared->SetColor(Color{1, 0, 0, 1});
  GameObject& left = engine::CreatePrimitive(PrimitiveType::Cube, "Left");
  left.GetComponent<engine::MeshRenderer>()->SetSharedMaterial(shared);
  left.transform().SetPosition({-0.8f, 0, 5});
  GameObject& right = engine::CreatePrimitive(PrimitiveType::Cube, "Right");
  right.GetComponent<engine::MeshRenderer>()->SetSharedMaterial(shared);
  right.transform().SetPosition({0.8f, 0, 5});
  // material() gives this renderer a copy of its own, whereas sharedMaterial() would have turned
  // both cubes blue. It must come after SetSharedMaterial, which would otherwise replace the copy.
  right.GetComponent<engine::MeshRenderer>()->material()->SetColor(Color{0, 0, 1, 1});
  engine::Image image = Frame();
  // The cubes are centred at z = 5 with half a unit of depth in front, so their near faces lie at
  // z = 4.5.
  Color l = At(image, {-0.8f, 0, 4.5f}), r = At(image, {0.8f, 0, 4.5f});
  EXPECT_GT(l.r, 0.95f) << Describe(l);
  EXPECT_LT(l.b, 0.05f) << Describe(l);
  EXPECT_GT(r.b, 0.95f) << Describe(r);
  EXPECT_LT(r.r, 0.05f) << Describe(r);
}

TEST_F(RenderTest, UnlitColourAndTextureArrive) {
  auto texture = std::make_shared<engine::Texture2D>(2, 1);
  texture->SetPixel(0, 0, Color{1, 1, 0, 1});
  texture->SetPixel(1, 0, Color{0, 1, 1, 1});
  // Point filtering keeps each half of the quad one flat colour; linear filtering would blend the
  // two texels across the middle.
  texture->filterMode = engine::FilterMode::Point;
  // The tint halves red alone, so yellow (1, 1, 0) becomes (0.5, 1, 0) and cyan (0, 1, 1) stays as
  // it is.
  GameObject& quad = Unlit(PrimitiveType::Quad, Color{0.5f, 1, 1, 1}, {0, 0, 1});
  // Makes the quad wide enough to cover both sampled columns, 90 / 4 = 22 and 270 / 4 = 67.
  quad.transform().SetLocalScale({4, 4, 1});
  quad.GetComponent<engine::MeshRenderer>()->sharedMaterial()->SetMainTexture(texture);
  engine::Image image = Frame();
  // Left half samples yellow x tint, right half cyan x tint.
  Color l = image.Pixel(kWidth / 4, kHeight / 2), r = image.Pixel(kWidth * 3 / 4, kHeight / 2);
  EXPECT_NEAR(l.r, 0.5f, 0.01f);
  EXPECT_NEAR(l.g, 1.0f, 0.01f);
  EXPECT_NEAR(l.b, 0.0f, 0.01f);
  EXPECT_NEAR(r.r, 0.0f, 0.01f);
  EXPECT_NEAR(r.b, 1.0f, 0.01f);
}

TEST_F(RenderTest, TransparentDrawsBlendOverOpaque) {
  Unlit(PrimitiveType::Quad, Color{1, 0, 0, 1}, {0, 0, 5}).transform().SetLocalScale({10, 10, 1});
  // At alpha 0.5 the result is half blue plus half of the red behind it: (0.5, 0, 0.5). The opaque
  // quad has to be drawn first, or there would be no red to blend with.
  GameObject& glass = Unlit(PrimitiveType::Quad, Color{0, 0, 1, 0.5f}, {0, 0, 3});
  glass.GetComponent<engine::MeshRenderer>()->sharedMaterial()->SetShader(
      engine::Shader::Find("Quorvel/Unlit/Transparent"));
  Color c = Frame().Pixel(kWidth / 2, kHeight / 2);
  EXPECT_NEAR(c.r, 0.5f, 0.02f) << Describe(c);
  EXPECT_NEAR(c.b, 0.5f, 0.02f) << Describe(c);
}

TEST_F(RenderTest, CamerasDrawByDepthIntoTheirRectangles) {
  // A lower depth draws earlier, so the camera at -1 clears the frame before this one draws. In
  // the opposite order that clear would wipe out the red half.
  camera->depth = 5;
  // The right half of the screen, columns 45 to 89, given as fractions of its size.
  camera->rect = {0.5f, 0, 0.5f, 1};
  camera->clearFlags = engine::CameraClearFlags::Depth;
  GameObject& backGo = tw.Create("Back");
  Camera& back = backGo.AddComponent<Camera>();
  back.depth = -1;
  back.backgroundColor = Color{0, 0, 0, 1};
  back.cullingMask = 0;  // draws nothing but its clear
  Unlit(PrimitiveType::Cube, Color{1, 0, 0, 1}, {0, 0, 3}).transform().SetLocalScale({20, 20, 1});
  engine::Image image = Frame();
  EXPECT_LT(image.Pixel(kWidth / 4, kHeight / 2).r, 0.01f);     // left: the back camera's clear only
  EXPECT_GT(image.Pixel(kWidth * 3 / 4, kHeight / 2).r, 0.9f);  // right: the main camera on top
  EXPECT_EQ(render->lastFrameStats().cameras, 2);
}

TEST_F(RenderTest, CullingMaskAndDisabledRenderersHideObjects) {
  GameObject& cube = Unlit(PrimitiveType::Cube, Color{1, 0, 0, 1}, {0, 0, 3});
  cube.SetLayer(5);
  // Layer 5 corresponds to bit 5 of the mask, so this lets through every layer but that one.
  camera->cullingMask = ~(1 << 5);
  EXPECT_NEAR(Frame().Pixel(kWidth / 2, kHeight / 2).r, kSky.r, 0.01f);
  // The mask is restored before the renderer is disabled, so each check has a single reason for
  // the cube to be missing.
  camera->cullingMask = ~0;
  cube.GetComponent<engine::MeshRenderer>()->SetEnabled(false);
  EXPECT_NEAR(Frame().Pixel(kWidth / 2, kHeight / 2).r, kSky.r, 0.01f);
  cube.GetComponent<engine::MeshRenderer>()->SetEnabled(true);
  EXPECT_GT(Frame().Pixel(kWidth / 2, kHeight / 2).r, 0.9f);
  // Behind the camera: culled, not drawn.
  cube.transform().SetPosition({0, 0, -3});
  Frame();
  EXPECT_EQ(render->lastFrameStats().drawCalls, 0);
  EXPECT_EQ(render->lastFrameStats().culled, 1);
}

TEST_F(RenderTest, GradientBackgroundRunsFromTopToBottomColour) {
  camera->clearFlags = engine::CameraClearFlags::Gradient;
  camera->backgroundColor = Color{0, 0, 1, 1};
  camera->backgroundBottomColor = Color{1, 0, 0, 1};
  engine::Image image = Frame();
  // Image rows count upwards from the bottom, so row 0 is the bottom edge and row 159 the top.
  Color top = image.Pixel(kWidth / 2, kHeight - 1), bottom = image.Pixel(kWidth / 2, 0);
  EXPECT_GT(top.b, 0.95f);
  EXPECT_GT(bottom.r, 0.95f);
  Color middle = image.Pixel(kWidth / 2, kHeight / 2);
  EXPECT_GT(middle.r, 0.3f);
  EXPECT_GT(middle.b, 0.3f);
}

TEST_F(RenderTest, ShaderThatDoesNotCompileDrawsMagentaAndLogsOnce) {
  engine::ShaderDesc broken;
  broken.vertexSource = "void main() { gl_Position = qv_MatrixVP * vec4(qv_Position, 1.0); }";
  // Just the fragment stage uses an undeclared name, so the log has to blame that stage.
  broken.fragmentSource = "void main() { qv_FragColor = undefined_thing; }";
  auto shader = engine::Shader::Register("Test/Broken", broken);
  GameObject& cube = Unlit(PrimitiveType::Cube, Color{1, 1, 1, 1}, {0, 0, 3});
  cube.GetComponent<engine::MeshRenderer>()->sharedMaterial()->SetShader(shader);
  Color c = Frame().Pixel(kWidth / 2, kHeight / 2);
  // A second frame with the same broken shader shows that the message is not repeated on every
  // draw.
  Frame();
  EXPECT_GT(c.r, 0.95f);
  EXPECT_LT(c.g, 0.05f);
  EXPECT_GT(c.b, 0.95f);
  EXPECT_EQ(tw.CountLogs("Shader 'Test/Broken': fragment stage does not compile"), 1);
}

TEST_F(RenderTest, CustomShaderReadsNamedInputs) {
  engine::ShaderDesc desc;
  desc.vertexSource = "void main() { gl_Position = qv_MatrixVP * qv_ObjectToWorld * vec4(qv_Position, 1.0); }";
  // With the values below, the tint (1, 0.5, 0) times 0.5 gives (0.5, 0.25, 0), and mode 2 adds
  // 0.5 blue, giving (0.5, 0.25, 0.5). A colour, a float or an int that fails to arrive changes
  // the pixel.
  desc.fragmentSource =
      "uniform vec4 _Tint; uniform float _Amount; uniform int _Mode;\n"
      "void main() { qv_FragColor = vec4(_Tint.rgb * _Amount, 1.0) + (_Mode == 2 ? vec4(0, 0, 0.5, 0) : vec4(0)); }";
  auto shader = engine::Shader::Register("Test/Tinted", desc);
  auto material = std::make_shared<engine::Material>(shader);
  material->SetColor("_Tint", Color{1, 0.5f, 0, 1});
  material->SetFloat("_Amount", 0.5f);
  material->SetInt("_Mode", 2);
  GameObject& cube = engine::CreatePrimitive(PrimitiveType::Cube);
  cube.GetComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
  cube.transform().SetPosition({0, 0, 3});
  Color c = Frame().Pixel(kWidth / 2, kHeight / 2);
  EXPECT_NEAR(c.r, 0.5f, 0.01f);
  EXPECT_NEAR(c.g, 0.25f, 0.01f);
  EXPECT_NEAR(c.b, 0.5f, 0.01f);
}

// A program linked from the cache draws like the compiled one; damaged or
// unwritable cache files fall back to compiling.
TEST_F(RenderTest, ProgramsLinkFromTheirStoredBinaryAndFallBackToCompiling) {
  namespace fs = std::filesystem;
  // The process id keeps test processes running at the same time out of each other's cache
  // directory.
  const fs::path dir = fs::temp_directory_path() / ("program-cache-test-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  engine::ProgramCache::SetDirectory(dir);
  // The destructor also runs when the test skips or an ASSERT returns early. It resets the static
  // cache directory first and then deletes the files.
  struct Restore {
    fs::path dir;
    ~Restore() {
      engine::ProgramCache::SetDirectory({});
      fs::remove_all(dir);
    }
  } restore{dir};
  // Placed after the guard above, so that skipping still restores the directory.
  if (!engine::ProgramCache::IsUsable()) GTEST_SKIP() << "the GL offers no program binary formats";

  engine::ShaderDesc desc;
  desc.vertexSource = "void main() { gl_Position = qv_MatrixVP * qv_ObjectToWorld * vec4(qv_Position, 1.0); }";
  // The source ends in a line comment with no newline, so text appended later changes the source
  // but not what it draws. Keep that comment last.
  desc.fragmentSource = "uniform vec4 _Tint;\nvoid main() { qv_FragColor = vec4(_Tint.rgb, 1.0); } // " +
                        dir.filename().string();
  GameObject& cube = engine::CreatePrimitive(PrimitiveType::Cube);
  cube.transform().SetPosition({0, 0, 3});
  // Registers the shader anew and draws it with a fresh material, so the program has to be
  // obtained again even when a name is reused, as in the damage loop. The source description is
  // captured by reference, so later edits to it take effect.
  auto centre = [&](const char* name) {
    auto material = std::make_shared<engine::Material>(engine::Shader::Register(name, desc));
    material->SetColor("_Tint", Color{0.25f, 0.5f, 1, 1});
    cube.GetComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
    return Frame().Pixel(kWidth / 2, kHeight / 2);
  };
  auto expectTint = [](Color c) {
    EXPECT_NEAR(c.r, 0.25f, 0.01f);
    EXPECT_NEAR(c.g, 0.5f, 0.01f);
    EXPECT_NEAR(c.b, 1.0f, 0.01f);
  };
  // The counters are static and may already be above zero, so the checks compare against these
  // starting values.
  const int loaded = engine::ProgramCache::loadedCount(), stored = engine::ProgramCache::storedCount();

  expectTint(centre("Test/CachedFirst"));  // compiled, then stored
  EXPECT_EQ(engine::ProgramCache::storedCount(), stored + 1);
  EXPECT_EQ(engine::ProgramCache::loadedCount(), loaded);
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(dir)) files.push_back(entry.path());
  // Fatal on failure, because the damage loop below overwrites files[0] and needs it to exist.
  ASSERT_EQ(files.size(), 1u);  // no temporary file left behind

  // A different name with the same text must hit the cache, so the stored file depends on the
  // sources and not on the shader's name.
  expectTint(centre("Test/CachedAgain"));  // the same sources: linked from the file
  EXPECT_EQ(engine::ProgramCache::loadedCount(), loaded + 1);
  EXPECT_EQ(engine::ProgramCache::storedCount(), stored + 1);

  // An empty file, one of 4 bytes and one of 4096 filler bytes, so both short and long damage is
  // covered.
  const std::string damages[] = {"", "QVPB", std::string(4096, '\x5a')};
  for (const std::string& damage : damages) {
    SCOPED_TRACE("a cache file of " + std::to_string(damage.size()) + " bytes");
    // The temporary stream is destroyed at the semicolon, which flushes and closes the file before
    // the next draw opens it.
    std::ofstream(files[0], std::ios::binary | std::ios::trunc) << damage;
    // Read again on each pass, because every damaged file leads to one more store. That store also
    // repairs the file, so the next pass starts from a good one.
    const int storedBefore = engine::ProgramCache::storedCount();
    expectTint(centre("Test/CachedDamaged"));  // compiled again and stored afresh
    EXPECT_EQ(engine::ProgramCache::storedCount(), storedBefore + 1);
    EXPECT_EQ(engine::ProgramCache::loadedCount(), loaded + 1);
  }

  // A directory that cannot be made: compiled each time, one warning.
  std::ofstream(dir / "plain-file") << "x";
  // A regular file cannot be a parent directory, so creating this path fails whatever permissions
  // the user has.
  engine::ProgramCache::SetDirectory(dir / "plain-file" / "cache");
  // New text means a source that has not been seen before. Together with the second edit below it
  // forces two separate attempts to store, which may log one warning between them.
  desc.fragmentSource += " unwritable";
  expectTint(centre("Test/CachedUnwritable"));
  desc.fragmentSource += " again";
  expectTint(centre("Test/CachedUnwritable2"));
  EXPECT_EQ(tw.CountLogs("ProgramCache: cannot create"), 1);
}

TEST_F(RenderTest, MeshBuiltByCodeIsDrawnAndFollowsEdits) {
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->name = "Triangle";
  mesh->SetVertices({{-1, -1, 0}, {0, 1, 0}, {1, -1, 0}});
  mesh->SetColors({Color{1, 0, 0, 1}, Color{1, 0, 0, 1}, Color{1, 0, 0, 1}});
  // This order runs clockwise as seen from the camera, which makes it the front. Reversed, the
  // triangle would show its back and be left out.
  mesh->SetTriangles({0, 1, 2});
  GameObject& go = tw.Create("Triangle");
  go.transform().SetPosition({0, 0, 3});
  go.AddComponent<engine::MeshFilter>(mesh);
  go.AddComponent<engine::MeshRenderer>(engine::Material::Create("Quorvel/Unlit"));
  EXPECT_GT(Frame().Pixel(kWidth / 2, kHeight / 2).r, 0.9f);
  // The mesh has already been drawn once, so the new colours must replace the data used for that
  // frame without any further call here.
  mesh->SetColors({Color{0, 1, 0, 1}, Color{0, 1, 0, 1}, Color{0, 1, 0, 1}});
  Color c = Frame().Pixel(kWidth / 2, kHeight / 2);
  EXPECT_GT(c.g, 0.9f);
  EXPECT_LT(c.r, 0.1f);
}

TEST_F(RenderTest, FrameFollowsTheScreenSize) {
  Unlit(PrimitiveType::Cube, Color{1, 0, 0, 1}, {0, 0, 3});
  tw.Step();
  engine::Screen::SetSize(50, 40);
  // Steps and reads directly, because Frame() expects the fixture's 90 by 160 image.
  tw.Step();
  engine::Image image = render->ReadFrame();
  EXPECT_EQ(image.width, 50);
  EXPECT_EQ(image.height, 40);
  EXPECT_GT(image.Pixel(25, 20).r, 0.9f);
}

TEST_F(RenderTest, DisabledRenderingKeepsTheLastFrame) {
  GameObject& cube = Unlit(PrimitiveType::Cube, Color{1, 0, 0, 1}, {0, 0, 3});
  EXPECT_GT(Frame().Pixel(kWidth / 2, kHeight / 2).r, 0.9f);
  render->renderingEnabled = false;
  // Changes the scene while drawing is off. A red pixel below therefore proves that the old
  // picture was kept, and a green one after switching on again proves that the change was not
  // lost.
  cube.GetComponent<engine::MeshRenderer>()->sharedMaterial()->SetColor(Color{0, 1, 0, 1});
  Color kept = Frame().Pixel(kWidth / 2, kHeight / 2);
  EXPECT_GT(kept.r, 0.9f);
  EXPECT_EQ(render->lastFrameStats().drawCalls, 0);
  // False tells a hook that there is nothing to draw into this frame, so its result must be
  // checked before drawing.
  EXPECT_FALSE(render->BindFrameTarget());
  render->renderingEnabled = true;
  EXPECT_GT(Frame().Pixel(kWidth / 2, kHeight / 2).g, 0.9f);
}

TEST_F(RenderTest, CameraHooksAndOverlaysDrawThroughTheRenderSystem) {
  // What other modules (particles, UI) build on: a per-camera hook drawing
  // in the camera's view, and a Render-phase hook drawing in screen pixels.
  auto quad = engine::Mesh::Primitive(PrimitiveType::Quad);
  auto green = engine::Material::Create("Quorvel/Unlit");
  green->SetColor(Color{0, 1, 0, 1});
  auto blue = engine::Material::Create("Quorvel/Unlit");
  blue->SetColor(Color{0, 0, 1, 1});
  // Both hooks capture the test's locals by reference, so the world must not be stepped after the
  // test body ends.
  int hook = render->AddCameraHook([&](const engine::CameraView& view) {
    EXPECT_EQ(view.camera, camera);
    render->DrawMesh(*quad, glm::translate(engine::Matrix4(1), Vector3(0, 0, 3)), *green, view);
  });
  tw.world().AddHook(engine::FramePhase::Render, engine::RenderSystem::kOverlayOrder, [&] {
    // A failed ASSERT returns from this lambda and not from the test.
    ASSERT_TRUE(render->BindFrameTarget());
    // The scale applies first: the unit quad grows to -10..10 and then moves by 10, covering
    // pixels 0 to 20 from the bottom left corner. In the other order the offset would be scaled as
    // well, to 200.
    engine::Matrix4 corner = glm::translate(engine::Matrix4(1), Vector3(10, 10, 0)) *
                             glm::scale(engine::Matrix4(1), Vector3(20, 20, 1));
    render->DrawMesh(*quad, corner, *blue, engine::CameraView::ScreenSpace(kWidth, kHeight));
  });
  engine::Image image = Frame();
  EXPECT_GT(image.Pixel(kWidth / 2, kHeight / 2).g, 0.95f);
  EXPECT_GT(image.Pixel(10, 10).b, 0.95f);
  EXPECT_NEAR(image.Pixel(kWidth - 5, kHeight - 5).r, kSky.r, 0.01f);
  // Without the camera hook the centre returns to sky, though the overlay hook is still registered
  // and runs in the next frame.
  render->RemoveCameraHook(hook);
  EXPECT_NEAR(Frame().Pixel(kWidth / 2, kHeight / 2).g, kSky.g, 0.01f);
}

}  // namespace
