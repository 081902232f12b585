/*
 * Tests opening, running and closing the display: refusal without a window system, headless runs
 * with and without graphics, screenshots, termination signals and reopening. Only one display can
 * be open in the process, so tests that open their own first close the shared one. The usual order
 * is to open, attach the world, then poll events, step and present for each frame. Screen size and
 * the quit flag are global too, and tests that change them reset them at the end.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/core/application.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/input/input_system.h"
#include "platform/render/camera.h"
#include "platform/window/display.h"
#include "platform/render/graphics_device.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_system.h"
#include "stb_image.h"
#include "tests/platform/render/graphics_fixture.h"
#include "tests/support/test_world.h"

namespace {

using engine::Display;
using engine::DisplayOptions;

// Sets environment variables for the scope of a test.
class ScopedEnv {
 public:
  // Sets `name` to `value`, or unsets it when `value` is null. The previous state is recorded on
  // each call.
  void Set(const char* name, const char* value) {
    const char* old = std::getenv(name);
    // The old value is copied into a string now, because the pointer from getenv may not survive
    // the setenv below.
    _saved.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    // Restored newest first, so a name that was set twice ends with the value it had before the
    // first call.
    for (auto it = _saved.rbegin(); it != _saved.rend(); ++it) {
      if (it->second)
        setenv(it->first.c_str(), it->second->c_str(), 1);
      else
        unsetenv(it->first.c_str());
    }
  }

 private:
  // An empty optional means the variable did not exist, which differs from one holding an empty
  // string.
  std::vector<std::pair<std::string, std::optional<std::string>>> _saved;
};

// The camera looks at (0, 0.5, 0), where the ball is centred, so the ball covers the middle of the
// frame whatever the screen size. Tests rely on this when they sample near the centre; its colour
// has far more red than blue.
void BuildScene(testing_support::TestWorld& tw) {
  engine::GameObject& cam = tw.Create("Main Camera");
  cam.SetTag("MainCamera");
  cam.transform().SetPosition({0, 3, -6});
  cam.transform().LookAt({0, 0.5f, 0});
  cam.AddComponent<engine::Camera>().clearFlags = engine::CameraClearFlags::Gradient;
  engine::GameObject& sun = tw.Create("Sun");
  sun.transform().SetEulerAngles({50, -30, 0});
  sun.AddComponent<engine::Light>();
  engine::CreatePrimitive(engine::PrimitiveType::Plane, "Ground", {0.55f, 0.8f, 0.45f, 1});
  engine::CreatePrimitive(engine::PrimitiveType::Sphere, "Ball", {1.0f, 0.55f, 0.3f, 1})
      .transform()
      .SetPosition({0, 0.5f, 0});
}

TEST(Display, WindowedRunWithoutDisplayRefusesAndNamesHeadless) {
  render_testing::CloseSharedDisplay();
  struct Case {
    const char* driver;
    const char* message;
  };
  const Case cases[] = {
      {nullptr, "no display to open a window on (DISPLAY and WAYLAND_DISPLAY are not set)"},
      {"offscreen", "SDL_VIDEODRIVER=offscreen shows no window"},
      {"dummy", "SDL_VIDEODRIVER=dummy shows no window"},
  };
  for (const Case& c : cases) {
    // A new world per case starts the log empty, so the counts of 1 hold in each round.
    testing_support::TestWorld tw;
    ScopedEnv env;
    env.Set("SDL_VIDEODRIVER", c.driver);
    // Both variables are removed so that a desktop session on the machine cannot supply a window.
    env.Set("DISPLAY", nullptr);
    env.Set("WAYLAND_DISPLAY", nullptr);
    Display display;
    DisplayOptions options;
    options.headless = false;
    EXPECT_FALSE(display.Open(options)) << (c.driver ? c.driver : "default driver");
    EXPECT_FALSE(display.isOpen());
    EXPECT_EQ(tw.CountLogs(c.message), 1) << (c.driver ? c.driver : "default driver");
    EXPECT_EQ(tw.CountLogs("run with --headless to play without a window"), 1);
    // A refused Open must not leave SDL's video subsystem running.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
  }
}

TEST(Display, HeadlessWithoutGraphicsTouchesNeitherVideoNorGl) {
  render_testing::CloseSharedDisplay();
  testing_support::TestWorld tw;
  Display display;
  DisplayOptions options;
  options.headless = true;
  options.graphics = false;
  options.width = 300;
  options.height = 500;
  ASSERT_TRUE(display.Open(options));
  EXPECT_FALSE(display.hasGraphics());
  EXPECT_FALSE(engine::GraphicsDevice::IsAvailable());
  // The size is still applied to Screen below, although no video subsystem was started to provide
  // one.
  EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
  EXPECT_EQ(engine::Screen::width(), 300);
  EXPECT_EQ(engine::Screen::height(), 500);
  EXPECT_EQ(engine::Screen::dpi(), engine::Screen::kDefaultDpi);
  EXPECT_EQ(engine::Screen::safeArea(), (engine::Rect{0, 0, 300, 500}));

  display.Attach(tw.world());
  BuildScene(tw);
  // The same frame loop as with graphics; each call has to work when there is nothing to draw to.
  for (int i = 0; i < 3; ++i) {
    display.PollEvents();
    tw.Step();
    display.Present();
  }
  EXPECT_FALSE(tw.world().GetService<engine::RenderSystem>().hasFrame());
  EXPECT_EQ(tw.world().GetService<engine::RenderSystem>().lastFrameStats().drawCalls, 0);
  // Cameras still answer without graphics.
  EXPECT_TRUE(engine::Camera::main());
  EXPECT_FALSE(display.SaveScreenshot((std::filesystem::temp_directory_path() / "never.png").string()));
  EXPECT_EQ(tw.CountLogs("no frames are rendered without graphics"), 1);
  EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
  // Opening with 300 x 500 changed the global screen size.
  engine::Screen::SetSize(540, 960);
}

TEST(Display, HeadlessScreenshotWritesTheLastFrameAsPng) {
  REQUIRE_GRAPHICS();
  testing_support::TestWorld tw;
  Display& display = render_testing::SharedDisplay();
  EXPECT_EQ(engine::Screen::width(), 540);
  EXPECT_EQ(engine::Screen::height(), 960);
  display.Attach(tw.world());
  BuildScene(tw);
  for (int i = 0; i < 3; ++i) {
    display.PollEvents();
    tw.Step();
    display.Present();
  }
  const std::string path = (std::filesystem::temp_directory_path() / "quorvel_render_test_shot.png").string();
  // A file left by an earlier run would otherwise let the read below succeed without a new
  // screenshot.
  std::filesystem::remove(path);
  ASSERT_TRUE(display.SaveScreenshot(path));

  int w = 0, h = 0, channels = 0;
  // The last argument asks for four channels, so pixels are 4 bytes apart whatever the file holds;
  // `channels` receives the file's own count.
  unsigned char* png = stbi_load(path.c_str(), &w, &h, &channels, 4);
  ASSERT_NE(png, nullptr);
  EXPECT_EQ(w, 540);
  EXPECT_EQ(h, 960);
  // Top row of the file is the top of the frame: the gradient's sky colour,
  // bluer than the ground at the bottom.
  engine::Image frame = display.ReadFrame();
  // File rows run from the top and frame rows from the bottom, so file row 0 matches frame row
  // 959. Pixel (270, 0) starts at byte (0 * 540 + 270) * 4 = 1080.
  auto filePixel = [&](int x, int yFromTop) { return png + (static_cast<std::size_t>(yFromTop) * w + x) * 4; };
  engine::Color topOfFrame = frame.Pixel(270, 959);
  // The tolerance of 1.5 levels allows for rounding to 8 bits.
  EXPECT_NEAR(filePixel(270, 0)[0] / 255.0f, topOfFrame.r, 1.5f / 255);
  EXPECT_NEAR(filePixel(270, 0)[2] / 255.0f, topOfFrame.b, 1.5f / 255);
  EXPECT_GT(filePixel(270, 0)[2], filePixel(270, 959)[2]);
  // Not blank: the ball differs from the ground and the sky.
  engine::Color ball = frame.Pixel(270, 480);
  EXPECT_GT(ball.r, ball.b + 0.2f);
  // `filePixel` points into this buffer, so it is freed after the last read.
  stbi_image_free(png);
  std::filesystem::remove(path);
}

TEST(Display, ScreenshotToAnUnwritablePathFailsWithAMessage) {
  REQUIRE_GRAPHICS();
  testing_support::TestWorld tw;
  Display& display = render_testing::SharedDisplay();
  display.Attach(tw.world());
  // The path is bad in both calls, but the missing frame is reported first. This call must
  // therefore come before the step that renders one.
  EXPECT_FALSE(display.SaveScreenshot("/nonexistent-dir/shot.png"));
  EXPECT_EQ(tw.CountLogs("Screenshot '/nonexistent-dir/shot.png': no frame has been rendered yet"), 1);
  BuildScene(tw);
  tw.Step();
  EXPECT_FALSE(display.SaveScreenshot("/nonexistent-dir/shot.png"));
  EXPECT_EQ(tw.CountLogs("Screenshot '/nonexistent-dir/shot.png': cannot write the file"), 1);
}

TEST(Display, TerminationSignalsRequestQuit) {
  render_testing::CloseSharedDisplay();
  testing_support::TestWorld tw;
  for (int signal : {SIGINT, SIGTERM}) {
    // The flag is cleared each round, so the second signal cannot pass on the quit left by the
    // first.
    engine::Application::ClearQuit();
    Display display;
    DisplayOptions options;
    options.headless = true;
    options.graphics = false;
    ASSERT_TRUE(display.Open(options));
    display.PollEvents();
    EXPECT_FALSE(engine::Application::quitRequested());
    // Both signals end the process by default, so Open has to have installed its handling before
    // this. The request is checked after the next PollEvents.
    std::raise(signal);
    display.PollEvents();
    EXPECT_TRUE(engine::Application::quitRequested()) << signal;
  }
  engine::Application::ClearQuit();
}

TEST(Display, OnlyOneDisplayAtATime) {
  render_testing::CloseSharedDisplay();
  testing_support::TestWorld tw;
  Display a, b;
  DisplayOptions options;
  options.headless = true;
  options.graphics = false;
  ASSERT_TRUE(a.Open(options));
  EXPECT_FALSE(b.Open(options));
  EXPECT_EQ(tw.CountLogs("Display: another display is open"), 1);
  a.Close();
  // The earlier refusal leaves `b` usable, and it opens once `a` has let go.
  EXPECT_TRUE(b.Open(options));
  options.width = 0;
  Display c;
  // `b` is closed first so that `c` is refused for its zero width and not because another display
  // is open.
  b.Close();
  EXPECT_FALSE(c.Open(options));
  EXPECT_EQ(tw.CountLogs("window size 0x960 is not usable"), 1);
}

TEST(Display, ReopeningGivesFreshGpuObjects) {
  // Meshes and shaders made under one context are made again under the next.
  for (int round = 0; round < 2; ++round) {
    // Closing drops the GL context, so the second round draws under a new one. The previous
    // round's world is already gone by then, as it is local to the loop body.
    render_testing::CloseSharedDisplay();
    REQUIRE_GRAPHICS();
    testing_support::TestWorld tw;
    render_testing::SharedDisplay().Attach(tw.world());
    engine::Screen::SetSize(32, 32);
    BuildScene(tw);
    tw.Step();
    engine::Image frame = render_testing::SharedDisplay().ReadFrame();
    ASSERT_FALSE(frame.empty());
    // Just below the centre of the 32 x 32 frame, on the ball. More red than blue shows that its
    // mesh and shader work in this context.
    EXPECT_GT(frame.Pixel(16, 14).r, frame.Pixel(16, 14).b) << "round " << round;
    EXPECT_EQ(tw.CountLogs(engine::LogType::Error), 0);
  }
  engine::Screen::SetSize(540, 960);
}

}  // namespace
