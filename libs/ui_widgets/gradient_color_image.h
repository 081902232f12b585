#pragma once
// GradientColorImage: a UI image that draws its sprite through a private
// copy of its material and keeps three inputs of that copy current: a back
// colour, a fore colour and a band (centre, width, solid share) along the
// image's width. The bar of every timing mechanic (AccuracyMechanicWidget,
// the can roll's accuracy bar) is one.
//
// Material inputs written into the copy:
//   "_BackColor"            backColor
//   "_ForeColor"            foreColor
//   "_ForeColorProperties"  (foreColorPosition, foreColorWidth, foreColorSolidifyFactor, 0)
//   "_StencilComp", "_Stencil", "_StencilOp", "_StencilWriteMask",
//   "_StencilReadMask", "_ColorMask", "_UseUIAlphaClip"
//                           copied from the material the canvas system's
//                           masking would draw the image with
// The copy is made from material() (the one set, or defaultMaterial(): the
// shader "Quorvel/UI/GradientColor", which paints the band) on first need
// and again when a different material is set; it is never shared.
//
// Every vertex carries its horizontal place in the rectangle (0 at the left
// edge, 1 at the right) in its second texture channel (UIVertex::uv1.x), so
// the band stays where it belongs whatever the sprite's atlas coordinates.
//
// Owners change the fields and then call UpdateGradientMaterial(); the
// canvas rebuild calls it too. Only a real change writes the inputs and
// marks the graphic dirty: a bar that stands still costs no material write
// and no canvas rebuild. Main thread only.

#include <cstdint>
#include <memory>

#include "platform/core/math.h"
#include "platform/ui/ui_image.h"

namespace Quorvel::UI::Widgets {

class GradientColorImage : public engine::UIImage {
 public:
  // Name of the band shader this library registers.
  static constexpr const char* kShaderName = "Quorvel/UI/GradientColor";
  // Two colours or vectors differ when the squared length of their
  // difference reaches this (the float 9.9999994e-11).
  static constexpr float kEqualitySqrEpsilon = 1e-10f;

  GradientColorImage() = default;
  // The copy starts without a material copy of its own.
  GradientColorImage(const GradientColorImage& other);

  engine::Color backColor{0.96f, 0.65f, 0.13f, 1.0f};  // the bar outside the band
  engine::Color foreColor{0.56f, 0.83f, 0.16f, 1.0f};  // the band
  float foreColorPosition = 0.5f;        // 0..1, default 0.5: band centre, fraction of the width from the left edge
  float foreColorWidth = 0.25f;          // 0..1, default 0.25: band width, fraction of the image width
  float foreColorSolidifyFactor = 0.0f;  // 0..1, default 0: share of the band at full strength

  // The private copy, made on first access; nullptr only when the image has
  // no material at all.
  const std::shared_ptr<engine::Material>& RenderMaterial();
  // Always the private copy (falls back to the canvas system's choice only
  // when there is no copy).
  std::shared_ptr<engine::Material> materialForRendering() override;
  // The band shader's shared default material.
  const std::shared_ptr<engine::Material>& defaultMaterial() const override;
  // The canvas system's rebuild for `update`, then UpdateGradientMaterial().
  void Rebuild(engine::CanvasUpdate update) override;

  // Brings the copy up to date with the fields (see the file comment), and
  // its stencil inputs with the masks above.
  void UpdateGradientMaterial();

  // Material input writes made so far (colour inputs and stencil copies),
  // for tools and benchmarks that check a still bar costs nothing.
  std::uint64_t materialWriteCount() const { return _materialWrites; }

 protected:
  void OnPopulateMesh(engine::VertexList& mesh) override;

 private:
  bool ColorInputsStale() const;
  void SyncStencil();

  std::shared_ptr<engine::Material> _renderMaterial;
  std::weak_ptr<engine::Material> _renderMaterialSource;  // the material the copy was made from
  std::uint64_t _materialWrites = 0;
};

// Registers the band shader (once; the image does it on first need).
void RegisterGradientColorShader();

}  // namespace Quorvel::UI::Widgets
