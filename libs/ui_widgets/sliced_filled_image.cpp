/*
 * Builds the mesh of a nine-slice image cut to a fill fraction, and answers hit tests from the
 * same slice geometry. Slices() turns the sprite's borders into four edge positions and four
 * texture coordinates per axis. OnPopulateMesh pairs those intervals into at most nine quads and
 * trims them, while IsRaycastLocationValid goes the other way, from a point to a texel. Both
 * depend on activeSprite() and pixelsPerUnit(), so an override sprite or a new multiplier changes
 * drawing and hits together.
 */
#include "libs/ui_widgets/sliced_filled_image.h"

#include <algorithm>
#include <cmath>

#include "platform/reflect/type_builder.h"
#include "platform/render/texture.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/rect_transform_utility.h"

using namespace engine;

namespace Quorvel::UI::Widgets {

// The override is copied as well, although it is not among the reflected fields at the end, so the
// copy shows the same sprite as its source.
SlicedFilledImage::SlicedFilledImage(const SlicedFilledImage& other)
    : MaskableGraphic(other),
      m_Sprite(other.m_Sprite),
      m_FillDirection(other.m_FillDirection),
      m_FillAmount(other.m_FillAmount),
      m_FillCenter(other.m_FillCenter),
      m_PixelsPerUnitMultiplier(other.m_PixelsPerUnitMultiplier),
      alphaHitTestMinimumThreshold(other.alphaHitTestMinimumThreshold),
      _overrideSprite(other._overrideSprite) {}

void SlicedFilledImage::SetSprite(Sprite* sprite) {
  if (m_Sprite.Get() == sprite) return;
  m_Sprite = sprite;
  SetAllDirty();
}

void SlicedFilledImage::SetOverrideSprite(Sprite* sprite) {
  if (_overrideSprite.Get() == sprite) return;
  _overrideSprite = sprite;
  SetAllDirty();
}

// The override wins while its reference resolves; setting it to null brings m_Sprite back.
Sprite* SlicedFilledImage::activeSprite() const {
  if (Sprite* s = _overrideSprite.Get()) return s;
  return m_Sprite.Get();
}

void SlicedFilledImage::SetFillDirection(FillDirection direction) {
  if (m_FillDirection == direction) return;
  m_FillDirection = direction;
  SetVerticesDirty();
}

// Clamping comes before the comparison, so passing 1.5 to a full image changes nothing and
// triggers no rebuild.
void SlicedFilledImage::SetFillAmount(float amount) {
  amount = std::clamp(amount, 0.0f, 1.0f);
  if (m_FillAmount == amount) return;
  m_FillAmount = amount;
  SetVerticesDirty();
}

void SlicedFilledImage::SetFillCenter(bool value) {
  if (m_FillCenter == value) return;
  m_FillCenter = value;
  SetVerticesDirty();
}

// The floor of 0.01 keeps the divisor used for borders and sizes away from zero. Everything is
// marked dirty, not just vertices, because preferredSize() depends on this value too.
void SlicedFilledImage::SetPixelsPerUnitMultiplier(float value) {
  value = std::max(value, 0.01f);
  if (m_PixelsPerUnitMultiplier == value) return;
  m_PixelsPerUnitMultiplier = value;
  SetAllDirty();
}

// Example: a sprite of 200 pixels per unit on a canvas with reference 100 and multiplier 1 gives
// 2, so a 20-pixel border is drawn 10 units wide. A missing canvas or a reference of 0 or less
// counts as 100.
float SlicedFilledImage::pixelsPerUnit() const {
  const Sprite* s = activeSprite();
  const float spritePpu = s ? s->pixelsPerUnit() : 100.0f;
  const Canvas* c = canvas();
  const float reference = c ? c->rootCanvas()->referencePixelsPerUnit : 100.0f;
  return spritePpu / (reference > 0 ? reference : 100.0f) * m_PixelsPerUnitMultiplier;
}

bool SlicedFilledImage::hasBorder() const {
  const Sprite* s = activeSprite();
  if (!s) return false;
  const Vector4 b = s->border();
  return b.x + b.y + b.z + b.w > 0;
}

Vector2 SlicedFilledImage::preferredSize() const {
  const Sprite* s = activeSprite();
  if (!s) return Vector2(0);
  const Vector4 b = s->border();
  return Vector2(b.x + b.z, b.y + b.w) / pixelsPerUnit();
}

std::shared_ptr<Texture> SlicedFilledImage::mainTexture() const {
  if (const Sprite* s = activeSprite()) return s->texture();
  return Texture2D::whiteTexture();
}

void SlicedFilledImage::SetNativeSize() {
  const Sprite* s = activeSprite();
  RectTransform* rt = rectTransform();
  if (!s || !rt) return;
  // Collapsing the anchors to one point makes the size delta the actual size; with anchors apart
  // it would be relative to the span between them.
  rt->SetAnchors(rt->anchorMin(), rt->anchorMin());
  rt->SetSizeDelta(s->size() / pixelsPerUnit());
  SetAllDirty();
}

// Entries 0 and 3 of each axis are the outer edges, 1 and 2 the inner ones. Border components pair
// up as x/z for the horizontal axis and y/w for the vertical, hence the axis + 2 index.
void SlicedFilledImage::Slices(const Rect& r, Axis& x, Axis& y) const {
  const Sprite* s = activeSprite();
  const Vector4 outer = s ? s->outerUV() : Vector4(0, 0, 1, 1);
  const Vector4 inner = s ? s->innerUV() : outer;
  Vector4 border = s ? s->border() / pixelsPerUnit() : Vector4(0);
  for (int axis = 0; axis < 2; ++axis) {
    const float lo = axis == 0 ? r.x : r.y, size = axis == 0 ? r.width : r.height;
    float b0 = border[axis], b1 = border[axis + 2];
    // Example: borders of 30 and 10 in a width of 20 give k = 0.5, so they become 15 and 5. Both
    // inner edges then meet at lo + 15, and the empty middle is dropped by cut().
    if (size < b0 + b1 && b0 + b1 > 0) {
      const float k = std::max(size, 0.0f) / (b0 + b1);
      b0 *= k;
      b1 *= k;
    }
    Axis& a = axis == 0 ? x : y;
    a.pos[0] = lo;
    a.pos[1] = lo + b0;
    a.pos[2] = lo + size - b1;
    a.pos[3] = lo + size;
    a.uv[0] = outer[axis];
    a.uv[1] = inner[axis];
    a.uv[2] = inner[axis + 2];
    a.uv[3] = outer[axis + 2];
  }
}

void SlicedFilledImage::OnPopulateMesh(VertexList& mesh) {
  if (m_FillAmount < 0.001f) return;
  const Rect r = GetPixelAdjustedRect();
  Axis x, y;
  Slices(r, x, y);
  // The cut: along x for Right/Left, y for Up/Down; keep [keepLo, keepHi].
  const bool horizontal = m_FillDirection == FillDirection::Right || m_FillDirection == FillDirection::Left;
  const float lo = horizontal ? r.x : r.y, extent = horizontal ? r.width : r.height;
  float keepLo = lo, keepHi = lo + extent;
  // Example: on an extent from 0 to 200, a fill of 0.25 keeps 0..50 for Right and 150..200 for
  // Left.
  if (m_FillDirection == FillDirection::Right || m_FillDirection == FillDirection::Up)
    keepHi = lo + extent * m_FillAmount;
  else
    keepLo = lo + extent * (1 - m_FillAmount);
  const Color32 c = Color32::From(_color);
  // Trims interval i to the kept range and moves its texture coordinates at the same rate, so the
  // image is cut, not squeezed. Example: 0..100 with u 0.2..0.8 kept up to 25 ends at u 0.35.
  // Empty or fully cut intervals return false before the division by their length.
  auto cut = [](const Axis& a, int i, float keepLo, float keepHi, float& p0, float& p1, float& u0, float& u1) {
    p0 = a.pos[i];
    p1 = a.pos[i + 1];
    u0 = a.uv[i];
    u1 = a.uv[i + 1];
    if (p1 <= p0 || p1 <= keepLo || p0 >= keepHi) return false;
    const float n0 = std::max(p0, keepLo), n1 = std::min(p1, keepHi);
    const float du = (u1 - u0) / (p1 - p0);
    u0 += (n0 - p0) * du;
    u1 -= (p1 - n1) * du;
    p0 = n0;
    p1 = n1;
    return true;
  };
  const bool sliced = hasBorder();
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      // Without borders only the middle cell is used, and m_FillCenter has no effect on it.
      if (!sliced && (i != 1 || j != 1)) continue;
      if (sliced && !m_FillCenter && i == 1 && j == 1) continue;
      Axis ax = x, ay = y;
      if (!sliced) {  // one quad over the whole rectangle
        // Stretches the middle interval to the outer edges in the local copies, so the one
        // remaining cell covers the full rectangle.
        ax.pos[1] = x.pos[0], ax.pos[2] = x.pos[3], ax.uv[1] = x.uv[0], ax.uv[2] = x.uv[3];
        ay.pos[1] = y.pos[0], ay.pos[2] = y.pos[3], ay.uv[1] = y.uv[0], ay.uv[2] = y.uv[3];
      }
      float x0, x1, u0, u1, y0, y1, v0, v1;
      // The axis that is not being filled gets limits beyond any real coordinate, so cut() leaves
      // its intervals whole.
      const float inf = 3.4e38f;
      if (!cut(ax, i, horizontal ? keepLo : -inf, horizontal ? keepHi : inf, x0, x1, u0, u1)) continue;
      if (!cut(ay, j, horizontal ? -inf : keepLo, horizontal ? inf : keepHi, y0, y1, v0, v1)) continue;
      mesh.AddQuad({{x0, y0, 0}, c, {u0, v0}, {0, 0}}, {{x0, y1, 0}, c, {u0, v1}, {0, 0}},
                   {{x1, y1, 0}, c, {u1, v1}, {0, 0}}, {{x1, y0, 0}, c, {u1, v0}, {0, 0}});
    }
}

// The threshold is tested before the sprite, so a threshold above 1 blocks hits even with no
// sprite. The fill amount is not consulted.
bool SlicedFilledImage::IsRaycastLocationValid(Vector2 screenPoint, const Camera* eventCamera) const {
  if (alphaHitTestMinimumThreshold <= 0) return true;
  if (alphaHitTestMinimumThreshold > 1) return false;
  const Sprite* s = activeSprite();
  const RectTransform* rt = rectTransform();
  if (!s || !rt) return true;
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*rt, screenPoint, eventCamera, local)) return false;
  Axis x, y;
  Slices(GetPixelAdjustedRect(), x, y);
  // Picks the first interval ending at or after p; the last one takes whatever lies beyond.
  // Example: edges 0, 10, 90, 100 with coordinates 0, 0.25, 0.75, 1 map p = 5 to 0.125.
  auto uvAt = [](const Axis& a, float p) {
    for (int i = 0; i < 3; ++i)
      if (p <= a.pos[i + 1] || i == 2) {
        const float span = a.pos[i + 1] - a.pos[i];
        const float t = span > 0 ? std::clamp((p - a.pos[i]) / span, 0.0f, 1.0f) : 0.0f;
        return a.uv[i] + (a.uv[i + 1] - a.uv[i]) * t;
      }
    return a.uv[3];
  };
  const Texture2D& texture = *s->texture();
  // A coordinate of 1 would give an index equal to the width, one past the last texel, so the
  // result is clamped.
  const int px = std::clamp(static_cast<int>(uvAt(x, local.x) * texture.width()), 0, texture.width() - 1);
  const int py = std::clamp(static_cast<int>(uvAt(y, local.y) * texture.height()), 0, texture.height() - 1);
  return texture.GetPixel(px, py).a >= alphaHitTestMinimumThreshold;
}

QUORVEL_ENUM(SlicedFilledImage::FillDirection, "Quorvel.UI.Widgets.SlicedFilledImage.FillDirection", Right, Left, Up,
             Down);

// Units are keyed by field names written as strings, so a renamed field has to be changed there
// too.
QUORVEL_TYPE(SlicedFilledImage, "Quorvel.UI.Widgets.SlicedFilledImage") {
  type.Base<MaskableGraphic>();
  QUORVEL_FIELDS(type, m_Sprite, m_FillDirection, m_FillAmount, m_FillCenter, m_PixelsPerUnitMultiplier,
                 alphaHitTestMinimumThreshold);
  type.UnitOf("m_FillAmount", "0..1");
  type.UnitOf("m_PixelsPerUnitMultiplier", "x");
  type.UnitOf("alphaHitTestMinimumThreshold", "0..1");
}

}  // namespace Quorvel::UI::Widgets
