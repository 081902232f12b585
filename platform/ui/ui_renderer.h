#pragma once
// UIRenderer: how the canvas system draws (internal to platform/ui). It
// streams the frame's UI vertices into one DynamicMesh and draws index
// ranges of it through the renderer's IndexedDrawer with a material: the
// material's shader program and values, the graphic's texture on _MainTex,
// blending from the shader, no culling, depth tested only for canvases seen
// by a camera and never written, and stencil and colour-mask state from the
// material's stencil inputs (ui_shaders.h). Each view starts with a cleared
// stencil. GPU objects are made for the live context and remade after a
// context change. End() leaves the renderer's default state.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/application.h"
#include "platform/core/math.h"
#include "platform/render/indexed_drawer.h"
#include "platform/render/render_state.h"
#include "platform/ui/canvas_system.h"

namespace engine {

class DynamicMesh;
class Material;
class Shader;
class Texture;

class UIRenderer {
 public:
  UIRenderer();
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

  int drawCalls() const { return _drawer.drawCalls(); }

 private:
  RenderState StateOf(const Material& material, const Shader& shader) const;

  std::unique_ptr<DynamicMesh> _mesh;
  IndexedDrawer _drawer;
  bool _depthTest = false;
};

}  // namespace engine
