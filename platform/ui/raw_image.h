#pragma once
// RawImage: draws a texture (any Texture, e.g. a render target or a loaded
// picture) in its rectangle, showing the part of it given by uvRect.

#include <memory>

#include "platform/ui/maskable_graphic.h"

namespace engine {

class RawImage : public MaskableGraphic {
 public:
  RawImage() = default;
  RawImage(const RawImage& other) : MaskableGraphic(other), _texture(other._texture), _uvRect(other._uvRect) {}

  const std::shared_ptr<Texture>& texture() const { return _texture; }
  void SetTexture(std::shared_ptr<Texture> texture);
  // Part of the texture shown, in texture coordinates; default the whole.
  Rect uvRect() const { return _uvRect; }
  void SetUVRect(Rect uv);

  std::shared_ptr<Texture> mainTexture() const override;
  // Sizes the rectangle to the shown part's pixel size.
  void SetNativeSize() override;

 protected:
  void OnPopulateMesh(VertexList& mesh) override;

 private:
  std::shared_ptr<Texture> _texture;
  Rect _uvRect{0, 0, 1, 1};
};

}  // namespace engine
