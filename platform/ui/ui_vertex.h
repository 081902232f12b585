#pragma once
// UIVertex: one vertex of a UI graphic's mesh. Positions are in the
// graphic's local space (canvas units, origin at its pivot); colours are
// bytes, as the GPU receives them.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/core/math.h"

namespace engine {

struct Color32 {
  std::uint8_t r = 255, g = 255, b = 255, a = 255;

  friend bool operator==(const Color32&, const Color32&) = default;
  static Color32 From(const Color& c) {
    auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
  }
  Color ToColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
};

struct UIVertex {
  Vector3 position{0};
  Color32 color;
  Vector2 uv0{0};  // texture coordinates of the graphic's texture
  Vector2 uv1{0};  // free for effects (read by shaders as the second UV channel)
};

}  // namespace engine
