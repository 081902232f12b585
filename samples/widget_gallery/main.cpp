// sample_widget_gallery: every widget of the UI widget library on a few
// pages, each labelled and running. Pages turn with Left/Right,
// PageUp/PageDown or the arrows at the bottom.
//
//   sample_widget_gallery [--headless] [--frames N] [--page N] [--window WxH]
//                         [--screenshot FILE] [--input-script FILE]
//
// --page N starts on page N (1-based). Headless runs step a fixed 1/60 s
// and render only when a screenshot is asked for. At exit one log line
// gives the mean frame time (the work of a frame: events, update, render;
// not the wait for the display).

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#if defined(QUORVEL_SANITIZE) && __has_include(<sanitizer/lsan_interface.h>)
#include <sanitizer/lsan_interface.h>
#endif

#include "platform/core/application.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/input/input_script.h"
#include "platform/input/input_system.h"
#include "platform/render/camera.h"
#include "platform/window/display.h"
#include "platform/ui/canvas.h"
#include "platform/ui/sprite.h"
#include "samples/widget_gallery/gallery.h"
#include "samples/widget_gallery/gallery_pages.h"

using namespace engine;

namespace {

constexpr float kHeadlessFrame = 1.0f / 60.0f;

struct Options {
  bool headless = false;
  int frames = -1;
  int page = 1;
  int width = 540, height = 960;
  std::string screenshot, inputScript;
};

bool Parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    const char* v = nullptr;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--frames") {
      if (!(v = value()) || (o.frames = std::atoi(v)) <= 0) return false;
    } else if (a == "--page") {
      const int count = static_cast<int>(gallery::GalleryPages().size());
      if (!(v = value()) || (o.page = std::atoi(v)) < 1 || o.page > count) {
        std::fprintf(stderr, "sample_widget_gallery: --page takes 1 to %d\n", count);
        return false;
      }
    } else if (a == "--window") {
      if (!(v = value()) || std::sscanf(v, "%dx%d", &o.width, &o.height) != 2 || o.width <= 0 || o.height <= 0)
        return false;
    } else if (a == "--screenshot") {
      if (!(v = value())) return false;
      o.screenshot = v;
    } else if (a == "--input-script") {
      if (!(v = value())) return false;
      o.inputScript = v;
    } else {
      return false;
    }
  }
  if (o.headless && o.frames < 0) o.frames = 3;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!Parse(argc, argv, options)) {
    std::fprintf(stderr,
                 "usage: sample_widget_gallery [--headless] [--frames N] [--page N] [--window WxH] "
                 "[--screenshot FILE] [--input-script FILE]\n");
    return 2;
  }
  Application::SetHeadless(options.headless);
#if defined(QUORVEL_SANITIZE) && __has_include(<sanitizer/lsan_interface.h>)
  // Sanitizer builds: check for leaks now, before the GL driver starts (the
  // end-of-process check can crash reading the driver's thread-local data).
  __lsan_do_leak_check();
#endif
  Display display;
  DisplayOptions displayOptions;
  displayOptions.headless = options.headless;
  displayOptions.graphics = !options.headless || !options.screenshot.empty();
  displayOptions.width = options.width;
  displayOptions.height = options.height;
  displayOptions.title = "Quorvel widget gallery";
  if (!display.Open(displayOptions)) return 1;

  int result = 0;
  {
    World world;
    display.Attach(world);
    if (!options.inputScript.empty()) {
      auto script = InputScript::Load(options.inputScript);
      if (!script) return 2;
      world.GetService<InputSystem>().PlayScript(*script);
    }
    RegisterSpriteLoader();

    GameObject& cameraObject = GameObject::Create("Main Camera");
    cameraObject.SetTag("MainCamera");
    auto& camera = cameraObject.AddComponent<Camera>();
    camera.clearFlags = CameraClearFlags::Gradient;
    camera.backgroundColor = Color{0.45f, 0.47f, 0.86f, 1};
    camera.backgroundBottomColor = Color{0.66f, 0.49f, 0.80f, 1};

    GameObject& canvasObject = GameObject::Create("Canvas");
    canvasObject.AddComponent<Canvas>();
    auto& gallery = canvasObject.AddComponent<gallery::Gallery>();
    gallery.Build(canvasObject.transform(), options.page - 1);

    using Clock = std::chrono::steady_clock;
    double workSeconds = 0;
    int frames = 0;
    float frameTime = kHeadlessFrame;
    for (; options.frames < 0 || frames < options.frames; ++frames) {
      const Clock::time_point begin = Clock::now();
      display.PollEvents();
      if (Application::quitRequested()) break;
      world.Step(options.headless ? kHeadlessFrame : frameTime);
      workSeconds += std::chrono::duration<double>(Clock::now() - begin).count();
      frameTime = display.Present();
    }
    if (!options.screenshot.empty() && !display.SaveScreenshot(options.screenshot)) result = 1;
    char line[160];
    std::snprintf(line, sizeof line,
                  "widget_gallery: page %d, %d frames, mean frame time %.3f ms (headless budget %.2f ms)",
                  gallery.pageIndex() + 1, frames, frames > 0 ? workSeconds * 1000.0 / frames : 0.0,
                  kHeadlessFrame * 1000.0);
    Debug::Log(line);
  }
  display.Close();
  return result;
}
