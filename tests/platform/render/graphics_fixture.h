#pragma once
// Shared GL context for the render tests: a headless Display on SDL's
// offscreen driver (Mesa), opened on first use and kept for the process.

#include <gtest/gtest.h>

#include "platform/core/application.h"
#include "platform/window/display.h"
#include "platform/render/graphics_device.h"

namespace render_testing {

// The process's headless display with graphics; opened on first call.
inline engine::Display& SharedDisplay() {
  static engine::Display display;
  if (!display.isOpen()) {
    engine::DisplayOptions options;
    options.headless = true;
    options.graphics = true;
    display.Open(options);
  }
  return display;
}

inline void CloseSharedDisplay() {
  SharedDisplay().Close();
}

// Opens the shared display and checks it has a GL context.
#define REQUIRE_GRAPHICS()                                                                   \
  ASSERT_TRUE(::render_testing::SharedDisplay().hasGraphics())                               \
      << "no GL context on SDL's offscreen driver (Mesa llvmpipe with EGL is needed)"

}  // namespace render_testing
