/*
 * Keeps each texture's pixels in memory as the master copy and treats the GL texture as a cache of
 * it. Edits only change the bytes and set _dirty; Bind later creates the GL object if the live
 * context has none, uploads dirty pixels and refreshes the sampling parameters. _generation
 * records which context a handle belongs to, so a replaced context leads to a fresh upload.
 * _pixels keeps the size set at construction, which the upload relies on.
 */
#include "platform/render/texture.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/core/log.h"
#include "platform/render/gl_state.h"
#include "platform/render/graphics_device.h"
#include "stb_image.h"

namespace engine {
namespace {

// 0.5 becomes 127.5, rounds to 128 and reads back as about 0.502. The clamp keeps out-of-range
// colours from wrapping.
std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

std::shared_ptr<Texture2D> Solid(const char* name, Color c) {
  auto t = std::make_shared<Texture2D>(4, 4, c);
  t->name = name;
  t->mipmaps = false;
  return t;
}

}  // namespace

Texture::~Texture() = default;

Texture2D::Texture2D(int width, int height, Color fill) {
  _width = std::max(width, 1);
  _height = std::max(height, 1);
  _pixels.resize(static_cast<std::size_t>(_width) * _height * 4);
  const std::uint8_t px[4] = {ToByte(fill.r), ToByte(fill.g), ToByte(fill.b), ToByte(fill.a)};
  for (std::size_t i = 0; i < _pixels.size(); i += 4) std::copy(px, px + 4, &_pixels[i]);
}

// The handle, generation and dirty flag keep their defaults, so the copy uploads to a GL texture
// of its own; with a shared handle both destructors would delete it.
Texture2D::Texture2D(const Texture2D& other) : Texture(other), mipmaps(other.mipmaps), _pixels(other._pixels) {}

Texture2D::~Texture2D() {
  // A handle from a lost context means nothing in the live one, where the same number may name
  // another texture.
  if (_handle && GraphicsDevice::IsLive(_generation)) gl::DeleteTexture(_handle);
}

std::shared_ptr<Texture2D> Texture2D::Load(const std::string& path) {
  int w = 0, h = 0, channels = 0;
  // The final 4 makes stb_image expand every image to RGBA; channels receives the file's own count
  // and is not used.
  std::uint8_t* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
  if (!data) {
    Debug::LogError("Texture2D::Load: cannot read image '" + path + "': " + stbi_failure_reason());
    return nullptr;
  }
  auto texture = FromRgbaTopFirst(w, h, data);
  stbi_image_free(data);
  texture->name = path;
  return texture;
}

std::shared_ptr<Texture2D> Texture2D::FromRgbaTopFirst(int width, int height, const std::uint8_t* rgba) {
  auto texture = std::make_shared<Texture2D>(width, height);
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  // Rows are flipped: with height 4, y = 0 takes source row 3 and y = 3 takes row 0.
  for (int y = 0; y < height; ++y)
    std::copy(rgba + row * (height - 1 - y), rgba + row * (height - y), texture->_pixels.begin() + row * y);
  return texture;
}

const std::shared_ptr<Texture2D>& Texture2D::whiteTexture() {
  static const auto t = Solid("white", {1, 1, 1, 1});
  return t;
}

const std::shared_ptr<Texture2D>& Texture2D::blackTexture() {
  static const auto t = Solid("black", {0, 0, 0, 1});
  return t;
}

const std::shared_ptr<Texture2D>& Texture2D::normalTexture() {
  static const auto t = Solid("normal", {0.5f, 0.5f, 1, 1});
  return t;
}

Color Texture2D::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= _width || y >= _height) return Color{0, 0, 0, 0};
  const std::uint8_t* p = &_pixels[(static_cast<std::size_t>(y) * _width + x) * 4];
  return Color{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Texture2D::SetPixel(int x, int y, Color c) {
  if (x < 0 || y < 0 || x >= _width || y >= _height) return;
  std::uint8_t* p = &_pixels[(static_cast<std::size_t>(y) * _width + x) * 4];
  p[0] = ToByte(c.r);
  p[1] = ToByte(c.g);
  p[2] = ToByte(c.b);
  p[3] = ToByte(c.a);
  _dirty = true;
}

void Texture2D::SetRawData(const std::vector<std::uint8_t>& rgba) {
  if (rgba.size() != _pixels.size()) {
    Debug::LogError("Texture2D '" + name + "': SetRawData got " + std::to_string(rgba.size()) + " bytes for a " +
                    std::to_string(_width) + "x" + std::to_string(_height) + " texture (needs " +
                    std::to_string(_pixels.size()) + "); kept the old pixels");
    return;
  }
  _pixels = rgba;
  _dirty = true;
}

bool Texture2D::Bind(int unit) {
  if (!GraphicsDevice::IsAvailable()) return false;
  if (!GraphicsDevice::IsLive(_generation) || !_handle) {
    _handle = 0;
    glGenTextures(1, &_handle);
    _generation = GraphicsDevice::generation();
    // A new GL object has no image yet, so the pixels must be sent even if nobody edited them.
    _dirty = true;
  }
  gl::BindTexture2D(unit, _handle);
  if (_dirty) {
    const auto started = std::chrono::steady_clock::now();
    // Unpack state belongs to the context, not the texture: another upload may have changed it,
    // and _pixels is tightly packed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, _width, _height, 0, GL_RGBA, GL_UNSIGNED_BYTE, _pixels.data());
    if (mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
    GraphicsDevice::WorkCounters& work = GraphicsDevice::MutableWorkCounters();
    ++work.textureUploads;
    work.textureBytes += static_cast<long long>(_pixels.size());
    work.textureSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  }
  // Changing only the filter or wrap mode resends parameters without the pixels. _dirty is tested
  // too because a new object starts with GL's default parameters.
  if (_dirty || _uploadedFilter != filterMode || _uploadedWrap != wrapMode) {
    // GL treats a texture without mipmaps as incomplete under a mipmap filter, so with mipmaps off
    // Trilinear falls back to GL_LINEAR.
    const bool mips = mipmaps && filterMode != FilterMode::Point;
    GLint minFilter = filterMode == FilterMode::Point ? GL_NEAREST
                      : !mips                         ? GL_LINEAR
                      : filterMode == FilterMode::Trilinear ? GL_LINEAR_MIPMAP_LINEAR
                                                            : GL_LINEAR_MIPMAP_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filterMode == FilterMode::Point ? GL_NEAREST : GL_LINEAR);
    GLint wrap = wrapMode == TextureWrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    _uploadedFilter = filterMode;
    _uploadedWrap = wrapMode;
  }
  _dirty = false;
  return true;
}

}  // namespace engine
