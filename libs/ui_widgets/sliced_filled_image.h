#pragma once
// SlicedFilledImage: a nine-slice image that is also filled: the bar of
// GenericProgressBar. Its corners keep their size whatever the fill, so a
// rounded bar stays rounded at 10 %.
//
// Drawing, in the rectangle snapped to whole pixels:
//   - fillAmount below 0.001: nothing;
//   - otherwise the sprite in nine slices: corners of the sprite's border
//     / pixelsPerUnit (shrunk in proportion when the rectangle is too small
//     for two of them), edges stretched along one axis, the centre along
//     both (left out without fillCenter); only the part from the start side
//     (left for Right, right for Left, bottom for Up, top for Down) up to
//     fillAmount of the extent is drawn, slices and their texture
//     coordinates cut in the same proportion;
//   - a sprite without borders is one quad cut the same way; without a
//     sprite, a tinted rectangle cut the same way.
// pixelsPerUnit = sprite pixels per unit x pixelsPerUnitMultiplier /
// the root canvas's referencePixelsPerUnit.
// Layout: the preferred size is the sprite's borders (left + right, bottom
// + top) / pixelsPerUnit, 0 without a sprite. Raycasts: every point with
// alphaHitTestMinimumThreshold <= 0, none above 1, otherwise where the
// sprite's alpha reaches it. Setting a property to a new value marks the
// graphic for rebuilding.

#include "platform/core/ref.h"
#include "platform/ui/maskable_graphic.h"
#include "platform/ui/raycast_filter.h"
#include "platform/ui/sprite.h"

namespace Quorvel::UI::Widgets {

class SlicedFilledImage : public engine::MaskableGraphic, public engine::ICanvasRaycastFilter {
 public:
  enum class FillDirection { Right = 0, Left = 1, Up = 2, Down = 3 };

  SlicedFilledImage() = default;
  SlicedFilledImage(const SlicedFilledImage& other);

  engine::Ref<engine::Sprite> m_Sprite;
  FillDirection m_FillDirection = FillDirection::Right;
  float m_FillAmount = 1.0f;  // 0..1, default 1
  bool m_FillCenter = true;   // default true
  float m_PixelsPerUnitMultiplier = 1.0f;  // at least 0.01, default 1
  float alphaHitTestMinimumThreshold = 0.0f;

  engine::Sprite* sprite() const { return m_Sprite.Get(); }
  void SetSprite(engine::Sprite* sprite);
  engine::Sprite* overrideSprite() const { return _overrideSprite.Get(); }
  void SetOverrideSprite(engine::Sprite* sprite);
  engine::Sprite* activeSprite() const;
  FillDirection fillDirection() const { return m_FillDirection; }
  void SetFillDirection(FillDirection direction);
  float fillAmount() const { return m_FillAmount; }
  void SetFillAmount(float amount);  // clamped to 0..1
  bool fillCenter() const { return m_FillCenter; }
  void SetFillCenter(bool value);
  float pixelsPerUnitMultiplier() const { return m_PixelsPerUnitMultiplier; }
  void SetPixelsPerUnitMultiplier(float value);
  float pixelsPerUnit() const;
  bool hasBorder() const;
  engine::Vector2 preferredSize() const;

  std::shared_ptr<engine::Texture> mainTexture() const override;
  void SetNativeSize() override;
  bool IsRaycastLocationValid(engine::Vector2 screenPoint, const engine::Camera* eventCamera) const override;

 protected:
  void OnPopulateMesh(engine::VertexList& mesh) override;

 private:
  // Slice edges along one axis (positions and texture coordinates).
  struct Axis {
    float pos[4];
    float uv[4];
  };
  void Slices(const engine::Rect& r, Axis& x, Axis& y) const;

  engine::Ref<engine::Sprite> _overrideSprite;
};

}  // namespace Quorvel::UI::Widgets
