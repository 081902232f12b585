#pragma once
// IndexedDrawer: draws index ranges of a DynamicMesh, each with its own
// material and render state, as seen through one view at a time; for
// drawing code outside the scene pass (UI canvases, overlays). Everything
// goes through the renderer's state cache.
//
// Per program the drawer sets the engine uniforms of the view: qv_MatrixVP
// and qv_MatrixP to the view-projection, qv_MatrixV and qv_ObjectToWorld to
// identity (the vertices are already in the view's space), qv_ScreenParams
// from the viewport and qv_Time. Material values are set when the material
// or its version changes; the `mainTexture` of a draw goes to _MainTex
// (white when null or not uploadable). Draws into the bound target.
//
//   drawer.Begin(mesh);                         // false: nothing to draw into
//   drawer.SetView(viewProjection, viewport);   // per view
//   drawer.ClearStencil();                      // when masks are used
//   drawer.Draw(material, texture, state, start, count);
//   drawer.End();                               // scene defaults again

#include <cstdint>

#include "platform/core/application.h"
#include "platform/core/math.h"
#include "platform/render/render_state.h"

namespace engine {

class DynamicMesh;
class Material;
class Texture;

class IndexedDrawer {
 public:
  // Binds `mesh` (already uploaded); false without a GL context or when the
  // mesh's GPU copy was lost with its context.
  bool Begin(DynamicMesh& mesh);
  // Viewport (pixels of the bound target) and view-projection of the next
  // draws.
  void SetView(const Matrix4& viewProjection, const Rect& viewport);
  // Clears the stencil buffer inside the viewport.
  void ClearStencil();
  // Draws `indexCount` indices from `indexStart` as triangles; false when the
  // material's shader has no program (it reported why) or there is nothing
  // to draw.
  bool Draw(Material& material, Texture* mainTexture, const RenderState& state, std::uint32_t indexStart,
            std::uint32_t indexCount);
  // Puts back the default RenderState, which the scene pass expects.
  void End();

  int drawCalls() const { return _drawCalls; }

 private:
  Matrix4 _viewProjection{1};
  Rect _viewport;
  int _drawCalls = 0;
  unsigned int _boundProgram = 0;
  const Material* _boundMaterial = nullptr;
  std::uint64_t _boundVersion = 0;
};

}  // namespace engine
