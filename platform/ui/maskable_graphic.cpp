/*
 * Swaps the graphic's material for one that draws only where the bits of the masks above are set
 * and leaves the stencil unchanged.
 */
#include "platform/ui/maskable_graphic.h"

#include "platform/core/game_object.h"
#include "platform/ui/mask.h"
#include "platform/ui/stencil_material.h"

namespace engine {

void MaskableGraphic::SetMaskable(bool value) {
  if (_maskable == value) return;
  _maskable = value;
  SetMaterialDirty();
}

std::shared_ptr<Material> MaskableGraphic::GetModifiedMaterial(const std::shared_ptr<Material>& baseMaterial) {
  // Masks beyond the limit set no bit, so testing for one would hide the graphic.
  const int depth = std::min(stencilDepth(), kMaxMaskDepth);
  if (!_maskable || depth <= 0) return baseMaterial;
  // A mask graphic is drawn with the mask's own stencil material.
  if (const Mask* mask = GetComponent<Mask>(); mask && mask->MaskEnabled()) return baseMaterial;
  // Depth 3 gives 7, one bit per mask.
  const int bits = (1 << depth) - 1;
  return StencilMaterial::Add(baseMaterial, bits, StencilOp::Keep, CompareFunction::Equal, ColorWriteMask::All, bits,
                              0);
}

}  // namespace engine
