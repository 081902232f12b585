#pragma once
// RectTransform: the transform of a UI element. Besides its pose it has a
// rectangle placed relative to the rectangle of its parent:
//
//   anchorMin, anchorMax  corners of the anchor box, as fractions of the
//                         parent's rectangle (0,0 bottom-left, 1,1 top-right)
//   pivot                 the point of the own rectangle the element is
//                         placed, rotated and scaled about (fractions of it)
//   anchoredPosition      the pivot's offset from the anchor reference point
//                         (the anchor box's point at `pivot`), canvas units
//   sizeDelta             the size beyond the anchor box's: size = parent
//                         size x (anchorMax - anchorMin) + sizeDelta
//
// The rectangle is kept in local space with its origin at the pivot. The
// local position's x and y are driven by the layout: they follow the
// parent's rectangle and the values above; setting the local position (or
// moving the element with a tween) changes anchoredPosition instead. Layout
// is computed when one of these values, the parent or the parent's
// rectangle changes, never per frame. A parent that is not a RectTransform
// counts as a zero-size rectangle at its origin.
//
// Adding a RectTransform to an object (AddComponent<RectTransform>())
// replaces its Transform and keeps its pose: anchoredPosition is derived
// from the kept position. A copy (Instantiate) keeps anchoredPosition and
// sizeDelta and places itself in its new parent.

#include <cstdint>

#include "platform/core/application.h"
#include "platform/core/transform.h"

namespace engine {

class RectTransform : public Transform {
 public:
  enum class Axis { Horizontal, Vertical };
  enum class Edge { Left, Right, Top, Bottom };

  RectTransform() = default;
  RectTransform(const RectTransform& other);

  Vector2 anchorMin() const { return _anchorMin; }
  Vector2 anchorMax() const { return _anchorMax; }
  Vector2 pivot() const { return _pivot; }
  Vector2 anchoredPosition() const;
  Vector3 anchoredPosition3D() const;
  Vector2 sizeDelta() const { return _sizeDelta; }
  void SetAnchorMin(Vector2 v);
  void SetAnchorMax(Vector2 v);
  // Both anchor corners with one layout pass.
  void SetAnchors(Vector2 min, Vector2 max);
  void SetPivot(Vector2 v);
  void SetAnchoredPosition(Vector2 v);
  void SetAnchoredPosition3D(Vector3 v);  // z is the local position's z
  void SetSizeDelta(Vector2 v);

  // Offsets of the rectangle's lower-left and upper-right corners from the
  // anchor box's corners, canvas units.
  Vector2 offsetMin() const;
  Vector2 offsetMax() const;
  void SetOffsetMin(Vector2 v);
  void SetOffsetMax(Vector2 v);

  // The rectangle in local space (origin at the pivot).
  Rect rect() const;
  // Corners in the order bottom-left, top-left, top-right, bottom-right.
  void GetLocalCorners(Vector3 (&corners)[4]) const;
  void GetWorldCorners(Vector3 (&corners)[4]) const;

  // Makes the size along `axis` equal `size`, keeping the anchors.
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  // Anchors the element to one parent edge at `inset` from it, `size` long.
  void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

  // Increases whenever the layout or the pose of any RectTransform
  // changes; the canvases compare it to skip work.
  static std::uint64_t changeStamp() { return s_changeStamp; }

 protected:
  void OnTransformChanged() override;

 private:
  void EnsureInit() const;
  // Recomputes the rectangle and the driven local position, and the
  // children's when the rectangle changed.
  void UpdateLayout();
  Rect ParentRect() const;
  void Compute(const Rect& parentRect, Rect& rect, Vector2& anchorRef) const;
  void ApplyPosition();
  void RelayoutChildren();

  Vector2 _anchorMin{0.5f, 0.5f};
  Vector2 _anchorMax{0.5f, 0.5f};
  Vector2 _pivot{0.5f, 0.5f};
  Vector2 _sizeDelta{100.0f, 100.0f};  // canvas units
  mutable Vector2 _anchoredPosition{0.0f, 0.0f};
  // Layout state, valid once initialised.
  mutable Rect _rect{-50, -50, 100, 100};
  mutable Vector2 _anchorRef{0, 0};
  mutable Vector3 _drivenLocal{0};  // local position the layout last set or saw
  mutable const Transform* _layoutParent = nullptr;
  mutable bool _initialized = false;
  bool _applyOnInit = false;  // a copy: keep anchoredPosition, move to it

  static inline std::uint64_t s_changeStamp = 1;
};

}  // namespace engine
