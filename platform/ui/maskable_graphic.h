#pragma once
// MaskableGraphic: a graphic that masks above it clip. Inside n masks it is
// drawn with a stencil copy of its material that passes only where all n
// mask bits are set (see mask.h and stencil_material.h).

#include "platform/ui/graphic.h"
#include "platform/ui/material_modifier.h"

namespace engine {

class MaskableGraphic : public Graphic, public IMaterialModifier {
 public:
  MaskableGraphic() = default;
  MaskableGraphic(const MaskableGraphic& other) : Graphic(other), _maskable(other._maskable) {}

  // Clipped by the masks above; default true.
  bool maskable() const { return _maskable; }
  void SetMaskable(bool value);

  std::shared_ptr<Material> GetModifiedMaterial(const std::shared_ptr<Material>& baseMaterial) override;

 private:
  bool _maskable = true;
};

}  // namespace engine
