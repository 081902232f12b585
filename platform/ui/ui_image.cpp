/*
 * Turns a sprite, or a plain colour when there is none, into quads or a triangle fan, and tests
 * pointer hits against the sprite's alpha. Setters that change a value mark the graphic dirty;
 * OnPopulateMesh then picks a generator by type when the mesh is rebuilt. Drawing, texture and hit
 * test all go through activeSprite(), so an override changes them together. UV rectangles are
 * Vector4s with the near corner in x, y and the far corner in z, w. LocalToUV repeats the border
 * arithmetic of GenerateSliced, so the two have to change together.
 */
#include "platform/ui/ui_image.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "platform/core/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/rect_transform_utility.h"

namespace engine {

namespace {

constexpr float kMinFill = 0.001f;

UIVertex Vert(Vector2 p, Color32 c, Vector2 uv) { return UIVertex{Vector3(p, 0), c, uv, {0, 0}}; }

void AddQuad(VertexList& mesh, Vector2 p0, Vector2 p1, Vector2 uv0, Vector2 uv1, Color32 c) {
  mesh.AddQuad(Vert(p0, c, uv0), Vert({p0.x, p1.y}, c, {uv0.x, uv1.y}), Vert(p1, c, uv1),
               Vert({p1.x, p0.y}, c, {uv1.x, uv0.y}));
}

// Maps a point of `r` linearly onto `uv`.
Vector2 RectUV(const Rect& r, Vector4 uv, Vector2 p) {
  const float tx = r.width != 0 ? (p.x - r.x) / r.width : 0;
  const float ty = r.height != 0 ? (p.y - r.y) / r.height : 0;
  return {uv.x + (uv.z - uv.x) * tx, uv.y + (uv.w - uv.y) * ty};
}

}  // namespace

// Members are copied by hand: a new field missing from this list would silently take its default
// in a copied image.
UIImage::UIImage(const UIImage& other)
    : MaskableGraphic(other),
      alphaHitTestMinimumThreshold(other.alphaHitTestMinimumThreshold),
      _sprite(other._sprite),
      _overrideSprite(other._overrideSprite),
      _type(other._type),
      _preserveAspect(other._preserveAspect),
      _fillCenter(other._fillCenter),
      _fillMethod(other._fillMethod),
      _fillOrigin(other._fillOrigin),
      _fillAmount(other._fillAmount),
      _fillClockwise(other._fillClockwise),
      _pixelsPerUnitMultiplier(other._pixelsPerUnitMultiplier) {}

Sprite* UIImage::activeSprite() const {
  if (Sprite* s = _overrideSprite.Get()) return s;
  return _sprite.Get();
}

void UIImage::SetSprite(Sprite* sprite) {
  // A stale reference is replaced even if Get() already equals the argument. Everything is marked
  // dirty, not just the vertices, because the sprite also decides mainTexture().
  if (_sprite.Get() == sprite && !_sprite.IsStale()) return;
  _sprite = Ref<Sprite>(sprite);
  SetAllDirty();
}

void UIImage::SetOverrideSprite(Sprite* sprite) {
  if (_overrideSprite.Get() == sprite && !_overrideSprite.IsStale()) return;
  _overrideSprite = Ref<Sprite>(sprite);
  SetAllDirty();
}

void UIImage::SetType(Type type) {
  if (_type == type) return;
  _type = type;
  SetVerticesDirty();
}

void UIImage::SetPreserveAspect(bool value) {
  if (_preserveAspect == value) return;
  _preserveAspect = value;
  SetVerticesDirty();
}

void UIImage::SetFillCenter(bool value) {
  if (_fillCenter == value) return;
  _fillCenter = value;
  SetVerticesDirty();
}

void UIImage::SetFillMethod(FillMethod method) {
  if (_fillMethod == method) return;
  _fillMethod = method;
  // An origin index means a different place under another method (1 is Right for Horizontal but
  // TopLeft for Radial90), so it restarts at 0; callers set the method first, then the origin.
  _fillOrigin = 0;
  SetVerticesDirty();
}

void UIImage::SetFillOrigin(int origin) {
  if (_fillOrigin == origin) return;
  _fillOrigin = origin;
  SetVerticesDirty();
}

void UIImage::SetFillAmount(float amount) {
  amount = std::clamp(amount, 0.0f, 1.0f);
  if (_fillAmount == amount) return;
  _fillAmount = amount;
  SetVerticesDirty();
}

void UIImage::SetFillClockwise(bool value) {
  if (_fillClockwise == value) return;
  _fillClockwise = value;
  SetVerticesDirty();
}

void UIImage::SetPixelsPerUnitMultiplier(float value) {
  value = std::max(value, 0.01f);
  if (_pixelsPerUnitMultiplier == value) return;
  _pixelsPerUnitMultiplier = value;
  SetVerticesDirty();
}

// Divisor from texture pixels to canvas units. A sprite of 200 pixels per unit on a canvas with
// reference 100 and multiplier 1 gives 2, so a 64 px border is drawn 32 units wide. Without a
// sprite or a canvas 100 is used, as it is for a reference of 0 or less.
float UIImage::pixelsPerUnit() const {
  const Sprite* s = activeSprite();
  const float spritePpu = s ? s->pixelsPerUnit() : 100.0f;
  const Canvas* c = drawingCanvas();
  const float reference = c ? c->rootCanvas()->referencePixelsPerUnit : 100.0f;
  return spritePpu / (reference > 0 ? reference : 100.0f) * _pixelsPerUnitMultiplier;
}

bool UIImage::hasBorder() const {
  const Sprite* s = activeSprite();
  return s && glm::length(s->border()) > 0;
}

std::shared_ptr<Texture> UIImage::mainTexture() const {
  if (const Sprite* s = activeSprite()) return s->texture();
  return Texture2D::whiteTexture();
}

void UIImage::SetNativeSize() {
  const Sprite* s = activeSprite();
  RectTransform* rt = rectTransform();
  if (!s || !rt) return;
  const float ppu = pixelsPerUnit();
  // Done before the size delta, so that the delta is the whole size and is not added to a span
  // between separate anchors.
  rt->SetAnchors(rt->anchorMin(), rt->anchorMin());
  rt->SetSizeDelta(s->size() / ppu);
  SetAllDirty();
}

Rect UIImage::DrawingRect() const {
  Rect r = GetPixelAdjustedRect();
  const Sprite* s = activeSprite();
  if (!_preserveAspect || !s || s->size().x <= 0 || s->size().y <= 0 || r.width <= 0 || r.height <= 0) return r;
  const float spriteAspect = s->size().x / s->size().y;
  const float rectAspect = r.width / r.height;
  const RectTransform* rt = rectTransform();
  const Vector2 pivot = rt ? rt->pivot() : Vector2(0.5f);
  // The slack on the shortened axis is shared out by the pivot: a square sprite in a 200 x 100
  // rectangle becomes 100 wide, and x moves by 100 * pivot.x, which is 50 with a centred pivot.
  if (spriteAspect > rectAspect) {
    const float h = r.width / spriteAspect;
    r.y += (r.height - h) * pivot.y;
    r.height = h;
  } else {
    const float w = r.height * spriteAspect;
    r.x += (r.width - w) * pivot.x;
    r.width = w;
  }
  return r;
}

void UIImage::OnPopulateMesh(VertexList& mesh) {
  const Sprite* s = activeSprite();
  const Vector4 uv = s ? s->outerUV() : Vector4(0, 0, 1, 1);
  switch (_type) {
    case Type::Simple:
      GenerateSimple(mesh, DrawingRect(), uv);
      break;
    case Type::Sliced:
      if (hasBorder())
        GenerateSliced(mesh, GetPixelAdjustedRect());
      else
        GenerateSimple(mesh, GetPixelAdjustedRect(), uv);
      break;
    case Type::Filled:
      GenerateFilled(mesh, DrawingRect(), uv);
      break;
  }
}

void UIImage::GenerateSimple(VertexList& mesh, const Rect& r, Vector4 uv) const {
  AddQuad(mesh, {r.x, r.y}, {r.x + r.width, r.y + r.height}, {uv.x, uv.y}, {uv.z, uv.w}, Color32::From(_color));
}

void UIImage::GenerateSliced(VertexList& mesh, const Rect& r) const {
  const Sprite& s = *activeSprite();
  const Vector4 outer = s.outerUV(), inner = s.innerUV();
  Vector4 border = s.border() / pixelsPerUnit();  // left, bottom, right, top in canvas units
  // Shrink the borders in proportion when the rectangle cannot hold both.
  for (int axis = 0; axis < 2; ++axis) {
    const float size = axis == 0 ? r.width : r.height;
    const float combined = border[axis] + border[axis + 2];
    if (size < combined && combined > 0) {
      // Borders of 30 and 10 in a width of 20 give k = 0.5, so they become 15 and 5 and the middle
      // column, left with no width, is skipped below.
      const float k = std::max(size, 0.0f) / combined;
      border[axis] *= k;
      border[axis + 2] *= k;
    }
  }
  const std::array<Vector2, 4> pos = {Vector2(r.x, r.y), Vector2(r.x + border.x, r.y + border.y),
                                      Vector2(r.x + r.width - border.z, r.y + r.height - border.w),
                                      Vector2(r.x + r.width, r.y + r.height)};
  const std::array<Vector2, 4> uvs = {Vector2(outer.x, outer.y), Vector2(inner.x, inner.y), Vector2(inner.z, inner.w),
                                      Vector2(outer.z, outer.w)};
  const Color32 c = Color32::From(_color);
  for (int x = 0; x < 3; ++x)
    for (int y = 0; y < 3; ++y) {
      if (!_fillCenter && x == 1 && y == 1) continue;
      const Vector2 p0(pos[x].x, pos[y].y), p1(pos[x + 1].x, pos[y + 1].y);
      if (p1.x - p0.x <= 0 || p1.y - p0.y <= 0) continue;
      AddQuad(mesh, p0, p1, {uvs[x].x, uvs[y].y}, {uvs[x + 1].x, uvs[y + 1].y}, c);
    }
}

void UIImage::GenerateFilled(VertexList& mesh, const Rect& r, Vector4 uv) const {
  if (_fillAmount < kMinFill) return;
  if (_fillMethod == FillMethod::Horizontal || _fillMethod == FillMethod::Vertical) {
    Vector2 p0(r.x, r.y), p1(r.x + r.width, r.y + r.height);
    Vector2 uv0(uv.x, uv.y), uv1(uv.z, uv.w);
    const int axis = _fillMethod == FillMethod::Horizontal ? 0 : 1;
    // Position and UV are cut by the same fraction, so the sprite is cropped, not squeezed. With x
    // from 0 to 200, origin 1 and amount 0.25, the quad starts at 150 and its UV at three quarters
    // of the range. An origin other than 1 keeps the near end.
    if (_fillOrigin == 1) {  // Right / Top: keep the far end
      p0[axis] = p1[axis] - (p1[axis] - p0[axis]) * _fillAmount;
      uv0[axis] = uv1[axis] - (uv1[axis] - uv0[axis]) * _fillAmount;
    } else {
      p1[axis] = p0[axis] + (p1[axis] - p0[axis]) * _fillAmount;
      uv1[axis] = uv0[axis] + (uv1[axis] - uv0[axis]) * _fillAmount;
    }
    AddQuad(mesh, p0, p1, uv0, uv1, Color32::From(_color));
    return;
  }
  GenerateRadial(mesh, r, uv);
}

// A radial fill as a fan about its centre: the rectangle's boundary from the
// start angle to the end angle, passing the corners in between. Angles are
// measured with the rectangle scaled to the same extent on both axes around
// the centre, so half a fill always reaches the diagonal, whatever the
// rectangle's aspect.
void UIImage::GenerateRadial(VertexList& mesh, const Rect& r, Vector4 uv) const {
  if (r.width <= 0 || r.height <= 0) return;
  const float x0 = r.x, y0 = r.y, x1 = r.x + r.width, y1 = r.y + r.height;
  const float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f;
  Vector2 centre;
  float start = 0, span = 0;  // degrees, counter-clockwise positive
  const float dir = _fillClockwise ? -1.0f : 1.0f;
  switch (_fillMethod) {
    // The start ray is the corner's inward diagonal turned back 45 degrees against the sweep, so
    // it lies on an edge. Bottom left, clockwise: 45 + 45 = 90, up the left edge, sweeping down to
    // 0 along the bottom.
    case FillMethod::Radial90: {
      const int o = std::clamp(_fillOrigin, 0, 3);
      const Vector2 corners[4] = {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
      const float diagonal[4] = {45, 315, 225, 135};
      centre = corners[o];
      start = diagonal[o] - dir * 45.0f;
      span = 90.0f;
      break;
    }
    // The same idea with the edge's inward normal: bottom, clockwise, starts at 90 + 90 = 180,
    // pointing left along the edge, and sweeps through 90 to 0.
    case FillMethod::Radial180: {
      const int o = std::clamp(_fillOrigin, 0, 3);
      const Vector2 edges[4] = {{cx, y0}, {x0, cy}, {cx, y1}, {x1, cy}};
      const float normal[4] = {90, 0, 270, 180};
      centre = edges[o];
      start = normal[o] - dir * 90.0f;
      span = 180.0f;
      break;
    }
    default: {
      const int o = std::clamp(_fillOrigin, 0, 3);
      const float origin[4] = {270, 0, 90, 180};
      centre = {cx, cy};
      start = origin[o];
      span = 360.0f;
      break;
    }
  }
  // Normalised space: the centre at the origin, the farther edge of each
  // axis at distance 1.
  const Vector2 extent(std::max(x1 - centre.x, centre.x - x0), std::max(y1 - centre.y, centre.y - y0));
  const float nx0 = (x0 - centre.x) / extent.x, nx1 = (x1 - centre.x) / extent.x;
  const float ny0 = (y0 - centre.y) / extent.y, ny1 = (y1 - centre.y) / extent.y;
  auto toLocal = [&](Vector2 n) { return centre + n * extent; };
  const float sweep = span * _fillAmount;
  // Casts a ray from the centre and stops at the nearest edge it faces: at 30 degrees about the
  // rectangle's middle, t = min(1 / 0.866, 1 / 0.5) = 1.155, which hits (1, 0.577). The 1e-6
  // tolerance matters when the centre lies on an edge: rounding gives a ray along that edge a tiny
  // non-zero sine or cosine, and it would otherwise be cut to length 0.
  auto boundary = [&](float degrees) {
    const float a = glm::radians(degrees);
    const Vector2 d(std::cos(a), std::sin(a));
    float t = std::numeric_limits<float>::max();
    if (d.x > 1e-6f) t = std::min(t, nx1 / d.x);
    if (d.x < -1e-6f) t = std::min(t, nx0 / d.x);
    if (d.y > 1e-6f) t = std::min(t, ny1 / d.y);
    if (d.y < -1e-6f) t = std::min(t, ny0 / d.y);
    return d * std::max(t, 0.0f);
  };
  // Corners strictly inside the sweep, by their angular distance from the start.
  std::array<std::pair<float, Vector2>, 4> passed;
  int count = 0;
  for (Vector2 corner : {Vector2(nx0, ny0), Vector2(nx0, ny1), Vector2(nx1, ny1), Vector2(nx1, ny0)}) {
    // With Radial90 the centre is itself a corner, which has no direction to measure.
    if (glm::length(corner) < 1e-4f) continue;
    // Degrees travelled from the start in the sweep's direction, wrapped to 0..360 below.
    // Radial360 from the bottom, clockwise: the corner (-1, -1) is at -135, and (-135 - 270) * -1
    // = 405 wraps to 45.
    float offset = (glm::degrees(std::atan2(corner.y, corner.x)) - start) * dir;
    offset = std::fmod(offset, 360.0f);
    if (offset < 0) offset += 360.0f;
    // The margin drops corners that coincide with the start or end ray, which would add zero-area
    // triangles.
    if (offset > 1e-3f && offset < sweep - 1e-3f) passed[count++] = {offset, corner};
  }
  // Corners were visited in a fixed order, but the fan needs them in sweep order or its triangles
  // would overlap.
  std::sort(passed.begin(), passed.begin() + count, [](const auto& a, const auto& b) { return a.first < b.first; });

  const Color32 c = Color32::From(_color);
  const int first = mesh.currentVertCount();
  auto add = [&](Vector2 n) {
    const Vector2 p = toLocal(n);
    mesh.AddVert(Vector3(p, 0), c, RectUV(r, uv, p));
  };
  add({0, 0});
  add(boundary(start));
  for (int i = 0; i < count; ++i) add(passed[i].second);
  add(boundary(start + dir * sweep));
  for (int i = first + 1; i + 1 < mesh.currentVertCount(); ++i) mesh.AddTriangle(first, i, i + 1);
}

Vector2 UIImage::LocalToUV(Vector2 p) const {
  const Sprite* s = activeSprite();
  const Vector4 outer = s ? s->outerUV() : Vector4(0, 0, 1, 1);
  if (_type != Type::Sliced || !hasBorder()) return RectUV(DrawingRect(), outer, p);
  // Sliced: piecewise linear per axis, as drawn.
  const Rect r = GetPixelAdjustedRect();
  const Vector4 inner = s->innerUV();
  Vector4 border = s->border() / pixelsPerUnit();
  Vector2 uv;
  for (int axis = 0; axis < 2; ++axis) {
    const float lo = axis == 0 ? r.x : r.y, size = axis == 0 ? r.width : r.height;
    float b0 = border[axis], b1 = border[axis + 2];
    if (size < b0 + b1 && b0 + b1 > 0) {
      const float k = std::max(size, 0.0f) / (b0 + b1);
      b0 *= k;
      b1 *= k;
    }
    const float v = p[axis] - lo;
    const float o0 = outer[axis], i0 = inner[axis], i1 = inner[axis + 2], o1 = outer[axis + 2];
    // With size 100, borders 10 and 20, outer UV 0..1 and inner 0.25..0.5: v = 5 gives 0.125, v =
    // 45 gives 0.375 and v = 90 gives 0.75. An empty middle takes the near inner UV rather than
    // dividing by zero.
    if (v < b0)
      uv[axis] = b0 > 0 ? o0 + (i0 - o0) * (v / b0) : i0;
    else if (v > size - b1)
      uv[axis] = b1 > 0 ? i1 + (o1 - i1) * ((v - (size - b1)) / b1) : i1;
    else
      uv[axis] = size - b0 - b1 > 0 ? i0 + (i1 - i0) * ((v - b0) / (size - b0 - b1)) : i0;
  }
  return uv;
}

bool UIImage::IsRaycastLocationValid(Vector2 screenPoint, const Camera* eventCamera) const {
  if (alphaHitTestMinimumThreshold <= 0) return true;
  if (alphaHitTestMinimumThreshold > 1) return false;
  const Sprite* s = activeSprite();
  const RectTransform* rt = rectTransform();
  if (!s || !rt) return true;
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*rt, screenPoint, eventCamera, local)) return false;
  const Vector2 uv = LocalToUV(local);
  const Texture2D& texture = *s->texture();
  // A UV of exactly 1 on a texture 64 pixels wide gives index 64, so it is clamped to 63.
  const int x = std::clamp(static_cast<int>(uv.x * texture.width()), 0, texture.width() - 1);
  const int y = std::clamp(static_cast<int>(uv.y * texture.height()), 0, texture.height() - 1);
  return texture.GetPixel(x, y).a >= alphaHitTestMinimumThreshold;
}

}  // namespace engine
