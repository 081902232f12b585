// sample_debug_draw: the generic utilities' debug shapes over a small 3D
// scene, with the debug panel open. A cube spins in a routine that runs
// while its callback holds; a ball follows a figure of eight in a timed
// loop that starts itself again from its completion callback and leaves a
// trail of rings that fade after their duration. Drawn each frame: the
// cube's bounds, a ring around it, the world axes, the ball's heading, the
// eight's path and two crossing segments with their intersection marked.
//
//   sample_debug_draw [--headless] [--frames N] [--window WxH] [--screenshot FILE]

#include <cstdio>
#include <cstdlib>
#include <string>

#if defined(QUORVEL_SANITIZE) && __has_include(<sanitizer/lsan_interface.h>)
#include <sanitizer/lsan_interface.h>
#endif

#include "libs/generic_utilities/coroutine_handler_extension.h"
#include "libs/generic_utilities/coroutine_state.h"
#include "libs/generic_utilities/extensions.h"
#include "libs/generic_utilities/quorvel_helpers.h"
#include "platform/core/application.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/debug_lines.h"
#include "platform/window/display.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/services/debug_panel.h"
#include "platform/ui/debug_overlay.h"

using namespace engine;
using namespace Quorvel::Utility::GenericUtilities;

namespace {

struct Options {
  bool headless = false;
  int frames = -1;
  int width = 540, height = 960;
  std::string screenshot;
};

// Reads the arguments left to right into `o`; false on an unknown option, a missing value or one
// out of range, and `o` may then be partly filled.
bool Parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Moves `i` on to the option's value, so the loop does not read it again as an option; null
    // when the option is the last argument.
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--frames") {
      const char* v = value();
      // atoi gives 0 for text without a leading number, so the same test turns away both that and
      // counts below 1.
      if (!v || (o.frames = std::atoi(v)) <= 0) return false;
    } else if (a == "--window") {
      const char* v = value();
      if (!v || std::sscanf(v, "%dx%d", &o.width, &o.height) != 2 || o.width <= 0 || o.height <= 0) return false;
    } else if (a == "--screenshot") {
      const char* v = value();
      if (!v) return false;
      o.screenshot = v;
    } else {
      return false;
    }
  }
  // A headless run has no window to close, so without --frames it stops after three frames.
  if (o.headless && o.frames < 0) o.frames = 3;
  return true;
}

constexpr Color kYellow{1, 0.85f, 0.1f, 1}, kCyan{0.1f, 0.9f, 1, 1}, kMagenta{1, 0.2f, 0.8f, 1};
constexpr Color kOrange{1, 0.5f, 0.1f, 1}, kWhite{1, 1, 1, 1};
constexpr Vector2 kEightSize{2.2f, 1.1f};  // metres
constexpr float kLapSeconds = 4.0f;
constexpr float kGround = 0.02f;  // lines just above the floor, metres

// Position on the figure of eight for a lap fraction: the flat sample's x and y become world x and
// z, at a fixed height of 0.35 and moved 0.2 towards -z.
Vector3 OnEight(float factor) {
  const Vector2 p = QuorvelHelpers::Vector::SampleFromEightShape(kEightSize, factor);
  return {p.x, 0.35f, p.y - 0.2f};
}

// Draws the shapes each frame in Update, while two routines begun in Start move the cube and the
// ball. The refs are looked up and null-checked at each use, so the shapes that need no object are
// still drawn without them.
class DebugDrawDemo : public Component {
 public:
  Ref<GameObject> cube, ball;

  void Start() override {
    CoroutineHandlerExtension::WaitUntil(*this, [this] {
      // 45 degrees a second scaled by the step: 0.75 degrees at 1/60 s, a full turn in 8 s.
      if (GameObject* c = cube.Get()) c->transform().Rotate({0, 45 * Time::deltaTime(), 0}, Space::World);
      return true;
    });
    Lap();
  }

  void Update() override {
    using Gizmo = QuorvelHelpers::Gizmo;
    if (GameObject* c = cube.Get()) {
      Gizmo::DrawBounds(Extensions::CalculateCumulativeBoundsByRenderer(*c), kYellow);
      Gizmo::DrawCircle({c->transform().position().x, kGround, c->transform().position().z}, math::kUp, 1.0f, kCyan,
                        40);
    }
    const Vector3 origin{-2.6f, kGround, -2.2f};
    Gizmo::DrawArrow(origin, origin + Vector3{1, 0, 0}, Color{1, 0.15f, 0.15f, 1}, 0.2f);
    Gizmo::DrawArrow(origin, origin + Vector3{0, 1, 0}, Color{0.2f, 1, 0.2f, 1}, 0.2f);
    Gizmo::DrawArrow(origin, origin + Vector3{0, 0, 1}, Color{0.25f, 0.45f, 1, 1}, 0.2f);

    // 64 chords from i/64 to (i+1)/64: neighbours share an end point and the last one ends at
    // factor 1, the end of a lap.
    for (int i = 0; i < 64; ++i)
      DebugLines::Current().DrawLine(OnEight(i / 64.0f), OnEight((i + 1) / 64.0f), Color{1, 1, 1, 0.6f});

    const Vector3 a1{1.2f, kGround, -2.6f}, a2{2.8f, kGround, -1.0f}, b1{1.2f, kGround, -1.0f}, b2{2.8f, 0.8f, -2.6f};
    DebugLines::Current().DrawLine(a1, a2, kMagenta);
    DebugLines::Current().DrawLine(b1, b2, kMagenta);
    Vector3 hit;
    if (QuorvelHelpers::Physics::LineLineIntersection(a1, a2, b1, b2, hit))
      Gizmo::DrawCircle(hit, math::kUp, 0.18f, kWhite, 20);
  }

 private:
  // One lap of the eight; its completion callback starts the next.
  void Lap() {
    _lap = CoroutineHandlerExtension::UpdateForSeconds(*this, kLapSeconds, [this](float, float elapsed) {
      GameObject* b = ball.Get();
      if (!b) return;
      const float factor = elapsed / kLapSeconds;
      const Vector3 p = OnEight(factor);
      b->transform().SetPosition(p);
      // The direction of travel is taken from a point 0.01 of a lap ahead. Late in the lap this
      // passes factor 1, for example 0.995 gives 1.005, so the sampling helper has to accept that.
      const Vector3 heading = OnEight(factor + 0.01f) - p;
      // normalize divides by the length, so a zero heading would give NaN.
      if (glm::length(heading) > 0)
        QuorvelHelpers::Debug::DrawArrow(p, p + glm::normalize(heading) * 0.7f, kOrange, 0.18f);
      // At 60 frames a second this drops a ring every 0.1 s; each stays 0.8 s, so about eight show
      // at once.
      if (Time::frameCount() % 6 == 0)
        QuorvelHelpers::Debug::DrawCircle({p.x, kGround, p.z}, math::kUp, 0.12f, kOrange, 0.8f, 10);
    });
    // Each lap registers its own successor, and that assigns a new state to _lap during the old
    // one's completion callback.
    _lap.OnComplete([this] { Lap(); });
  }

  CoroutineState _lap;
};

}  // namespace

// Exit code 0 after a normal run, 1 when the display cannot open or the screenshot fails, 2 for
// bad arguments.
int main(int argc, char** argv) {
  Options options;
  if (!Parse(argc, argv, options)) {
    std::fprintf(stderr, "usage: sample_debug_draw [--headless] [--frames N] [--window WxH] [--screenshot FILE]\n");
    return 2;
  }
  Application::SetHeadless(options.headless);
#if defined(QUORVEL_SANITIZE) && __has_include(<sanitizer/lsan_interface.h>)
  // Sanitizer builds: check for leaks now, before the GL driver starts.
  __lsan_do_leak_check();
#endif
  Display display;
  DisplayOptions displayOptions;
  displayOptions.headless = options.headless;
  displayOptions.graphics = true;
  displayOptions.width = options.width;
  displayOptions.height = options.height;
  displayOptions.title = "Quorvel debug draw";
  if (!display.Open(displayOptions)) return 1;

  int result = 0;
  {
    // The inner block ends the world before display.Close() deletes the GL context, so that render
    // resources go while the context still exists.
    World world;
    display.Attach(world);
    world.GetService<DebugOverlay>();
    world.GetService<DebugPanel>().Show();

    GameObject& cameraObject = GameObject::Create("Main Camera");
    cameraObject.SetTag("MainCamera");
    auto& camera = cameraObject.AddComponent<Camera>();
    camera.clearFlags = CameraClearFlags::Gradient;
    camera.backgroundColor = Color{0.32f, 0.42f, 0.58f, 1};
    camera.backgroundBottomColor = Color{0.12f, 0.14f, 0.2f, 1};
    cameraObject.transform().SetPosition({0, 6.5f, -8.5f});
    cameraObject.transform().LookAt({0, 0, -0.6f});

    GameObject& sun = GameObject::Create("Sun");
    sun.transform().SetEulerAngles({50, -30, 0});
    sun.AddComponent<Light>();

    CreatePrimitive(PrimitiveType::Plane, "Floor", Color{0.45f, 0.47f, 0.5f, 1}).transform().SetLocalScale(
        {0.8f, 1, 0.8f});
    GameObject& cube = CreatePrimitive(PrimitiveType::Cube, "Cube", Color{0.25f, 0.45f, 0.9f, 1});
    cube.transform().SetPosition({0, 0.6f, 2.2f});
    cube.transform().SetLocalScale({1.2f, 1.2f, 1.2f});
    GameObject& ball = CreatePrimitive(PrimitiveType::Sphere, "Ball", kOrange);
    ball.transform().SetLocalScale({0.5f, 0.5f, 0.5f});

    auto& demo = GameObject::Create("Demo").AddComponent<DebugDrawDemo>();
    demo.cube = cube;
    demo.ball = ball;

    // Headless steps are fixed, so three frames cover 0.05 s of world time however long they take
    // to render.
    const float dt = 1.0f / 60.0f;
    float frameTime = dt;
    for (int frame = 0; options.frames < 0 || frame < options.frames; ++frame) {
      display.PollEvents();
      if (Application::quitRequested()) break;
      world.Step(options.headless ? dt : frameTime);
      frameTime = display.Present();
    }
    // Must stay inside the block: the frame is read through the current world's RenderSystem.
    if (!options.screenshot.empty() && !display.SaveScreenshot(options.screenshot)) result = 1;
  }
  display.Close();
  return result;
}
