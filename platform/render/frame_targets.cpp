/*
 * Builds, resolves, reads and frees the off-screen targets of a frame. Make creates the frame
 * image first and adds a multisampled framebuffer when samples are asked for; sceneFbo then picks
 * which of the two is drawn into. Resolve must run before Read for multisampled drawing to show up
 * in the pixels. The stored generation decides whether the destructor may still delete the
 * handles.
 */
#include "platform/render/frame_targets.h"

#include <string>

#include "platform/core/log.h"
#include "platform/render/gl_state.h"
#include "platform/render/graphics_device.h"

namespace engine {

// Leaves the framebuffer made last bound on success, and framebuffer 0 on failure.
std::unique_ptr<FrameTargets> FrameTargets::Make(int width, int height, int samples) {
  auto targets = std::make_unique<FrameTargets>();
  FrameTargets& t = *targets;
  t.generation = GraphicsDevice::generation();
  t.width = width;
  t.height = height;
  t.samples = samples;
  glGenVertexArrays(1, &t.emptyVao);

  glGenTextures(1, &t.resolveColor);
  // Goes through the cached binder so that the cache keeps matching what GL has bound.
  gl::BindTexture2D(0, t.resolveColor);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glGenFramebuffers(1, &t.resolveFbo);
  glBindFramebuffer(GL_FRAMEBUFFER, t.resolveFbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.resolveColor, 0);
  // Without multisampling the cameras draw straight into this framebuffer, so it needs its own
  // depth and stencil. Otherwise those live in the multisampled one and this receives colour
  // alone.
  if (samples == 0) {
    glGenRenderbuffers(1, &t.resolveDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, t.resolveDepth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, t.resolveDepth);
  }
  bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  // Skipped when the first framebuffer is already incomplete, so `complete` ends up covering both.
  if (complete && samples > 0) {
    glGenRenderbuffers(1, &t.msaaColor);
    glBindRenderbuffer(GL_RENDERBUFFER, t.msaaColor);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
    glGenRenderbuffers(1, &t.msaaDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, t.msaaDepth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, width, height);
    glGenFramebuffers(1, &t.msaaFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.msaaFbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.msaaColor);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, t.msaaDepth);
    complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  }
  if (!complete) {
    Debug::LogError("RenderSystem: cannot make a " + std::to_string(width) + "x" + std::to_string(height) +
                    " frame target with " + std::to_string(samples) + " samples; nothing is drawn");
    // The destructor frees whatever was made so far; handles still 0 are ignored by the delete
    // calls.
    targets.reset();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  return targets;
}

FrameTargets::~FrameTargets() {
  // Handles of an earlier context may match new objects in the live one, so they are left alone.
  if (!isLive()) return;
  glDeleteFramebuffers(1, &msaaFbo);
  glDeleteRenderbuffers(1, &msaaColor);
  glDeleteRenderbuffers(1, &msaaDepth);
  glDeleteFramebuffers(1, &resolveFbo);
  gl::DeleteTexture(resolveColor);
  glDeleteRenderbuffers(1, &resolveDepth);
  // The cache must drop this name before GL can hand it out again, or binding the new array would
  // be skipped.
  gl::ForgetVertexArray(emptyVao);
  glDeleteVertexArrays(1, &emptyVao);
}

bool FrameTargets::isLive() const { return GraphicsDevice::IsLive(generation); }

void FrameTargets::Resolve() const {
  // Without samples the scene was drawn into the frame image itself and there is nothing to copy.
  // The two rectangles have equal size, as a multisample resolve requires.
  if (samples > 0) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

Image FrameTargets::Read() const {
  Image image;
  image.width = width;
  image.height = height;
  // Four bytes per pixel: 800x600 takes 1,920,000. The cast comes first so that the product is
  // computed in size_t.
  image.rgba.resize(static_cast<std::size_t>(width) * height * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFbo);
  // Rows are packed without padding, matching the tight layout of `rgba`; this setting stays in
  // place afterwards.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  return image;
}

}  // namespace engine
