#pragma once
// IMaterialModifier: a component that changes the material a graphic on
// the same object is drawn with. When a graphic rebuilds its material, every
// active modifier on its object is applied in component order to the
// graphic's material (masks turn it into a stencil material this way).

#include <memory>

namespace engine {

class Material;

class IMaterialModifier {
 public:
  virtual ~IMaterialModifier() = default;
  // Returns `baseMaterial` or a material derived from it; never nullptr
  // when `baseMaterial` is set.
  virtual std::shared_ptr<Material> GetModifiedMaterial(const std::shared_ptr<Material>& baseMaterial) = 0;
};

}  // namespace engine
