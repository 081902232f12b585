/*
 * Streams one frame of canvas geometry to the GPU and draws index ranges of it. Begin must succeed
 * first, since it hands the mesh to the drawer that the later calls use. SetView then fixes the
 * matrix, viewport and depth test for the draws that follow, and Draw derives a render state from
 * the material before passing its range on. _depthTest is the link between them: SetView stores it
 * and StateOf reads it, so it stays in force until the next SetView.
 */
#include "platform/ui/ui_renderer.h"

#include <cmath>
#include <cstddef>

#include "platform/render/dynamic_mesh.h"
#include "platform/render/graphics_device.h"
#include "platform/render/material.h"
#include "platform/render/shader.h"
#include "platform/ui/stencil_material.h"

namespace engine {

namespace {

// Offsets follow GpuVertex through offsetof, so its fields may move, but a field that changes type
// or size needs its entry here changed too. The vertex carries no normal, so attribute 1 is fed a
// constant.
VertexLayout CanvasLayout() {
  using V = CanvasSystem::GpuVertex;
  VertexLayout layout;
  layout.stride = sizeof(V);
  layout.attributes = {
      {0, 3, VertexComponent::Float, offsetof(V, position)},
      {3, 4, VertexComponent::UnsignedByteNormalized, offsetof(V, color)},
      {2, 2, VertexComponent::Float, offsetof(V, uv0)},
      {4, 2, VertexComponent::Float, offsetof(V, uv1)},
  };
  layout.constants = {{1, Vector4(0, 0, -1, 1)}};  // normal: towards the viewer
  return layout;
}

// Disabled and values outside the enum fall through to Always, so a material that enables stencil
// only through its operation passes the test and still writes.
StencilCompare ToCompare(int f) {
  switch (static_cast<CompareFunction>(f)) {
    case CompareFunction::Never: return StencilCompare::Never;
    case CompareFunction::Less: return StencilCompare::Less;
    case CompareFunction::Equal: return StencilCompare::Equal;
    case CompareFunction::LessEqual: return StencilCompare::LessEqual;
    case CompareFunction::Greater: return StencilCompare::Greater;
    case CompareFunction::NotEqual: return StencilCompare::NotEqual;
    case CompareFunction::GreaterEqual: return StencilCompare::GreaterEqual;
    default: return StencilCompare::Always;
  }
}

StencilAction ToAction(int op) {
  switch (static_cast<StencilOp>(op)) {
    case StencilOp::Zero: return StencilAction::Zero;
    case StencilOp::Replace: return StencilAction::Replace;
    case StencilOp::IncrementSaturate: return StencilAction::IncrementSaturate;
    case StencilOp::DecrementSaturate: return StencilAction::DecrementSaturate;
    case StencilOp::Invert: return StencilAction::Invert;
    case StencilOp::IncrementWrap: return StencilAction::IncrementWrap;
    case StencilOp::DecrementWrap: return StencilAction::DecrementWrap;
    default: return StencilAction::Keep;
  }
}

// Material inputs are floats; rounding to nearest turns 2.9999 into 3, where a plain cast would
// give 2.
int Rounded(float v) { return static_cast<int>(std::lround(v)); }

}  // namespace

UIRenderer::UIRenderer() : _mesh(std::make_unique<DynamicMesh>(CanvasLayout())) {}

UIRenderer::~UIRenderer() = default;

bool UIRenderer::Begin(const std::vector<CanvasSystem::GpuVertex>& vertices, const std::vector<std::uint32_t>& indices,
                       bool changed) {
  if (!GraphicsDevice::IsAvailable()) return false;
  // Unchanged geometry is reused from the last upload unless the GPU copy is gone. The vertex size
  // is passed in bytes, the index size as a count.
  if (changed || !_mesh->isLive())
    _mesh->Upload(vertices.data(), vertices.size() * sizeof(CanvasSystem::GpuVertex), indices.data(), indices.size());
  return _drawer.Begin(*_mesh);
}

void UIRenderer::SetView(const Matrix4& viewProjection, const Rect& viewport, bool depthTest) {
  _depthTest = depthTest;
  _drawer.SetView(viewProjection, viewport);
  // Cleared after the viewport is set, because the clear is confined to it; masks of the previous
  // view then cannot affect this one.
  _drawer.ClearStencil();
}

RenderState UIRenderer::StateOf(const Material& material, const Shader& shader) const {
  RenderState state;
  state.blend = shader.desc().blend;
  state.cull = CullMode::Off;
  state.depthTest = _depthTest;
  state.depthWrite = false;
  const int compare = Rounded(material.GetFloat("_StencilComp"));
  const int op = Rounded(material.GetFloat("_StencilOp"));
  const bool hasStencil = material.HasProperty("_StencilComp");
  // Stencil is needed if it can reject a fragment or change the buffer. Always with Keep does
  // neither and leaves it off; Always with Replace writes a mask, and Equal with Keep only tests
  // against one.
  state.stencil.enabled = hasStencil && ((compare != static_cast<int>(CompareFunction::Always) &&
                                          compare != static_cast<int>(CompareFunction::Disabled)) ||
                                         op != static_cast<int>(StencilOp::Keep));
  if (state.stencil.enabled) {
    state.stencil.compare = ToCompare(compare);
    state.stencil.pass = ToAction(op);
    state.stencil.reference = Rounded(material.GetFloat("_Stencil"));
    state.stencil.readMask = static_cast<std::uint32_t>(std::lround(material.GetFloat("_StencilReadMask")));
    state.stencil.writeMask = static_cast<std::uint32_t>(std::lround(material.GetFloat("_StencilWriteMask")));
  }
  const int colorMask =
      material.HasProperty("_ColorMask") ? Rounded(material.GetFloat("_ColorMask")) : ColorWriteMask::All;
  state.colorMask = {(colorMask & ColorWriteMask::Red) != 0, (colorMask & ColorWriteMask::Green) != 0,
                     (colorMask & ColorWriteMask::Blue) != 0, (colorMask & ColorWriteMask::Alpha) != 0};
  return state;
}

void UIRenderer::Draw(Material& material, Texture* texture, std::uint32_t indexStart, std::uint32_t indexCount) {
  // The shader check also guards the dereference below.
  if (indexCount == 0 || !material.shader()) return;
  _drawer.Draw(material, texture, StateOf(material, *material.shader()), indexStart, indexCount);
}

void UIRenderer::End() { _drawer.End(); }

}  // namespace engine
