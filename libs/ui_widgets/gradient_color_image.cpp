/*
 * Keeps a private material copy in step with the colour and band fields, and gives each vertex its
 * place in the rectangle for the shader to read. UpdateGradientMaterial drives the work:
 * RenderMaterial secures the copy, ColorInputsStale compares the fields with what the copy holds,
 * and SyncStencil then carries over the mask state. The last two dereference the copy unchecked,
 * so RenderMaterial must have returned one before they run.
 */
#include "libs/ui_widgets/gradient_color_image.h"

#include <glm/geometric.hpp>

#include "platform/reflect/type_builder.h"
#include "platform/render/material.h"
#include "platform/ui/rect_transform.h"

using namespace engine;

namespace Quorvel::UI::Widgets {
namespace {

// Shader input names, as ids are looked up by name on every access.
constexpr const char* kBackColor = "_BackColor";
constexpr const char* kForeColor = "_ForeColor";
constexpr const char* kForeColorProperties = "_ForeColorProperties";
constexpr const char* kStencilInputs[] = {"_StencilComp",     "_Stencil",   "_StencilOp",     "_StencilWriteMask",
                                          "_StencilReadMask", "_ColorMask", "_UseUIAlphaClip"};

// Compares squared lengths, which saves a square root. A gap of 0.001 in one channel gives 1e-6
// and counts as a change; a gap of 0.000001 gives 1e-12 and does not.
bool Differs(const Vector4& a, const Vector4& b) {
  const Vector4 d = a - b;
  return glm::dot(d, d) >= GradientColorImage::kEqualitySqrEpsilon;
}

}  // namespace

// The material copy, its source and the write count are left at their initial values. Copying the
// pointer would let two images overwrite each other's colours.
GradientColorImage::GradientColorImage(const GradientColorImage& other)
    : UIImage(other),
      backColor(other.backColor),
      foreColor(other.foreColor),
      foreColorPosition(other.foreColorPosition),
      foreColorWidth(other.foreColorWidth),
      foreColorSolidifyFactor(other.foreColorSolidifyFactor) {}

// The material is built once, on the first call, with the shader registered before Create asks for
// it by name. A failed creation is remembered as null, and each call then falls back to the base
// image's default.
const std::shared_ptr<Material>& GradientColorImage::defaultMaterial() const {
  static const std::shared_ptr<Material> material = [] {
    RegisterGradientColorShader();
    std::shared_ptr<Material> m = Material::Create(kShaderName);
    if (m) m->name = "Gradient Color Material";
    return m;
  }();
  return material ? material : UIImage::defaultMaterial();
}

const std::shared_ptr<Material>& GradientColorImage::RenderMaterial() {
  const std::shared_ptr<Material>& source = material();
  if (!source) return _renderMaterial;
  // The weak pointer does not keep the source alive. Once the source is gone, lock() gives null,
  // which also differs from the current material and leads to a new copy.
  if (!_renderMaterial || _renderMaterialSource.lock() != source) {
    _renderMaterial = std::make_shared<Material>(*source);
    _renderMaterial->name = source->name + " (Instance)";
    _renderMaterialSource = source;
  }
  return _renderMaterial;
}

std::shared_ptr<Material> GradientColorImage::materialForRendering() {
  if (const std::shared_ptr<Material>& copy = RenderMaterial()) return copy;
  return UIImage::materialForRendering();
}

void GradientColorImage::Rebuild(CanvasUpdate update) {
  UIImage::Rebuild(update);
  UpdateGradientMaterial();
}

bool GradientColorImage::ColorInputsStale() const {
  const Material& m = *_renderMaterial;
  if (Differs(backColor.ToVector(), m.GetColor(kBackColor).ToVector())) return true;
  if (Differs(foreColor.ToVector(), m.GetColor(kForeColor).ToVector())) return true;
  const Vector4 band(foreColorPosition, foreColorWidth, foreColorSolidifyFactor, 0);
  return Differs(band, m.GetVector(kForeColorProperties));
}

void GradientColorImage::UpdateGradientMaterial() {
  if (!RenderMaterial()) return;
  // The comparison reads the copy itself, so a freshly made copy that holds its source's colours
  // is brought up to date here without a separate flag.
  if (ColorInputsStale()) {
    _renderMaterial->SetColor(kBackColor, backColor);
    _renderMaterial->SetColor(kForeColor, foreColor);
    _renderMaterial->SetColor(kForeColorProperties,
                              Color{foreColorPosition, foreColorWidth, foreColorSolidifyFactor, 0});
    _materialWrites += 3;
    SetAllDirty();
  }
  SyncStencil();
}

void GradientColorImage::SyncStencil() {
  // The material the canvas system's own logic would draw with: the image's
  // material after the masks on its object changed it.
  const std::shared_ptr<Material> masked = UIImage::materialForRendering();
  // With no masked material there is nothing to read, and the copy need not be synced with itself.
  if (!masked || masked == _renderMaterial) return;
  if (masked->GetFloat("_Stencil") == _renderMaterial->GetFloat("_Stencil")) return;
  for (const char* input : kStencilInputs) _renderMaterial->SetFloat(input, masked->GetFloat(input));
  _materialWrites += std::size(kStencilInputs);
}

void GradientColorImage::OnPopulateMesh(VertexList& mesh) {
  UIImage::OnPopulateMesh(mesh);
  const Rect r = GetPixelAdjustedRect();
  // An empty rectangle gets factor 0, so its vertices land at 0 instead of dividing by zero. With
  // r.x = -100 and width 200, a vertex at x = 50 gets 150 / 200 = 0.75.
  const float invWidth = r.width > 0 ? 1.0f / r.width : 0.0f;
  const float invHeight = r.height > 0 ? 1.0f / r.height : 0.0f;
  for (UIVertex& v : mesh.vertices()) v.uv1 = {(v.position.x - r.x) * invWidth, (v.position.y - r.y) * invHeight};
}

QUORVEL_TYPE(GradientColorImage, "Quorvel.UI.Widgets.GradientColorImage") {
  type.Base<UIImage>();
  QUORVEL_FIELDS(type, backColor, foreColor, foreColorPosition, foreColorWidth, foreColorSolidifyFactor);
  type.Method("UpdateGradientMaterial", &GradientColorImage::UpdateGradientMaterial);
  type.UnitOf("foreColorPosition", "0..1");
  type.UnitOf("foreColorWidth", "0..1");
  type.UnitOf("foreColorSolidifyFactor", "0..1");
}

}  // namespace Quorvel::UI::Widgets
