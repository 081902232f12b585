#pragma once
// UIOutline: a black outline around a UI graphic (text or image), drawn as
// four copies of its mesh offset by (x, y), (x, -y), (-x, y), (-x, -y)
// (x, y = effectDistance, canvas units) under the graphic itself.
//
// ModifyMesh: the graphic's n triangle vertices become 5n: four black
// copies first, the graphic's own vertices last (on top). Each pass
// (ApplyShadowZeroAlloc) runs over the vertices the previous pass appended:
// it appends an unchanged copy of each and turns the vertex in place into
// the shadow (moved by the offset, black, alpha = the vertex's alpha with
// useGraphicAlpha, else opaque). The list comes from ListPool, so the
// rebuild allocates nothing once the pool's list has grown.
//
// effectDistance is clamped to -kMaxEffectDistance..kMaxEffectDistance per
// component; a value within a squared distance of 1e-10 of the current one
// is ignored. Real changes rebuild the graphic's vertices.

#include <vector>

#include "platform/core/math.h"
#include "platform/ui/mesh_effect.h"

namespace Quorvel::UI::Widgets {

class UIOutline : public engine::MeshEffect {
 public:
  static constexpr float kMaxEffectDistance = 600.0f;

  UIOutline() = default;
  UIOutline(const UIOutline& other)
      : MeshEffect(other), m_EffectDistance(other.m_EffectDistance), m_UseGraphicAlpha(other.m_UseGraphicAlpha) {}

  engine::Vector2 m_EffectDistance{1.0f, -1.0f};  // canvas units, default (1, -1)
  bool m_UseGraphicAlpha = true;                  // default true: the outline fades with the graphic

  engine::Vector2 effectDistance() const { return m_EffectDistance; }
  void SetEffectDistance(engine::Vector2 value);
  bool useGraphicAlpha() const { return m_UseGraphicAlpha; }
  void SetUseGraphicAlpha(bool value);

  void ModifyMesh(engine::VertexList& mesh) override;

 protected:
  void ApplyShadowZeroAlloc(std::vector<engine::UIVertex>& verts, engine::Color32 color, int start, int end, float x,
                            float y) const;
};

}  // namespace Quorvel::UI::Widgets
