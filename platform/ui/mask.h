#pragma once
// Mask: clips the graphics below its object to the shape of the graphic on
// its object (the visible, non-transparent pixels of its sprite). The mask
// graphic is drawn first and sets its stencil bit where it shows; every
// maskable graphic below draws only where the bits of all masks above it
// are set; after them the mask graphic is drawn again, invisibly, to clear
// its bit. Masks nest up to kMaxMaskDepth deep. Pointer raycasts outside the
// mask's rectangle do not reach the graphics below it.

#include <memory>

#include "platform/core/component.h"
#include "platform/ui/material_modifier.h"
#include "platform/ui/raycast_filter.h"

namespace engine {

class Graphic;
class Material;
class RectTransform;

class Mask : public Component, public IMaterialModifier, public ICanvasRaycastFilter {
 public:
  Mask();
  Mask(const Mask& other);
  ~Mask() override;

  // Masks alive in the process, of every object (inactive ones and
  // templates too). A draw list holds at most one entry per graphic and
  // one more per mask.
  static std::size_t aliveCount();

  // Draw the mask graphic itself, or use it only as the shape; default true.
  bool showMaskGraphic() const { return _showMaskGraphic; }
  void SetShowMaskGraphic(bool value);

  Graphic* graphic() const;
  RectTransform* rectTransform() const;
  // Active, enabled and with an active graphic.
  bool MaskEnabled() const;

  std::shared_ptr<Material> GetModifiedMaterial(const std::shared_ptr<Material>& baseMaterial) override;
  bool IsRaycastLocationValid(Vector2 screenPoint, const Camera* eventCamera) const override;
  // The material of the pass after the children, made with the mask material.
  const std::shared_ptr<Material>& unmaskMaterial() const { return _unmaskMaterial; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  bool _showMaskGraphic = true;
  std::shared_ptr<Material> _maskMaterial;
  std::shared_ptr<Material> _unmaskMaterial;
  bool _reportedDepth = false;
};

}  // namespace engine
