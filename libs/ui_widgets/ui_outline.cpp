/*
 * Builds a black outline by drawing a graphic's mesh several times with small offsets. The two
 * setters only store a value and mark the vertices dirty. ModifyMesh does the work on a pooled
 * vertex list, calling ApplyShadowZeroAlloc once per corner and writing the result back.
 */
#include "libs/ui_widgets/ui_outline.h"

#include <algorithm>

#include "libs/ui_widgets/object_pool.h"
#include "platform/reflect/type_builder.h"

using namespace engine;

namespace Quorvel::UI::Widgets {

void UIOutline::SetEffectDistance(Vector2 value) {
  // Clamping comes before the comparison, so setting x to 700 twice stores 600 and the second call
  // marks nothing dirty.
  value.x = std::clamp(value.x, -kMaxEffectDistance, kMaxEffectDistance);
  value.y = std::clamp(value.y, -kMaxEffectDistance, kMaxEffectDistance);
  const Vector2 d = value - m_EffectDistance;
  if (d.x * d.x + d.y * d.y < 1e-10f) return;
  m_EffectDistance = value;
  SetVerticesDirty();
}

void UIOutline::SetUseGraphicAlpha(bool value) {
  if (m_UseGraphicAlpha == value) return;
  m_UseGraphicAlpha = value;
  SetVerticesDirty();
}

void UIOutline::ApplyShadowZeroAlloc(std::vector<UIVertex>& verts, Color32 color, int start, int end, float x,
                                     float y) const {
  for (int i = start; i < end; ++i) {
    verts.push_back(verts[i]);
    UIVertex& v = verts[i];
    v.position.x += x;
    v.position.y += y;
    Color32 c = color;
    // Reads the vertex's own alpha before the colour is overwritten: 255 * 128 / 255 gives 128.
    c.a = m_UseGraphicAlpha ? static_cast<std::uint8_t>(color.a * v.color.a / 255) : color.a;
    v.color = c;
  }
}

void UIOutline::ModifyMesh(VertexList& mesh) {
  if (!isActiveAndEnabled()) return;
  std::vector<UIVertex>& verts = ListPool<UIVertex>::Get();
  mesh.GetUIVertexStream(verts);
  const int n = static_cast<int>(verts.size());
  verts.reserve(static_cast<std::size_t>(n) * 5);
  const Color32 black{0, 0, 0, 255};
  const float x = m_EffectDistance.x, y = m_EffectDistance.y;
  int start = 0;
  for (Vector2 offset : {Vector2(x, y), Vector2(x, -y), Vector2(-x, y), Vector2(-x, -y)}) {
    const int end = static_cast<int>(verts.size());
    ApplyShadowZeroAlloc(verts, black, start, end, offset.x, offset.y);
    // The next pass must start at the fresh copies, or finished shadows would move again. With n =
    // 3 the passes cover 0-2, 3-5, 6-8 and 9-11, leaving the graphic at 12-14.
    start = end;
  }
  mesh.Clear();
  mesh.AddUIVertexTriangleStream(verts);
  ListPool<UIVertex>::Release(verts);
}

QUORVEL_TYPE(UIOutline, "Quorvel.UI.Widgets.UIOutline") {
  type.Base<MeshEffect>();
  QUORVEL_FIELDS(type, m_EffectDistance, m_UseGraphicAlpha);
  type.UnitOf("m_EffectDistance", "px");
}

}  // namespace Quorvel::UI::Widgets
