/*
 * Gives the graphic on the object a stencil material that sets the mask's bit, and keeps a second
 * one that clears it again. GetModifiedMaterial makes the two together, so they share one base
 * material and one depth. Enabling, disabling and SetShowMaskGraphic only mark the graphic's
 * material dirty. Pointer hits are tested against the rectangle alone, not the graphic's shape.
 */
#include "platform/ui/mask.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/ui/component_cast.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/rect_transform_utility.h"
#include "platform/ui/stencil_material.h"

namespace engine {

namespace {
std::size_t g_alive = 0;  // Mask objects alive
}  // namespace

Mask::Mask() { ++g_alive; }

// Copies only the setting: the new object starts without stencil materials and may log its own
// depth warning.
Mask::Mask(const Mask& other) : Component(other), _showMaskGraphic(other._showMaskGraphic) { ++g_alive; }

Mask::~Mask() { --g_alive; }

std::size_t Mask::aliveCount() { return g_alive; }

Graphic* Mask::graphic() const { return GetComponent<Graphic>(); }

RectTransform* Mask::rectTransform() const { return ui_detail::As<RectTransform>(&transform()); }

bool Mask::MaskEnabled() const {
  const Graphic* g = graphic();
  return isActiveAndEnabled() && g && g->isActiveAndEnabled();
}

void Mask::SetShowMaskGraphic(bool value) {
  if (_showMaskGraphic == value) return;
  _showMaskGraphic = value;
  if (Graphic* g = graphic()) g->SetMaterialDirty();
}

void Mask::OnEnable() {
  if (Graphic* g = graphic()) g->SetMaterialDirty();
}

void Mask::OnDisable() {
  if (Graphic* g = graphic()) g->SetMaterialDirty();
  _maskMaterial.reset();
  _unmaskMaterial.reset();
}

std::shared_ptr<Material> Mask::GetModifiedMaterial(const std::shared_ptr<Material>& baseMaterial) {
  const Graphic* g = graphic();
  if (!MaskEnabled() || !baseMaterial) return baseMaterial;
  const int depth = g->stencilDepth() + 1;
  if (depth > kMaxMaskDepth) {
    if (!_reportedDepth)
      Debug::LogWarning("Mask '" + gameObject().name() + "': masks nest more than " + std::to_string(kMaxMaskDepth) +
                        " deep; this one does not clip");
    _reportedDepth = true;
    return baseMaterial;
  }
  // At depth 3, bit is 4 and below is 3. The mask material has reference 7, compares under read
  // mask 3 and writes under mask 4, so it sets bit 4 only inside the two outer masks. The unmask
  // material's reference 3 lacks bit 4, so the same write clears it.
  const int bit = 1 << (depth - 1);
  const int below = bit - 1;  // the bits of the masks above
  const CompareFunction compare = depth == 1 ? CompareFunction::Always : CompareFunction::Equal;
  _maskMaterial = StencilMaterial::Add(baseMaterial, bit | below, StencilOp::Replace, compare,
                                       _showMaskGraphic ? ColorWriteMask::All : 0, below, bit);
  _unmaskMaterial = StencilMaterial::Add(baseMaterial, below, StencilOp::Replace, compare, 0, below, bit);
  return _maskMaterial;
}

bool Mask::IsRaycastLocationValid(Vector2 screenPoint, const Camera* eventCamera) const {
  const RectTransform* rt = rectTransform();
  // Unlike MaskEnabled(), this ignores the graphic's state: an enabled mask still limits hits
  // while its graphic is disabled.
  if (!isActiveAndEnabled() || !rt) return true;
  return RectTransformUtility::RectangleContainsScreenPoint(*rt, screenPoint, eventCamera);
}

}  // namespace engine
