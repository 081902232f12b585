// sample_post_processing: the post-processing stack's effects side by side.
// One small scene (a floor, blocks near and far, a ball flying across) is
// seen by eight cameras in a 2 x 4 grid; each has a post-processing layer
// whose volume mask holds one layer, and one global volume per layer turns
// on one effect: none, colour grading, ambient occlusion, depth of field,
// motion blur, vignette, the Sobel outline, and all of them together.
// --effect N shows cell N alone, full screen.
//
//   sample_post_processing [--headless] [--frames N] [--window WxH] [--effect N] [--screenshot FILE]

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#if defined(QUORVEL_SANITIZE) && __has_include(<sanitizer/lsan_interface.h>)
#include <sanitizer/lsan_interface.h>
#endif

#include "platform/core/application.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/post_process_layer.h"
#include "platform/render/post_process_volume.h"
#include "platform/render/sobel_outline.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/window/display.h"

using namespace engine;

namespace {

struct Options {
  bool headless = false;
  // Below zero: run until a quit is requested.
  int frames = -1;
  int width = 540, height = 960;
  int effect = -1;  // -1: the grid
  std::string screenshot;
};

bool Parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--frames") {
      const char* v = value();
      if (!v || (o.frames = std::atoi(v)) <= 0) return false;
    } else if (a == "--window") {
      const char* v = value();
      if (!v || std::sscanf(v, "%dx%d", &o.width, &o.height) != 2 || o.width <= 0 || o.height <= 0) return false;
    } else if (a == "--effect") {
      const char* v = value();
      // 0 is a valid cell here, the one without effects, so only values outside 0 to 7 are
      // refused.
      if (!v || (o.effect = std::atoi(v)) < 0 || o.effect > 7) return false;
    } else if (a == "--screenshot") {
      const char* v = value();
      if (!v) return false;
      o.screenshot = v;
    } else {
      return false;
    }
  }
  if (o.headless && o.frames < 0) o.frames = 3;
  return true;
}

// Cell n's volume sits on layer 8 + n, so the eight cells use layers 8 to 15.
constexpr int kFirstLayer = 8;

// Overrides the settings of one effect, or of all six in cell 7; cell 0 matches no branch and
// keeps the profile as it was made. Settings that take `all` into account use other values in the
// combined cell, for example saturation -60 alone and 30 together.
void TurnOn(PostProcessProfile& p, int cell) {
  const bool all = cell == 7;
  if (cell == 1 || all) {
    p.colorGrading.enabled.Override(true);
    p.colorGrading.hueShift.Override(all ? 0.0f : 25.0f);
    p.colorGrading.saturation.Override(all ? 30.0f : -60.0f);
    p.colorGrading.contrast.Override(15);
  }
  if (cell == 2 || all) {
    p.ambientOcclusion.enabled.Override(true);
    p.ambientOcclusion.intensity.Override(all ? 1.0f : 2.0f);
    p.ambientOcclusion.radius.Override(0.6f);
  }
  if (cell == 3 || all) {
    p.depthOfField.enabled.Override(true);
    // Along z the camera is 8.5 and 10.5 units from the near blocks, so the focus lies between
    // them and the far ones, at 19.5 and 25.5, fall well behind it.
    p.depthOfField.focusDistance.Override(9);
    p.depthOfField.aperture.Override(1.4f);
    p.depthOfField.focalLength.Override(80);
  }
  if (cell == 4 || all) {
    p.motionBlur.enabled.Override(true);
    p.motionBlur.shutterAngle.Override(360);
  }
  if (cell == 5 || all) {
    p.vignette.enabled.Override(true);
    p.vignette.intensity.Override(0.45f);
    p.vignette.smoothness.Override(0.6f);
  }
  if (cell == 6 || all) {
    SobelOutline& outline = p.AddSettings<SobelOutline>();
    outline.enabled.Override(true);
    outline.sobelResolution.Override(all ? 1.0f : 0.8f);
    outline.outlineColor.Override(Color{0.05f, 0.05f, 0.1f, 1});
  }
}

// Indexed by cell, so the order must match the branches in TurnOn.
const char* const kNames[] = {"No effect",   "Colour grading", "Ambient occlusion", "Depth of field",
                              "Motion blur", "Vignette",       "Sobel outline",     "All together"};

// Flies a ball to and fro across the view, fast enough to blur.
class Flyer : public Component {
 public:
  void Update() override {
    const float t = Time::time();
    // The position comes straight from the time, not from steps added up. One swing there and back
    // takes 2 pi / 6, about 1.05 s, and the speed peaks at 3.2 * 6 = 19.2 units a second, or 0.32
    // in a 1/60 s step.
    transform().SetPosition({3.2f * std::sin(t * 6.0f), 1.6f, 3.5f});
  }
};

// `position` is measured from the canvas centre, as both anchors sit at 0.5; the text also names
// the object.
void Label(Transform& canvas, const char* text, Vector2 position) {
  GameObject& go = GameObject::Create(text, &canvas);
  auto& rt = go.AddComponent<RectTransform>();
  rt.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  rt.SetSizeDelta({520, 60});
  rt.SetAnchoredPosition(position);
  auto& label = go.AddComponent<Text>();
  label.SetText(text);
  label.SetFontSize(34);
  label.SetColor(Color{1, 1, 1, 1});
  label.SetAlignment(TextAnchor::MiddleCenter);
  label.raycastTarget = false;
}

void BuildScene() {
  GameObject& sun = GameObject::Create("Sun");
  sun.transform().SetEulerAngles({50, -35, 0});
  sun.AddComponent<Light>();
  CreatePrimitive(PrimitiveType::Plane, "Floor", Color{0.85f, 0.82f, 0.75f, 1}).transform().SetLocalScale({3, 1, 3});
  struct Block {
    Vector3 position, scale;
    Color color;
  };
  // Each block's y is half its height, which rests it on the floor at 0: the first is 1.2 high and
  // centred at 0.6.
  for (const Block& b : {Block{{-1.2f, 0.6f, 5}, {1.2f, 1.2f, 1.2f}, Color{0.9f, 0.35f, 0.25f, 1}},
                         Block{{1.4f, 0.9f, 7}, {1, 1.8f, 1}, Color{0.25f, 0.55f, 0.9f, 1}},
                         Block{{-2.5f, 1.5f, 16}, {2, 3, 2}, Color{0.35f, 0.75f, 0.4f, 1}},
                         Block{{3.5f, 2, 22}, {2.5f, 4, 2.5f}, Color{0.95f, 0.8f, 0.25f, 1}}}) {
    GameObject& go = CreatePrimitive(PrimitiveType::Cube, "Block", b.color);
    go.transform().SetPosition(b.position);
    go.transform().SetLocalScale(b.scale);
  }
  GameObject& ball = CreatePrimitive(PrimitiveType::Sphere, "Ball", Color{0.95f, 0.4f, 0.8f, 1});
  ball.transform().SetLocalScale({0.8f, 0.8f, 0.8f});
  ball.AddComponent<Flyer>();
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!Parse(argc, argv, options)) {
    std::fprintf(stderr,
                 "usage: sample_post_processing [--headless] [--frames N] [--window WxH] [--effect 0..7] "
                 "[--screenshot FILE]\n");
    return 2;
  }
  Application::SetHeadless(options.headless);
#if defined(QUORVEL_SANITIZE) && __has_include(<sanitizer/lsan_interface.h>)
  // Leaks are checked here, before the GL driver starts, so memory the driver keeps is not
  // reported; after this call the check at exit no longer runs.
  __lsan_do_leak_check();
#endif
  Display display;
  DisplayOptions displayOptions;
  displayOptions.headless = options.headless;
  displayOptions.graphics = true;
  displayOptions.width = options.width;
  displayOptions.height = options.height;
  displayOptions.title = "Quorvel post-processing";
  if (!display.Open(displayOptions)) return 1;

  int result = 0;
  {
    // Ends before display.Close(), so the world's render resources go while the GL context still
    // exists.
    World world;
    display.Attach(world);
    BuildScene();

    // Keeps the profiles alive through the last frame and the screenshot; as separate heap objects
    // they do not move when the vector grows.
    std::vector<std::unique_ptr<PostProcessProfile>> profiles;
    GameObject& canvasObject = GameObject::Create("Canvas");
    canvasObject.AddComponent<Canvas>();
    const bool single = options.effect >= 0;
    for (int cell = 0; cell < 8; ++cell) {
      // With --effect the other cells get no camera or volume at all, and the chosen camera keeps
      // its default rect.
      if (single && cell != options.effect) continue;
      auto& profile = *profiles.emplace_back(std::make_unique<PostProcessProfile>());
      TurnOn(profile, cell);
      GameObject& volumeObject = GameObject::Create(std::string("Volume ") + kNames[cell]);
      volumeObject.SetLayer(kFirstLayer + cell);
      volumeObject.AddComponent<PostProcessVolume>().sharedProfile = profile;

      GameObject& cameraObject = GameObject::Create(std::string("Camera ") + kNames[cell]);
      // One camera carries the tag in either mode: the first cell's in the grid, or the only one.
      if (cell == 0 || single) cameraObject.SetTag("MainCamera");
      auto& camera = cameraObject.AddComponent<Camera>();
      camera.clearFlags = CameraClearFlags::Gradient;
      camera.backgroundColor = Color{0.55f, 0.72f, 0.9f, 1};
      camera.backgroundBottomColor = Color{0.95f, 0.9f, 0.85f, 1};
      camera.fieldOfView = 50;
      camera.farClipPlane = 60;
      const int column = cell % 2, row = cell / 2;
      // Viewport y runs upwards, so row 0 starts at 0.75: cell 5 is column 1, row 2 and gets x
      // 0.5, y 0.25.
      if (!single) camera.rect = Rect{column * 0.5f, 0.75f - row * 0.25f, 0.5f, 0.25f};
      cameraObject.transform().SetPosition({0, 3.2f, -3.5f});
      cameraObject.transform().LookAt({0, 0.8f, 6});
      auto& layer = cameraObject.AddComponent<PostProcessLayer>();
      layer.volumeTrigger = cameraObject.transform();
      // Must select the layer given to this cell's volume, and no other: cell 3 is layer 11, mask
      // 2048.
      layer.volumeLayer = 1 << (kFirstLayer + cell);
      layer.Init(nullptr);
      // The grid numbers suit a canvas of 1080 x 1920 with 540 x 480 cells, each label 36 below
      // its cell's top edge. Cell 5 gives x 270 and y 960 - 960 - 36 = -36.
      const Vector2 labelAt = single ? Vector2{0, 900} : Vector2{(column - 0.5f) * 540, 960 - row * 480 - 36};
      Label(canvasObject.transform(), kNames[cell], labelAt);
    }

    const float dt = 1.0f / 60.0f;
    // The first windowed step has no measured frame time yet and uses 1/60 s.
    float frameTime = dt;
    for (int frame = 0; options.frames < 0 || frame < options.frames; ++frame) {
      display.PollEvents();
      if (Application::quitRequested()) break;
      world.Step(options.headless ? dt : frameTime);
      frameTime = display.Present();
    }
    // Reads the frame through the current world, so it has to come before the block ends.
    if (!options.screenshot.empty() && !display.SaveScreenshot(options.screenshot)) result = 1;
  }
  display.Close();
  return result;
}
