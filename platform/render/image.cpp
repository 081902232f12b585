/*
 * Reads single pixels from a bottom-up RGBA image and saves the whole image as a PNG.
 */
#include "platform/render/image.h"

#include "platform/core/log.h"
#include "stb_image_write.h"

namespace engine {

Color Image::Pixel(int x, int y) const {
  // Outside the image the result is transparent black.
  if (x < 0 || y < 0 || x >= width || y >= height) return Color{0, 0, 0, 0};
  // Row 0 is the bottom one. With width 4, pixel (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
  const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
  return Color{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

bool Image::WritePng(const std::string& path) const {
  if (empty() || rgba.size() != static_cast<std::size_t>(width) * height * 4) {
    Debug::LogError("Screenshot '" + path + "': there is no image to write");
    return false;
  }
  // Rows are stored bottom first; a negative stride writes them top first.
  const int stride = width * 4;
  // Start of the last stored row: for 4x3 pixels the stride is 16 and the offset 32.
  const std::uint8_t* top = rgba.data() + static_cast<std::size_t>(height - 1) * stride;
  if (!stbi_write_png(path.c_str(), width, height, 4, top, -stride)) {
    Debug::LogError("Screenshot '" + path + "': cannot write the file");
    return false;
  }
  return true;
}

}  // namespace engine
