/*
 * Draws a moving shine by swapping the graphic's material and packing the effect's parameters into
 * each vertex's second texture channel. The setters clamp their values and mark the vertices
 * dirty, and ModifyMesh then writes them into the mesh. OnEnable and OnDisable pair up to apply
 * the effect material and put the earlier one back, while Play and Update animate the location
 * over time.
 */
#include "libs/ui_widgets/shiny_effect.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/time.h"
#include "platform/reflect/type_builder.h"
#include "platform/ui/graphic.h"

using namespace engine;

namespace Quorvel::UI::Widgets {
namespace {

// Packs three 0..1 values into one float as 12, 6 and 6 bits. The largest result is 4095 + 4096 x
// 63 + 262144 x 63 = 16777215, which a float still holds exactly; wider fields would lose low
// bits. For example, (0.5, 1, 0) gives 2048 + 258048 = 260096.
float Pack(float wide, float a, float b) {
  const float w = std::round(std::clamp(wide, 0.0f, 1.0f) * 4095.0f);
  const float qa = std::round(std::clamp(a, 0.0f, 1.0f) * 63.0f);
  const float qb = std::round(std::clamp(b, 0.0f, 1.0f) * 63.0f);
  return w + 4096.0f * qa + 262144.0f * qb;
}

}  // namespace

ShinyEffect::ShinyEffect(const ShinyEffect& other)
    : MeshEffect(other),
      m_Location(other.m_Location),
      m_Width(other.m_Width),
      m_Softness(other.m_Softness),
      m_Brightness(other.m_Brightness),
      m_Rotation(other.m_Rotation),
      m_Highlight(other.m_Highlight),
      m_EffectMaterial(other.m_EffectMaterial) {}

void ShinyEffect::Changed(float& field, float value) {
  // An unchanged value leaves the mesh alone, so setting the same location every frame causes no
  // rebuild.
  if (field == value) return;
  field = value;
  SetVerticesDirty();
}

void ShinyEffect::SetLocation(float v) { Changed(m_Location, std::clamp(v, 0.0f, 1.0f)); }
void ShinyEffect::SetWidth(float v) { Changed(m_Width, std::clamp(v, 0.0f, 1.0f)); }
// The lower limit keeps the packed softness above zero: 0.01 x 63 = 0.63 rounds to 1.
void ShinyEffect::SetSoftness(float v) { Changed(m_Softness, std::clamp(v, 0.01f, 1.0f)); }
void ShinyEffect::SetBrightness(float v) { Changed(m_Brightness, std::clamp(v, 0.0f, 1.0f)); }
void ShinyEffect::SetHighlight(float v) { Changed(m_Highlight, std::clamp(v, 0.0f, 1.0f)); }
void ShinyEffect::SetRotation(float v) {
  if (std::abs(v - m_Rotation) < 1e-5f) return;
  m_Rotation = v;
  SetVerticesDirty();
}

const std::shared_ptr<Material>& ShinyEffect::effectMaterial() const {
  if (m_EffectMaterial) return m_EffectMaterial;
  static const std::shared_ptr<Material> shared = [] {
    RegisterShinyShader();
    std::shared_ptr<Material> m = Material::Create(kShaderName);
    if (m) m->name = "Shiny Material";
    return m;
  }();
  return shared;
}

void ShinyEffect::SetEffectMaterial(std::shared_ptr<Material> material) {
  m_EffectMaterial = std::move(material);
  // Goes through effectMaterial() so that passing null switches the graphic to the shared
  // material.
  if (_materialApplied)
    if (Graphic* g = graphic()) g->SetMaterial(effectMaterial());
}

void ShinyEffect::OnEnable() {
  // The flag stops a second enable from saving the effect's own material as the one to restore.
  if (Graphic* g = graphic(); g && !_materialApplied) {
    // The default is stored as null, so restoring it clears the override instead of pinning the
    // default as a set material.
    _graphicMaterial = g->material() == g->defaultMaterial() ? nullptr : g->material();
    if (const std::shared_ptr<Material>& m = effectMaterial()) {
      g->SetMaterial(m);
      _materialApplied = true;
    }
  }
  MeshEffect::OnEnable();
}

void ShinyEffect::OnDisable() {
  if (Graphic* g = graphic(); g && _materialApplied) g->SetMaterial(_graphicMaterial);
  _materialApplied = false;
  _graphicMaterial.reset();
  MeshEffect::OnDisable();
}

void ShinyEffect::Play(float duration, UpdateMode updateMode) {
  _playing = true;
  _playTime = 0;
  _playDuration = duration;
  _updateMode = updateMode;
  SetLocation(0);
}

void ShinyEffect::Update() {
  if (!_playing) return;
  _playTime += _updateMode == UpdateMode::Unscaled ? Time::unscaledDeltaTime() : Time::deltaTime();
  // A duration of 0 or less finishes on the first update. Otherwise t may pass 1, and SetLocation
  // clamps it, leaving the shine at 1.
  const float t = _playDuration > 0 ? _playTime / _playDuration : 1.0f;
  SetLocation(t);
  if (t >= 1) _playing = false;
}

void ShinyEffect::ModifyMesh(VertexList& mesh) {
  const Graphic* g = graphic();
  if (!g) return;
  const Rect r = g->GetPixelAdjustedRect();
  const float radians = m_Rotation * 0.017453292519943295f;
  const Vector2 dir(std::cos(radians), std::sin(radians));
  float lo = std::numeric_limits<float>::max(), hi = std::numeric_limits<float>::lowest();
  // Which corners are outermost along the direction depends on the angle, so all four are
  // projected.
  for (Vector2 corner : {Vector2(r.x, r.y), Vector2(r.x + r.width, r.y), Vector2(r.x, r.y + r.height),
                         Vector2(r.x + r.width, r.y + r.height)}) {
    const float d = corner.x * dir.x + corner.y * dir.y;
    lo = std::min(lo, d);
    hi = std::max(hi, d);
  }
  // An empty rectangle would give a zero span; 1 avoids the division by zero.
  const float span = hi - lo > 0 ? hi - lo : 1.0f;
  const float band = Pack(m_Location, m_Width, m_Softness);
  for (UIVertex& v : mesh.vertices()) {
    // With rotation 0 and a rectangle from x = -50 to 50, a vertex at x = 0 gets (0 + 50) / 100 =
    // 0.5.
    const float place = (v.position.x * dir.x + v.position.y * dir.y - lo) / span;
    v.uv1 = {Pack(place, m_Brightness, m_Highlight), band};
  }
}

QUORVEL_TYPE(ShinyEffect, "Quorvel.UI.Widgets.ShinyEffect") {
  type.Base<MeshEffect>();
  QUORVEL_FIELDS(type, m_Location, m_Width, m_Softness, m_Brightness, m_Rotation, m_Highlight);
  // Older data name the brightness m_Alpha.
  type.Property("m_Alpha", &ShinyEffect::alpha, &ShinyEffect::SetAlpha);
  // Play is overloaded; the cast selects the version without parameters.
  type.Method("Play", static_cast<void (ShinyEffect::*)()>(&ShinyEffect::Play));
  type.UnitOf("m_Location", "0..1");
  type.UnitOf("m_Width", "0..1");
  type.UnitOf("m_Softness", "0..1");
  type.UnitOf("m_Brightness", "0..1");
  type.UnitOf("m_Rotation", "deg");
  type.UnitOf("m_Highlight", "0..1");
  type.UnitOf("m_Alpha", "0..1");
}

}  // namespace Quorvel::UI::Widgets
