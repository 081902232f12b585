/*
 * Draws a texture as a single quad over the pixel-adjusted rectangle, with the corners of the UV
 * rectangle as texture coordinates. The setters return early on an equal value and otherwise mark
 * dirty what they affect.
 */
#include "platform/ui/raw_image.h"

#include "platform/ui/rect_transform.h"

namespace engine {

void RawImage::SetTexture(std::shared_ptr<Texture> texture) {
  if (texture == _texture) return;
  _texture = std::move(texture);
  SetVerticesDirty();
  SetMaterialDirty();
}

void RawImage::SetUVRect(Rect uv) {
  if (uv == _uvRect) return;
  _uvRect = uv;
  SetVerticesDirty();
}

std::shared_ptr<Texture> RawImage::mainTexture() const {
  if (_texture) return _texture;
  return Texture2D::whiteTexture();
}

void RawImage::SetNativeSize() {
  RectTransform* rt = rectTransform();
  if (!_texture || !rt) return;
  // With the anchors together the parent adds nothing to the size, so sizeDelta is the size
  // itself. A 200 pixel wide texture with a UV width of 0.5 gives 100.
  rt->SetAnchors(rt->anchorMin(), rt->anchorMin());
  rt->SetSizeDelta({_texture->width() * _uvRect.width, _texture->height() * _uvRect.height});
}

void RawImage::OnPopulateMesh(VertexList& mesh) {
  const Rect r = GetPixelAdjustedRect();
  const Color32 c = Color32::From(_color);
  const Vector2 uv0(_uvRect.x, _uvRect.y), uv1(_uvRect.x + _uvRect.width, _uvRect.y + _uvRect.height);
  mesh.AddQuad({{r.x, r.y, 0}, c, uv0, {0, 0}}, {{r.x, r.y + r.height, 0}, c, {uv0.x, uv1.y}, {0, 0}},
               {{r.x + r.width, r.y + r.height, 0}, c, uv1, {0, 0}},
               {{r.x + r.width, r.y, 0}, c, {uv1.x, uv0.y}, {0, 0}});
}

}  // namespace engine
