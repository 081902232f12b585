/*
 * Builds the mesh, material and tint of a UI element. Setters only raise dirty flags; a later
 * rebuild refills the mesh from the rectangle, lets the object's mesh effects change it, and
 * stores the material and texture to draw with. The tint is kept out of the mesh, so a cross-fade
 * raises no flag. Raycasts do not look at the mesh: they ask the filters on the object and its
 * ancestors.
 */
#include "platform/ui/graphic.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/tween/value_tweens.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/canvas_system.h"
#include "platform/ui/component_cast.h"
#include "platform/ui/material_modifier.h"
#include "platform/ui/mesh_effect.h"
#include "platform/ui/raycast_filter.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/sprite.h"
#include "platform/ui/ui_shaders.h"

namespace engine {

namespace {
std::size_t g_alive = 0;  // Graphic objects alive
}  // namespace

Graphic::Graphic() {
  RegisterSpriteLoader();
  ++g_alive;
}

// Only settings are copied. Mesh, tint, tween and dirty flags start at their header defaults, so a
// copy builds its own mesh at its first rebuild.
Graphic::Graphic(const Graphic& other)
    : Component(other), raycastTarget(other.raycastTarget), _color(other._color), _material(other._material) {
  ++g_alive;
}

Graphic::~Graphic() { --g_alive; }

std::size_t Graphic::aliveCount() { return g_alive; }

void Graphic::Awake() {
  if (!dynamic_cast<RectTransform*>(&transform())) gameObject().AddComponent<RectTransform>();
  Prepare();
}

void Graphic::Prepare() {
  // Room for one quad, the mesh of most graphics, made when the object is
  // created (or prepared, while still hidden) rather than in the frame it is
  // first drawn: a pooled copy shown for the first time builds its mesh
  // without allocating.
  ReserveQuads(1);
}

void Graphic::ReserveQuads(std::size_t quads) {
  _mesh.Reserve(static_cast<int>(4 * quads), static_cast<int>(6 * quads));
}

void Graphic::OnEnable() {
  World::Current().GetService<CanvasSystem>();
  SetAllDirty();
}

void Graphic::OnDisable() { _depth = -1; }

void Graphic::SetColor(Color color) {
  if (color == _color) return;
  _color = color;
  SetVerticesDirty();
}

const std::shared_ptr<Material>& Graphic::material() const { return _material ? _material : defaultMaterial(); }

// Pointers are compared, so editing the current material in place marks nothing dirty.
void Graphic::SetMaterial(std::shared_ptr<Material> material) {
  if (material == _material) return;
  _material = std::move(material);
  SetMaterialDirty();
}

const std::shared_ptr<Material>& Graphic::defaultMaterial() const { return DefaultUIMaterial(); }

// Starts from the unmodified material each time, so rebuilds do not stack changes. Each active
// modifier receives the previous one's result, in component order.
std::shared_ptr<Material> Graphic::materialForRendering() {
  std::shared_ptr<Material> m = material();
  for (const auto& c : gameObject().components()) {
    auto* modifier = ui_detail::As<IMaterialModifier>(c.get());
    if (!modifier || !c->isActiveAndEnabled()) continue;
    m = modifier->GetModifiedMaterial(m);
  }
  return m;
}

std::shared_ptr<Texture> Graphic::mainTexture() const { return Texture2D::whiteTexture(); }

RectTransform* Graphic::rectTransform() const { return ui_detail::As<RectTransform>(&transform()); }

Canvas* Graphic::canvas() const {
  for (const GameObject* o = &gameObject(); o; o = o->parent())
    for (const auto& c : o->components())
      if (auto* canvas = ui_detail::As<Canvas>(c.get()); canvas && canvas->isActiveAndEnabled()) return canvas;
  return nullptr;
}

// The stored canvas is used only during an update; at other times the hierarchy may have changed
// since the last walk, so the search is done afresh.
Canvas* Graphic::drawingCanvas() const {
  if (_inUpdate) {
    if (Canvas* c = _drawingCanvas.Get()) return c;
  }
  return canvas();
}

void Graphic::SetAllDirty() {
  _layoutDirty = true;
  _verticesDirty = true;
  _materialDirty = true;
}
void Graphic::SetLayoutDirty() { _layoutDirty = true; }
void Graphic::SetVerticesDirty() { _verticesDirty = true; }
void Graphic::SetMaterialDirty() { _materialDirty = true; }

// Each flag is cleared before its work, so one raised again during that work lasts until a later
// check. Geometry goes first, so a material change it triggers is picked up in the same call.
void Graphic::Rebuild(CanvasUpdate update) {
  if (update != CanvasUpdate::PreRender) return;
  _layoutDirty = false;
  if (_verticesDirty) {
    _verticesDirty = false;
    UpdateGeometry();
  }
  if (_materialDirty) {
    _materialDirty = false;
    UpdateMaterial();
  }
}

// Without a RectTransform, or with a negative size, no content is added, but effects still run and
// the version still rises, so a reader comparing versions notices the emptied mesh.
void Graphic::UpdateGeometry() {
  _mesh.Clear();
  const RectTransform* rt = rectTransform();
  _builtRect = rt ? rt->rect() : Rect{0, 0, -1, -1};
  if (rt && _builtRect.width >= 0 && _builtRect.height >= 0) OnPopulateMesh(_mesh);
  for (const auto& c : gameObject().components()) {
    auto* effect = ui_detail::As<MeshEffect>(c.get());
    if (effect && effect->isActiveAndEnabled()) effect->ModifyMesh(_mesh);
  }
  ++_meshVersion;
}

void Graphic::UpdateMaterial() {
  _renderMaterial = materialForRendering();
  _renderTexture = mainTexture();
}

// Corners run clockwise from the bottom left: a rectangle at (-50, -20) of 100 x 40 gives (-50,
// -20), (-50, 20), (50, 20), (50, -20).
void Graphic::OnPopulateMesh(VertexList& mesh) {
  const Rect r = GetPixelAdjustedRect();
  const Color32 c = Color32::From(_color);
  mesh.AddQuad({{r.x, r.y, 0}, c, {0, 0}, {0, 0}}, {{r.x, r.y + r.height, 0}, c, {0, 1}, {0, 0}},
               {{r.x + r.width, r.y + r.height, 0}, c, {1, 1}, {0, 0}}, {{r.x + r.width, r.y, 0}, c, {1, 0}, {0, 0}});
}

bool Graphic::Raycast(Vector2 screenPoint, const Camera* eventCamera) const {
  if (!isActiveAndEnabled()) return false;
  bool ignoreGroups = false;  // set once a group with ignoreParentGroups has been seen
  for (const GameObject* o = &gameObject(); o; o = o->parent()) {
    // ignoreParentGroups takes effect from the next ancestor up, so other groups on the same
    // object still count. Filters that are not groups are tested all the way up regardless.
    bool ignoreAbove = ignoreGroups;
    for (const auto& c : o->components()) {
      auto* filter = ui_detail::As<const ICanvasRaycastFilter>(c.get());
      if (!filter || !c->isActiveAndEnabled()) continue;
      if (auto* group = ui_detail::As<const CanvasGroup>(c.get())) {
        if (ignoreGroups) continue;
        ignoreAbove |= group->ignoreParentGroups();
      }
      if (!filter->IsRaycastLocationValid(screenPoint, eventCamera)) return false;
    }
    ignoreGroups = ignoreAbove;
  }
  return true;
}

void Graphic::SetTintColor(Color tint) { _tint = tint; }

void Graphic::CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB) {
  // Stopped before the early returns below, so the old fade cannot write over a tint that is
  // applied at once or already right.
  _tintTween.Kill();
  Color to = target;
  if (!useRGB) to.r = _tint.r, to.g = _tint.g, to.b = _tint.b;
  if (!useAlpha) to.a = _tint.a;
  if (duration <= 0 || !World::Exists()) {
    _tint = to;
    return;
  }
  if (to == _tint) return;
  _tintTween = tween::To(
                   *this, [this] { return _tint; }, [this](Color c) { _tint = c; }, to, duration)
                   .SetEase(Ease::Linear)
                   .SetTimeMode(ignoreTimeScale ? TimeMode::Unscaled : TimeMode::Scaled);
}

void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
  // The white is a filler that useRGB = false replaces with the current tint: (0.5, 0.5, 0.5, 1)
  // faded to 0 targets (0.5, 0.5, 0.5, 0).
  CrossFadeColor(Color{1, 1, 1, alpha}, duration, ignoreTimeScale, true, false);
}

Rect Graphic::GetPixelAdjustedRect() const {
  const RectTransform* rt = rectTransform();
  if (!rt) return {};
  Rect r = rt->rect();
  const Canvas* c = drawingCanvas();
  if (!c || !c->rootCanvas()->pixelPerfect || !c->drawsAsOverlay()) return r;
  // Snap the corners in screen pixels (overlay world space) and map back.
  const Matrix4& m = rt->localToWorldMatrix();
  const Matrix4 inv = glm::inverse(m);
  auto snap = [&](Vector2 p) {
    Vector4 w = m * Vector4(p, 0, 1);
    w.x = std::round(w.x);
    w.y = std::round(w.y);
    return Vector2(inv * w);
  };
  // Opposite corners are rounded separately, so the size can change too: edges at 10.4 and 50.6
  // become 10 and 51, a width of 41 instead of 40.2.
  const Vector2 a = snap({r.x, r.y}), b = snap({r.x + r.width, r.y + r.height});
  return Rect{a.x, a.y, b.x - a.x, b.y - a.y};
}

}  // namespace engine
