#pragma once
// UIRenderer: the canvas system's GL path (internal to platform/ui). It
// streams the frame's UI vertices into one buffer and draws index ranges of
// it with a material: the material's shader program and values, the
// graphic's texture on _MainTex, blending from the shader, and stencil and
// colour-mask state from the material's stencil inputs (ui_shaders.h). GL
// objects are made for the live context and remade after a context change.
// End() restores the state the render system expects and invalidates its
// state cache.

#include <cstdint>
#include <vector>

#include "platform/core/application.h"
#include "platform/core/math.h"
#include "platform/ui/canvas_system.h"

namespace engine {

class Material;
class Texture;

class UIRenderer {
 public:
  UIRenderer() = default;
  ~UIRenderer();
  UIRenderer(const UIRenderer&) = delete;

  // Uploads the frame's geometry (when `changed`, or when the GPU copy was
  // lost with its context) and binds it; false without a GL context.
  bool Begin(const std::vector<CanvasSystem::GpuVertex>& vertices, const std::vector<std::uint32_t>& indices,
             bool changed);
  // Viewport (pixels), view-projection matrix and depth test of the next
  // draws; clears the stencil buffer inside the viewport.
  void SetView(const Matrix4& viewProjection, const Rect& viewport, bool depthTest);
  void Draw(Material& material, Texture* texture, std::uint32_t indexStart, std::uint32_t indexCount);
  void End();

  int drawCalls() const { return _drawCalls; }

 private:
  unsigned int _vao = 0, _vbo = 0, _ibo = 0;
  std::uint32_t _generation = 0;
  std::size_t _vboCapacity = 0, _iboCapacity = 0;
  Matrix4 _viewProjection{1};
  Rect _viewport;
  bool _depthTest = false;
  int _drawCalls = 0;
  unsigned int _boundProgram = 0;
  const Material* _boundMaterial = nullptr;
  std::uint64_t _boundVersion = 0;
};

}  // namespace engine
