#pragma once
// Image: RGBA pixels read back from a rendered frame, bottom row first.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace engine {

struct Image {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;  // width x height x 4 bytes, bottom row first

  bool empty() const { return width <= 0 || height <= 0; }
  // Pixel (x, y), origin bottom-left; transparent black outside the image.
  Color Pixel(int x, int y) const;
  // Writes a PNG file (top row first, as image viewers expect). False and one
  // error line naming the file when it cannot be written.
  bool WritePng(const std::string& path) const;
};

}  // namespace engine
