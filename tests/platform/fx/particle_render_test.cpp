/*
 * Tests how particles reach the screen, in the world and inside a UI canvas. The world tests step
 * a frame, read the image back and sample the pixel under a chosen world point. The UI tests look
 * at the vertices of the graphic's mesh and at the particles themselves. Both build on
 * StillParticles, whose motionless particles make positions predictable. The fixtures change the
 * global screen size and put it back afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "platform/core/application.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/fx/confetti.h"
#include "platform/fx/particle_service.h"
#include "platform/fx/particle_system.h"
#include "platform/fx/particle_system_renderer.h"
#include "platform/fx/ui_particle_renderer.h"
#include "platform/render/camera.h"
#include "platform/render/render_system.h"
#include "platform/render/texture.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_shaders.h"
#include "tests/platform/render/graphics_fixture.h"
#include "tests/support/test_world.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::ParticleSystem;
using engine::ParticleSystemRenderer;
using engine::UIParticleRenderer;
using engine::Vector3;

// Text for failure messages; alpha is left out.
std::string Describe(Color c) {
  return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

// Big still particles that live long.
ParticleSystem& StillParticles(GameObject& go, float size) {
  auto& ps = go.AddComponent<ParticleSystem>();
  // Particles then come from explicit Emit calls, so the tests know their number.
  ps.playOnAwake = false;
  ps.startLifetime = 100.0f;
  // With no speed and a shape of radius 0, particles are born at the emitter's origin and stay
  // there, so a known pixel can be sampled.
  ps.startSpeed = 0.0f;
  ps.startSize = size;
  ps.shape.radius = 0;
  return ps;
}

// Each test places its particles, then calls MakeCamera, and samples colours with Centre or At.
// Those two use `render` and the main camera, so they must not be called before MakeCamera.
class ParticleRenderTest : public testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_GRAPHICS();
    engine::Screen::SetSize(kWidth, kHeight);
  }
  // The screen size is global and would otherwise carry over into later tests.
  void TearDown() override { engine::Screen::SetSize(540, 960); }

  // The render system is made after the particles, as a game that attaches
  // its display late would: the particle service finds it then.
  engine::Camera& MakeCamera() {
    render = &tw.world().GetService<engine::RenderSystem>();
    GameObject& go = tw.Create("Main Camera");
    // The tag is what lets At find this camera through Camera::main().
    go.SetTag("MainCamera");
    // Ten units behind the origin, looking along +z, so the origin falls in the middle of the
    // image.
    go.transform().SetPosition({0, 0, -10});
    auto& camera = go.AddComponent<engine::Camera>();
    camera.backgroundColor = kBackground;
    return camera;
  }

  Color Centre() { return At({0, 0, 0}); }
  // The colour at world point `p` in a new frame.
  Color At(Vector3 p) {
    // Runs a frame first, so changes made just before the call are in the image. A test therefore
    // moves on by one frame with each colour it samples.
    tw.Step();
    engine::Image image = render->ReadFrame();
    EXPECT_EQ(image.width, kWidth);
    const Vector3 s = engine::Camera::main()->WorldToScreenPoint(p);
    return image.Pixel(static_cast<int>(s.x), static_cast<int>(s.y));
  }

  static constexpr int kWidth = 64, kHeight = 96;
  static constexpr Color kBackground{0.1f, 0.1f, 0.2f, 1};
  testing_support::TestWorld tw;
  engine::RenderSystem* render = nullptr;
};

TEST_F(ParticleRenderTest, ParticlesDrawAsCameraFacingQuadsWithTheSharedMaterial) {
  GameObject& fx = tw.Create("Fx");
  // Turned edge-on to the camera: the quads still face it.
  fx.transform().SetEulerAngles({0, 90, 0});
  ParticleSystem& ps = StillParticles(fx, 4.0f);
  auto& renderer = fx.AddComponent<ParticleSystemRenderer>();
  GameObject& other = tw.Create("Other");
  other.transform().SetPosition({0, 100, 0});  // out of view
  StillParticles(other, 1.0f);
  auto& otherRenderer = other.AddComponent<ParticleSystemRenderer>();
  // Makes this renderer use the first one's material, so a texture set through either shows on
  // both.
  otherRenderer.shareMaterialWith = renderer;
  engine::Camera& camera = MakeCamera();

  Color empty = Centre();
  EXPECT_NEAR(empty.b, kBackground.b, 0.02f) << "nothing drawn before the first particle";

  ps.Emit(1);
  // A plain white texture leaves the particle's own colour as it is, which makes the expected
  // pixel white.
  renderer.sharedMaterial()->SetMainTexture(engine::Texture2D::whiteTexture());
  Color white = Centre();
  EXPECT_GT(white.r, 0.9f) << Describe(white);
  EXPECT_GT(white.g, 0.9f) << Describe(white);
  // The quad is 4 wide and reaches 2 from its centre: 1.5 lies inside and 2.5 outside. Seen
  // edge-on, it would cover neither.
  Color side = At({1.5f, 1.5f, 0});  // inside the 4 m square seen face on
  EXPECT_GT(side.r, 0.9f) << Describe(side);
  Color outside = At({2.5f, 0, 0});
  EXPECT_NEAR(outside.r, kBackground.r, 0.02f) << Describe(outside);
  EXPECT_EQ(renderer.drawnParticleCount(), 1);

  // Swapping the shared material's texture changes every renderer using it.
  auto red = std::make_shared<engine::Texture2D>(4, 4, Color{1, 0, 0, 1});
  otherRenderer.sharedMaterial()->SetMainTexture(red);
  Color swapped = Centre();
  EXPECT_GT(swapped.r, 0.9f) << Describe(swapped);
  // Red was already full when the texture was white, so the drop in green is what shows the swap.
  EXPECT_LT(swapped.g, 0.1f) << Describe(swapped);

  // A camera that does not draw the particles' layer sees the background.
  fx.SetLayer(5);
  // Clears bit 5, the layer just given to the object, and keeps all the others.
  camera.cullingMask = ~(1 << 5);
  Color culled = Centre();
  EXPECT_NEAR(culled.r, kBackground.r, 0.02f) << Describe(culled);

  // A cleared system draws nothing.
  camera.cullingMask = ~0;
  // The mask was opened again first, so the empty picture can come only from the clearing.
  ps.Clear();
  Color cleared = Centre();
  EXPECT_NEAR(cleared.r, kBackground.r, 0.02f) << Describe(cleared);
}

TEST_F(ParticleRenderTest, WorldSpaceParticlesStayWhereTheyWereBorn) {
  GameObject& fx = tw.Create("Fx");
  ParticleSystem& ps = StillParticles(fx, 3.0f);
  ps.simulationSpace = engine::ParticleSimulationSpace::World;
  fx.AddComponent<ParticleSystemRenderer>().sharedMaterial()->SetMainTexture(engine::Texture2D::whiteTexture());
  MakeCamera();
  ps.Emit(1);
  // The emitter leaves after the birth. A particle in local space would go along with it and leave
  // the centre empty.
  fx.transform().SetPosition({50, 0, 0});
  Color centre = Centre();
  EXPECT_GT(centre.r, 0.9f) << Describe(centre);
}

// --- UI -----------------------------------------------------------------

class UIParticleTest : public testing::Test {
 protected:
  // Builds a canvas with one element stretched over it, which holds both the particle system and
  // its UI renderer. Anchors from (0,0) to (1,1) with a size delta of zero make the element as
  // large as its parent.
  void SetUp() override {
    engine::Screen::SetSize(1080, 1920);
    GameObject& canvasObject = tw.Create("Canvas");
    canvas = &canvasObject.AddComponent<engine::Canvas>();
    GameObject& go = GameObject::Create("Fx", &canvasObject.transform());
    rect = &go.AddComponent<engine::RectTransform>();
    rect->SetAnchors({0, 0}, {1, 1});
    rect->SetSizeDelta({0, 0});
    system = &StillParticles(go, 40.0f);
    renderer = &go.AddComponent<UIParticleRenderer>();
  }
  void TearDown() override { engine::Screen::SetSize(540, 960); }

  // Centre of quad `q` of the renderer's mesh, local space.
  Vector3 QuadCentre(int q) const {
    // A quad is four vertices in a row, so quad q starts at q * 4. The index is not checked; the
    // mesh must already hold that quad.
    const auto& v = renderer->mesh().vertices();
    return (v[q * 4].position + v[q * 4 + 1].position + v[q * 4 + 2].position + v[q * 4 + 3].position) / 4.0f;
  }

  // The world owns the objects, and the raw pointers below are valid for as long as it lives.
  testing_support::TestWorld tw;
  engine::Canvas* canvas = nullptr;
  engine::RectTransform* rect = nullptr;
  ParticleSystem* system = nullptr;
  UIParticleRenderer* renderer = nullptr;
};

TEST_F(UIParticleTest, ParticlesBecomeQuadsOfTheGraphicAndGoWhenTheyDie) {
  // Spreads the births over 600 by 400, so the three quads have different centres and a mix-up
  // between them would be noticed.
  system->shape.type = engine::ParticleShapeType::Rectangle;
  system->shape.boxSize = {600, 400, 0};
  system->startLifetime = 0.5f;
  system->startRotation = 90.0f;
  system->Emit(3);
  renderer->SetColor(Color{1, 1, 1, 0.5f});
  tw.Step();
  // Four vertices and six indices per particle. Stops the test on a mismatch, since the loop below
  // indexes the vertices.
  ASSERT_EQ(renderer->mesh().currentVertCount(), 12);
  EXPECT_EQ(renderer->mesh().currentIndexCount(), 18);
  for (int q = 0; q < 3; ++q) {
    const auto& p = system->particles()[q];
    EXPECT_NEAR(glm::length(QuadCentre(q) - Vector3(p.position.x, p.position.y, 0)), 0, 1e-3f);
    // Turned by 90 degrees: the first corner (bottom-left before turning) is at the bottom-right.
    const Vector3 corner = renderer->mesh().vertices()[q * 4].position - QuadCentre(q);
    // The size of 40 puts the corner at (-20, -20) before turning; a quarter turn anticlockwise
    // takes it to (20, -20).
    EXPECT_NEAR(corner.x, 20, 1e-3f);
    EXPECT_NEAR(corner.y, -20, 1e-3f);
    // Half of 255 is 127.5, stored as 128.
    EXPECT_EQ(renderer->mesh().vertices()[q * 4].color.a, 128) << "particle alpha x graphic colour";
  }
  // Longer than the lifetime of 0.5 s, so all three have died by the end.
  tw.StepSeconds(0.6f);
  EXPECT_EQ(system->particleCount(), 0);
  EXPECT_EQ(renderer->mesh().currentVertCount(), 0) << "the last particle's quad goes with it";
}

TEST_F(UIParticleTest, RoomForMaxParticlesIsMadeWhenFirstDrawnNotWhenTheyCome) {
  system->maxParticles = 50;
  tw.Step();  // drawn once, no particle yet
  // The addresses of the storage are noted while it is empty. If they are the same after the
  // particles arrive, nothing was reallocated in between.
  const engine::UIVertex* quads = renderer->mesh().vertices().data();
  const engine::Particle* particles = system->particles().data();
  system->Emit(80);  // 50 are kept
  tw.Step();
  EXPECT_EQ(system->particleCount(), 50);
  EXPECT_EQ(renderer->mesh().currentVertCount(), 50 * 4);
  EXPECT_EQ(renderer->mesh().vertices().data(), quads) << "the quads went into the room made at the first draw";
  EXPECT_EQ(system->particles().data(), particles) << "and so did the particles";

  // A larger maxParticles gets its room at the next draw.
  system->maxParticles = 120;
  tw.Step();
  // Making more room may move the storage, so the addresses are taken again after the draw that
  // makes it.
  quads = renderer->mesh().vertices().data();
  particles = system->particles().data();
  // 50 are alive already, so 70 more fill the new limit of 120 exactly.
  system->Emit(70);
  tw.Step();
  EXPECT_EQ(renderer->mesh().currentVertCount(), 120 * 4);
  EXPECT_EQ(renderer->mesh().vertices().data(), quads);
  EXPECT_EQ(system->particles().data(), particles);
}

TEST_F(UIParticleTest, WorldSpaceParticlesAreBroughtIntoTheGraphicsSpace) {
  system->simulationSpace = engine::ParticleSimulationSpace::World;
  // Lays out the canvas before the birth, so the world position recorded below belongs to the
  // final layout.
  tw.Step();
  system->Emit(1);
  const Vector3 born = system->particles()[0].position;
  rect->SetAnchoredPosition({100, -50});
  tw.Step();
  ASSERT_EQ(renderer->mesh().currentVertCount(), 4);
  // Worked out after the element has moved: the fixed world point now lies 100 to the left of the
  // element's origin, hence the -100 below.
  const Vector3 expected = rect->InverseTransformPoint(born);
  EXPECT_NEAR(QuadCentre(0).x, expected.x, 1e-2f);
  EXPECT_NEAR(QuadCentre(0).y, expected.y, 1e-2f);
  EXPECT_NEAR(expected.x, -100, 1e-2f) << "the element moved, the particle did not";
}

TEST_F(UIParticleTest, SwappingASharedMaterialsTextureChangesEveryRendererUsingIt) {
  GameObject& second = GameObject::Create("Second", &canvas->transform());
  second.AddComponent<engine::RectTransform>();
  StillParticles(second, 10.0f);
  auto& secondRenderer = second.AddComponent<UIParticleRenderer>();
  secondRenderer.shareMaterialWith = *renderer;

  EXPECT_EQ(renderer->mainTexture(), engine::Texture2D::whiteTexture()) << "plain squares without a picture";
  const std::shared_ptr<engine::Material>& shared = renderer->sharedMaterial();
  // Must hold before the texture is changed, because the default material serves other UI graphics
  // as well.
  ASSERT_NE(shared, engine::DefaultUIMaterial());
  EXPECT_EQ(secondRenderer.sharedMaterial(), shared);

  auto happy = std::make_shared<engine::Texture2D>(8, 8, Color{1, 1, 0, 1});
  auto sad = std::make_shared<engine::Texture2D>(8, 8, Color{0, 0, 1, 1});
  // Set on the material alone; neither renderer is told, and both have to report the new texture.
  shared->SetMainTexture(happy);
  system->Emit(1);
  tw.Step();
  EXPECT_EQ(renderer->mainTexture(), happy);
  EXPECT_EQ(secondRenderer.mainTexture(), happy);
  shared->SetMainTexture(sad);
  tw.Step();
  EXPECT_EQ(secondRenderer.mainTexture(), sad);
  EXPECT_EQ(engine::DefaultUIMaterial()->mainTexture(), engine::Texture2D::whiteTexture())
      << "the default UI material is never changed";
  EXPECT_FALSE(renderer->raycastTarget) << "particles do not catch taps";
}

TEST_F(UIParticleTest, ConfettiFallsFromTheTopOfTheElementInPaletteColours) {
  // A fixed seed repeats the same random draws, so the limits below meet the same confetti on each
  // run.
  system->randomSeed = 3;
  tw.Step();  // the layout gives the rectangle its size
  engine::ConfigureConfetti(*system);
  const engine::Rect area = rect->rect();
  // Confirms that the layout has run; without a real size the position checks below would mean
  // little.
  ASSERT_GT(area.height, 1000);
  system->Play();
  tw.Step();
  ASSERT_GE(system->particleCount(), 60) << "the opening burst";
  const auto& palette = engine::DefaultConfettiPalette();
  // Starts at the top edge and can only go down from there.
  float lowest = area.y + area.height;
  for (const auto& p : system->particles()) {
    EXPECT_GE(p.position.y, area.y + area.height - 100) << "born along the top edge";
    // The horizontal distance from the middle may be half the width plus a margin of 100.
    EXPECT_LE(std::abs(p.position.x - (area.x + area.width / 2)), area.width / 2 + 100);
    EXPECT_NE(std::find(palette.begin(), palette.end(), p.startColor), palette.end());
  }
  // They fall through the whole area and fade out near its bottom.
  for (int frame = 0; frame < 60 * 6; ++frame) {
    tw.Step();
    for (const auto& p : system->particles()) lowest = std::min(lowest, p.position.y);
  }
  EXPECT_LT(lowest, area.y + area.height * 0.15f);
  int fading = 0;
  for (const auto& p : system->particles()) {
    EXPECT_LT(p.velocity.y, 0) << "every piece falls";
    // Checks the alpha of pieces in the last twentieth of their life. The count makes sure that at
    // least one such piece was looked at.
    if (p.normalizedAge() > 0.95f) {
      ++fading;
      EXPECT_LT(p.color.a, 0.34f);
    }
  }
  EXPECT_GT(fading, 0);
  EXPECT_GT(renderer->mesh().currentVertCount(), 0);
  system->Stop();
  // No new pieces come after Stop, so the longest possible lifetime plus a little is enough for
  // the last one to die.
  tw.StepSeconds(system->startLifetime.max + 0.1f);
  EXPECT_EQ(system->particleCount(), 0);
}

}  // namespace
