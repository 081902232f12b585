#pragma once
// Sprite: a rectangle of a texture drawn by UI images, with the borders
// that nine-slicing keeps unstretched.
//
// Sprites are loaded by asset name, the file's path below the assets folder
// without its extension: Sprite::Load("sprites/button") reads
// assets/sprites/button.png (PNG through SDL2_image) and is cached for the
// run; data files refer to it as "sprite:sprites/button". An optional text
// file next to the image, assets/sprites/button.sprite, sets its settings:
//   border L B R T       pixels kept unstretched at the left, bottom, right, top
//   pixelsPerUnit N      texture pixels per canvas unit at native size (100)
//   pivot X Y            fractions of the rectangle (0.5 0.5)
// Code-made sprites (Create) belong to their creator; images refer to
// sprites by handle, so a destroyed sprite reads as none.

#include <memory>
#include <string>
#include <string_view>

#include "platform/core/application.h"
#include "platform/core/math.h"
#include "platform/reflect/asset.h"
#include "platform/render/texture.h"

namespace engine {

class Sprite : public Asset {
 public:
  Sprite(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot, float pixelsPerUnit, Vector4 border);

  // `rect` in texture pixels (origin bottom-left; an empty rect means the
  // whole texture); `border` left, bottom, right, top in pixels. Asserts
  // that `texture` is set.
  static std::unique_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, Rect rect = {},
                                        Vector2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100.0f,
                                        Vector4 border = Vector4(0));
  // The cached sprite of asset `name`; nullptr and one error line naming
  // the file when it is missing or cannot be decoded.
  static Sprite* Load(std::string_view name);

  const std::shared_ptr<Texture2D>& texture() const { return _texture; }
  Rect rect() const { return _rect; }
  Vector2 pivot() const { return _pivot; }
  float pixelsPerUnit() const { return _pixelsPerUnit; }
  // Left, bottom, right, top, in pixels; clamped to the rectangle.
  Vector4 border() const { return _border; }
  void SetBorder(Vector4 border);
  // Texture coordinates of the rectangle (xMin, yMin, xMax, yMax) and of
  // its inside without the borders.
  Vector4 outerUV() const;
  Vector4 innerUV() const;
  // Width and height in pixels.
  Vector2 size() const { return {_rect.width, _rect.height}; }

 private:
  std::shared_ptr<Texture2D> _texture;
  Rect _rect;
  Vector2 _pivot;
  float _pixelsPerUnit;
  Vector4 _border{0};
};

// Lets data files name sprites ("sprite:sprites/button"). Idempotent; runs
// when the first graphic, control or canvas is made and on the first
// Sprite::Load. Programs that load data files naming sprites before any of
// these exist call it at start-up. (It is not run during static
// initialisation: the resource cache would then outlive the object table
// at exit.)
void RegisterSpriteLoader();

// Decodes a PNG (or another format SDL2_image reads) into a texture;
// nullptr and one error line naming `path` when it cannot.
std::shared_ptr<Texture2D> LoadTextureFile(const std::string& path);

}  // namespace engine
