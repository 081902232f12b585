#pragma once
// SceneColorCapture: the frame's scene image as a texture, for UI that
// shows what lies behind it (a blurred backdrop). Each frame, in the Render
// phase after full-screen effects and before the UI (order kCaptureOrder),
// the frame target is copied into texture() while anyone besides the
// capture holds that texture; nobody holding it costs nothing.
//
// Without a GL context the texture binds nothing (Bind returns false and
// draws fall back to white). Main thread only.

#include <memory>

#include "platform/core/world.h"
#include "platform/render/texture.h"

namespace engine {

class RenderSystem;

class SceneColorCapture : public WorldService {
 public:
  static constexpr int kCaptureOrder = 150;  // between kPostProcessOrder and kOverlayOrder

  explicit SceneColorCapture(World& world);
  ~SceneColorCapture() override;
  SceneColorCapture(const SceneColorCapture&) = delete;

  // The scene image of the current frame (pixel size of the frame target).
  std::shared_ptr<Texture> texture() const;

 private:
  class CapturedTexture;
  void Capture();

  World& _world;
  int _hook = -1;
  std::shared_ptr<CapturedTexture> _texture;
};

}  // namespace engine
