#pragma once
// Helpers shared by the UI tests: a canvas on a known screen, UI objects
// with a rectangle, and a headless GL display for the drawing tests.

#include <gtest/gtest.h>

#include <string>

#if defined(QUORVEL_SANITIZE) && __has_include(<sanitizer/lsan_interface.h>)
#include <sanitizer/lsan_interface.h>
#define UI_TESTING_LEAK_CHECK_BEFORE_GL 1
#endif

#include "platform/core/application.h"
#include "platform/core/game_object.h"
#include "platform/window/display.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace ui_testing {

// A new object under `parent` with a RectTransform of `size` placed at
// `position` (anchors and pivot at the centre).
inline engine::RectTransform& MakeRect(engine::Transform& parent, const std::string& name, engine::Vector2 size,
                                       engine::Vector2 position = {0, 0}) {
  engine::GameObject& go = engine::GameObject::Create(name, &parent);
  auto& rt = go.AddComponent<engine::RectTransform>();
  rt.SetSizeDelta(size);
  rt.SetAnchoredPosition(position);
  return rt;
}

// An overlay canvas on a `width` x `height` screen; its scale is 1 when the
// reference resolution equals the screen.
inline engine::Canvas& MakeCanvas(int width = 1080, int height = 1920, const std::string& name = "Canvas") {
  engine::Screen::SetSize(width, height);
  engine::GameObject& go = engine::GameObject::Create(name);
  auto& canvas = go.AddComponent<engine::Canvas>();
  return canvas;
}

// The process's headless display with a GL context, opened on first use.
//
// Under the sanitizers the process's leak check runs once, here, before
// the GL driver starts: LeakSanitizer's end-of-process check can crash
// reading the driver's thread-local blocks (depending on the program's
// layout), so GL tests are checked for leaks up to this point only.
inline engine::Display& SharedDisplay() {
  static engine::Display display;
  if (!display.isOpen()) {
#ifdef UI_TESTING_LEAK_CHECK_BEFORE_GL
    __lsan_do_leak_check();
#endif
    engine::DisplayOptions options;
    options.headless = true;
    options.graphics = true;
    display.Open(options);
  }
  return display;
}

#define REQUIRE_UI_GRAPHICS()                              \
  ASSERT_TRUE(::ui_testing::SharedDisplay().hasGraphics()) \
      << "no GL context on SDL's offscreen driver (Mesa llvmpipe with EGL is needed)"

}  // namespace ui_testing
