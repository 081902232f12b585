/*
 * Fills the window's framebuffer by a scaled blit from the frame, or with opaque black, and leaves
 * framebuffer 0 bound for drawing.
 */
#include "platform/render/frame_presenter.h"

#include <epoxy/gl.h>

#include "platform/render/graphics_device.h"
#include "platform/render/render_system.h"

namespace engine {

void PresentFrame(const RenderSystem* frame, int width, int height) {
  if (!GraphicsDevice::IsAvailable()) return;
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glViewport(0, 0, width, height);
  if (frame && frame->hasFrame()) {
    // Only the read binding changes, so the window stays the blit's destination; afterwards
    // reading returns to the window too.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, frame->frameFramebuffer());
    glBlitFramebuffer(0, 0, frame->frameWidth(), frame->frameHeight(), 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                      GL_LINEAR);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  } else {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }
}

}  // namespace engine
