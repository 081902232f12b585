/*
 * Keeps a single-sampled copy of the scene image that UI can sample while it draws over the
 * original. A Render hook, held from construction to destruction, calls Capture, which has
 * CopyFrom blit the bound frame target into the texture. The texture and its framebuffer are made
 * on the first copy, and made again when the size or the GL context changes.
 */
#include "platform/render/scene_color_capture.h"

#include <epoxy/gl.h>

#include "platform/render/gl_state.h"
#include "platform/render/graphics_device.h"
#include "platform/render/render_system.h"

namespace engine {

class SceneColorCapture::CapturedTexture : public Texture {
 public:
  ~CapturedTexture() override { Release(); }

  bool Bind(int unit) override {
    if (!GraphicsDevice::IsLive(generation) || !color) return false;
    gl::BindTexture2D(unit, color);
    return true;
  }

  // Copies the bound draw framebuffer (w x h) into the texture.
  void CopyFrom(GLuint source, int w, int h) {
    // GL names die with their context and the storage has a fixed size, so either change rebuilds
    // both objects; otherwise the same pair is reused.
    if (!GraphicsDevice::IsLive(generation) || w != _width || h != _height) {
      Release();
      generation = GraphicsDevice::generation();
      _width = w;
      _height = h;
      glGenTextures(1, &color);
      gl::BindTexture2D(0, color);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      glGenFramebuffers(1, &fbo);
      glBindFramebuffer(GL_FRAMEBUFFER, fbo);
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo);
    // The two rectangles are equal because a blit from a multisampled framebuffer cannot scale;
    // the same call resolves the samples.
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }

 private:
  void Release() {
    if (GraphicsDevice::IsLive(generation)) {
      glDeleteFramebuffers(1, &fbo);
      gl::DeleteTexture(color);
    }
    fbo = color = 0;
  }

  std::uint32_t generation = 0;
  GLuint fbo = 0, color = 0;
};

SceneColorCapture::SceneColorCapture(World& world)
    : _world(world), _texture(std::make_shared<CapturedTexture>()) {
  _texture->name = "Scene Color";
  _hook = world.AddHook(FramePhase::Render, kCaptureOrder, [this] { Capture(); });
}

SceneColorCapture::~SceneColorCapture() { _world.RemoveHook(_hook); }

std::shared_ptr<Texture> SceneColorCapture::texture() const { return _texture; }

void SceneColorCapture::Capture() {
  if (_texture.use_count() <= 1) return;  // only the capture itself holds it
  auto* render = _world.FindService<RenderSystem>();
  if (!render || !render->BindFrameTarget()) return;
  GLint source = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &source);
  GLint viewport[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, viewport);
  _texture->CopyFrom(static_cast<GLuint>(source), viewport[2], viewport[3]);
  // CopyFrom leaves its own framebuffer bound for drawing, so the frame target is bound again for
  // the hooks that follow.
  render->BindFrameTarget();
}

}  // namespace engine
