#pragma once
// Render-internal: the off-screen targets a frame is drawn into. Cameras draw
// into the scene target (colour plus depth/stencil, multisampled when
// anti-aliasing is on); Resolve is the final copy of it into the frame image,
// the colour texture the window shows and screenshots read. A
// post-processing stack goes in between: it reads the scene target and
// writes the frame image in place of Resolve's plain copy. Only files of
// platform/render include this.

#include <epoxy/gl.h>

#include <cstdint>
#include <memory>

#include "platform/render/image.h"

namespace engine {

struct FrameTargets {
  std::uint32_t generation = 0;
  int width = 0, height = 0, samples = 0;
  GLuint msaaFbo = 0, msaaColor = 0, msaaDepth = 0;
  GLuint resolveFbo = 0, resolveColor = 0, resolveDepth = 0;
  GLuint emptyVao = 0;  // for full-screen triangles made in the vertex shader

  // Targets of width x height pixels with `samples` samples (0: none) for the
  // live context; null, with one error line, when the driver refuses them.
  static std::unique_ptr<FrameTargets> Make(int width, int height, int samples);
  ~FrameTargets();

  bool isLive() const;
  bool Matches(int w, int h, int s) const { return isLive() && width == w && height == h && samples == s; }
  // The framebuffer cameras draw into.
  GLuint sceneFbo() const { return samples > 0 ? msaaFbo : resolveFbo; }
  // Scene target to frame image.
  void Resolve() const;
  // Pixels of the frame image, rows bottom-up.
  Image Read() const;
};

}  // namespace engine
