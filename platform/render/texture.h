#pragma once
// Textures: pixel images that materials sample. Texture2D keeps its pixels
// in memory (RGBA, 8 bits per channel, bottom row first) and uploads them on
// the first draw after a change, so textures can be made and edited without
// a GL context.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace engine {

enum class FilterMode { Point, Bilinear, Trilinear };
enum class TextureWrapMode { Repeat, Clamp };

class Texture {
 public:
  virtual ~Texture();

  std::string name;
  FilterMode filterMode = FilterMode::Bilinear;
  TextureWrapMode wrapMode = TextureWrapMode::Clamp;

  int width() const { return _width; }
  int height() const { return _height; }

  // Binds the texture to texture unit `unit` for the live context,
  // uploading it when needed. False without a GL context.
  virtual bool Bind(int unit) = 0;

 protected:
  int _width = 0, _height = 0;
};

class Texture2D : public Texture {
 public:
  // A `width` x `height` texture, every pixel `fill`.
  Texture2D(int width, int height, Color fill = Color{1, 1, 1, 1});
  ~Texture2D() override;
  Texture2D(const Texture2D& other);

  // Reads a PNG or JPEG file. nullptr and one error line naming the file
  // when it cannot be read or decoded.
  static std::shared_ptr<Texture2D> Load(const std::string& path);
  // From RGBA bytes, top row first (as image files store them).
  static std::shared_ptr<Texture2D> FromRgbaTopFirst(int width, int height, const std::uint8_t* rgba);

  // Shared 4x4 textures: opaque white, opaque black, flat normal (0.5, 0.5, 1).
  static const std::shared_ptr<Texture2D>& whiteTexture();
  static const std::shared_ptr<Texture2D>& blackTexture();
  static const std::shared_ptr<Texture2D>& normalTexture();

  // Pixel access, (0, 0) at the bottom-left. Out-of-range reads give
  // transparent black; out-of-range writes are ignored.
  Color GetPixel(int x, int y) const;
  void SetPixel(int x, int y, Color color);
  // RGBA bytes, bottom row first, width x height x 4.
  const std::vector<std::uint8_t>& rawData() const { return _pixels; }
  // Replaces the pixels; `rgba` must hold width x height x 4 bytes,
  // bottom row first.
  void SetRawData(const std::vector<std::uint8_t>& rgba);
  // Generates mipmaps on upload (for Trilinear filtering); default on.
  bool mipmaps = true;

  bool Bind(int unit) override;

 private:
  std::vector<std::uint8_t> _pixels;
  unsigned int _handle = 0;
  std::uint32_t _generation = 0;
  bool _dirty = true;
  FilterMode _uploadedFilter = FilterMode::Bilinear;
  TextureWrapMode _uploadedWrap = TextureWrapMode::Clamp;
};

}  // namespace engine
