#pragma once
// Stencil materials: copies of a material with the stencil inputs of
// ui_shaders.h set, made by masks for the mask graphic (writing its stencil
// bit), for the graphics inside it (drawing only where the bits are set) and
// for the pass after its children (clearing its bit again).
//
// Copies are cached: the same base material (at the same version) and the
// same settings give the same copy, so graphics inside one mask share one
// material and batch together. A copy takes the base's values at the time it
// is made; a graphic whose base material changes later gets a fresh copy
// when its material is rebuilt (Graphic::SetMaterialDirty). A cached copy
// lives as long as someone holds it.

#include <memory>

namespace engine {

class Material;

enum class CompareFunction { Disabled, Never, Less, Equal, LessEqual, Greater, NotEqual, GreaterEqual, Always };
enum class StencilOp {
  Keep,
  Zero,
  Replace,
  IncrementSaturate,
  DecrementSaturate,
  Invert,
  IncrementWrap,
  DecrementWrap
};
namespace ColorWriteMask {
inline constexpr int Alpha = 1, Blue = 2, Green = 4, Red = 8, All = 15;
}

// Masks nest at most this deep (one stencil bit each).
inline constexpr int kMaxMaskDepth = 8;

class StencilMaterial {
 public:
  // A copy of `base` with the stencil set as given; alpha clipping is on
  // when it writes stencil (op other than Keep and a non-zero write mask).
  static std::shared_ptr<Material> Add(const std::shared_ptr<Material>& base, int stencilId, StencilOp op,
                                       CompareFunction compare, int colorWriteMask, int readMask = 255,
                                       int writeMask = 255);
  // Cached copies alive (for tests and tools).
  static int CachedCount();
};

}  // namespace engine
