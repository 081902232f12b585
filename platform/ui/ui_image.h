#pragma once
// UIImage: the UI image. Draws a sprite (or a plain colour without one) in its rectangle.
//
//   Simple  the sprite stretched over the rectangle (or fitted inside it,
//           keeping its aspect, with preserveAspect)
//   Sliced  nine-slice: the sprite's borders keep their size (border pixels
//           / pixelsPerUnit), the edges stretch along one axis, the centre
//           along both (left out without fillCenter); borders shrink in
//           proportion when the rectangle is smaller than both together
//   Filled  only fillAmount (0..1) of the sprite shows, cut horizontally,
//           vertically or radially about fillOrigin (Radial90: a corner,
//           Radial180: an edge's middle, Radial360: the centre); below
//           0.001 nothing is drawn
// pixelsPerUnit = sprite pixels per unit / canvas reference pixels per unit
// x pixelsPerUnitMultiplier: the native size of a sprite is its pixel size
// divided by it.

#include "platform/core/ref.h"
#include "platform/ui/maskable_graphic.h"
#include "platform/ui/raycast_filter.h"
#include "platform/ui/sprite.h"

namespace engine {

class UIImage : public MaskableGraphic, public ICanvasRaycastFilter {
 public:
  enum class Type { Simple, Sliced, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
  // fillOrigin values by method.
  enum class OriginHorizontal { Left, Right };
  enum class OriginVertical { Bottom, Top };
  enum class Origin90 { BottomLeft, TopLeft, TopRight, BottomRight };
  enum class Origin180 { Bottom, Left, Top, Right };
  enum class Origin360 { Bottom, Right, Top, Left };

  UIImage() = default;
  UIImage(const UIImage& other);

  Sprite* sprite() const { return _sprite.Get(); }
  void SetSprite(Sprite* sprite);
  // Shown instead of sprite() while set (transitions swap sprites here).
  Sprite* overrideSprite() const { return _overrideSprite.Get(); }
  void SetOverrideSprite(Sprite* sprite);
  Sprite* activeSprite() const;

  Type type() const { return _type; }
  void SetType(Type type);
  bool preserveAspect() const { return _preserveAspect; }
  void SetPreserveAspect(bool value);
  bool fillCenter() const { return _fillCenter; }
  void SetFillCenter(bool value);
  FillMethod fillMethod() const { return _fillMethod; }
  void SetFillMethod(FillMethod method);
  // One of the Origin enums of the fill method, as int.
  int fillOrigin() const { return _fillOrigin; }
  void SetFillOrigin(int origin);
  float fillAmount() const { return _fillAmount; }
  void SetFillAmount(float amount);  // clamped to 0..1
  bool fillClockwise() const { return _fillClockwise; }
  void SetFillClockwise(bool value);
  float pixelsPerUnitMultiplier() const { return _pixelsPerUnitMultiplier; }
  void SetPixelsPerUnitMultiplier(float value);  // at least 0.01

  // Pointer hits need the sprite's alpha at the point to reach this value:
  // 0 (default) accepts every point of the rectangle, above 1 none.
  float alphaHitTestMinimumThreshold = 0.0f;

  float pixelsPerUnit() const;
  bool hasBorder() const;
  std::shared_ptr<Texture> mainTexture() const override;
  // Sizes the rectangle to the sprite's pixel size / pixelsPerUnit (and
  // collapses the anchors to anchorMin).
  void SetNativeSize() override;
  bool IsRaycastLocationValid(Vector2 screenPoint, const Camera* eventCamera) const override;

 protected:
  void OnPopulateMesh(VertexList& mesh) override;

 private:
  Rect DrawingRect() const;
  void GenerateSimple(VertexList& mesh, const Rect& r, Vector4 uv) const;
  void GenerateSliced(VertexList& mesh, const Rect& r) const;
  void GenerateFilled(VertexList& mesh, const Rect& r, Vector4 uv) const;
  void GenerateRadial(VertexList& mesh, const Rect& r, Vector4 uv) const;
  // Texture coordinates of a local point of the rectangle, as drawn.
  Vector2 LocalToUV(Vector2 local) const;

  Ref<Sprite> _sprite;
  Ref<Sprite> _overrideSprite;
  Type _type = Type::Simple;
  bool _preserveAspect = false;
  bool _fillCenter = true;
  FillMethod _fillMethod = FillMethod::Radial360;
  int _fillOrigin = 0;
  float _fillAmount = 1.0f;
  bool _fillClockwise = true;
  float _pixelsPerUnitMultiplier = 1.0f;
};

}  // namespace engine
