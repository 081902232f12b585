#pragma once
// PresentFrame: copies the last frame of `frame` (scaled, linear filtering)
// into the current context's default framebuffer of width x height pixels,
// the window's back buffer; black when there is no frame yet or no render
// system. The window module calls it before swapping. No-op without a GL
// context.

namespace engine {

class RenderSystem;

void PresentFrame(const RenderSystem* frame, int width, int height);

}  // namespace engine
