/*
 * Derives an element's rectangle and local position from its parent's rectangle, and keeps
 * anchoredPosition in step when the position is set directly. Layout starts lazily in EnsureInit,
 * which the setters call before they change a value. Changes that can affect the size go through
 * UpdateLayout, which descends into the children while rectangles change. Moves come back through
 * OnTransformChanged, where _drivenLocal tells the layout's own writes from outside ones.
 */
#include "platform/ui/rect_transform.h"

#include "platform/core/game_object.h"
#include "platform/ui/component_cast.h"

namespace engine {

// anchoredPosition() initialises the source first, so a value still to be derived from its pose is
// copied, not the default. The copy itself stays uninitialised and is laid out under its own
// parent on first access.
RectTransform::RectTransform(const RectTransform& other)
    : Transform(other),
      _anchorMin(other._anchorMin),
      _anchorMax(other._anchorMax),
      _pivot(other._pivot),
      _sizeDelta(other._sizeDelta),
      _anchoredPosition(other.anchoredPosition()),
      _rect(other._rect),
      _applyOnInit(true) {}

void RectTransform::EnsureInit() const {
  if (_initialized) return;
  // Set before the work, because ApplyPosition can lead back into OnTransformChanged, which
  // ignores uninitialised elements. ParentRect() below initialises the RectTransforms above in
  // turn.
  _initialized = true;
  _layoutParent = parent();
  Compute(ParentRect(), _rect, _anchorRef);
  if (_applyOnInit) {
    const_cast<RectTransform*>(this)->ApplyPosition();
  } else {
    const Vector3 local = localPosition();
    _anchoredPosition = Vector2(local) - _anchorRef;
    _drivenLocal = local;
  }
}

Rect RectTransform::ParentRect() const {
  const auto* p = (parent() ? ui_detail::As<const RectTransform>(parent()) : nullptr);
  return p ? p->rect() : Rect{};
}

// With parent rectangle (-100, -50, 200, 100), anchors (0, 0) to (0.5, 1), a centred pivot and
// sizeDelta (-20, 0), the size is 80 x 100, the rectangle (-40, -50, 80, 100) and the reference
// point (-50, 0).
void RectTransform::Compute(const Rect& pr, Rect& rect, Vector2& anchorRef) const {
  const Vector2 parentSize(pr.width, pr.height);
  const Vector2 size = parentSize * (_anchorMax - _anchorMin) + _sizeDelta;
  rect = Rect{-_pivot.x * size.x, -_pivot.y * size.y, size.x, size.y};
  anchorRef = Vector2(pr.x, pr.y) + parentSize * (_anchorMin + (_anchorMax - _anchorMin) * _pivot);
}

void RectTransform::ApplyPosition() {
  const Vector3 local = localPosition();
  const Vector3 target(_anchorRef + _anchoredPosition, local.z);
  // Recorded before the move, so that OnTransformChanged finds x and y unchanged and does not
  // derive anchoredPosition back from the sum.
  _drivenLocal = target;
  if (target != local) SetLocalPosition(target);  // OnTransformChanged sees the driven value
}

void RectTransform::RelayoutChildren() {
  for (const auto& child : gameObject().children())
    if (auto* rt = ui_detail::As<RectTransform>(&child->transform())) rt->UpdateLayout();
}

void RectTransform::UpdateLayout() {
  EnsureInit();
  // Children that have not placed themselves yet do so against the old
  // rectangle, so that they keep their pose relative to it.
  for (const auto& child : gameObject().children())
    if (auto* rt = ui_detail::As<RectTransform>(&child->transform())) rt->EnsureInit();
  _layoutParent = parent();
  Rect r;
  Compute(ParentRect(), r, _anchorRef);
  const bool rectChanged = !(r == _rect);
  _rect = r;
  ++s_changeStamp;
  ApplyPosition();
  // The descent ends where the rectangle stays equal. A child whose anchors coincide keeps its
  // size when the parent grows: it is moved, but its own children need no pass.
  if (rectChanged) RelayoutChildren();
}

void RectTransform::OnTransformChanged() {
  ++s_changeStamp;
  if (!_initialized) return;  // the first access derives the layout from the pose
  const Vector3 local = localPosition();
  if (parent() != _layoutParent) {
    // Re-parented: keep the pose and the size, re-derive the position.
    _layoutParent = parent();
    Rect r;
    Compute(ParentRect(), r, _anchorRef);
    const bool rectChanged = !(r == _rect);
    _rect = r;
    _anchoredPosition = Vector2(local) - _anchorRef;
    _drivenLocal = local;
    if (rectChanged) RelayoutChildren();
    return;
  }
  // Only an outside change of x or y redefines anchoredPosition; a change of z alone leaves it as
  // it was.
  if (local.x != _drivenLocal.x || local.y != _drivenLocal.y) _anchoredPosition = Vector2(local) - _anchorRef;
  _drivenLocal = local;
}

Vector2 RectTransform::anchoredPosition() const {
  EnsureInit();
  return _anchoredPosition;
}

Vector3 RectTransform::anchoredPosition3D() const {
  EnsureInit();
  return Vector3(_anchoredPosition, localPosition().z);
}

Rect RectTransform::rect() const {
  EnsureInit();
  return _rect;
}

void RectTransform::SetAnchorMin(Vector2 v) {
  EnsureInit();
  if (v == _anchorMin) return;
  _anchorMin = v;
  UpdateLayout();
}

void RectTransform::SetAnchorMax(Vector2 v) {
  EnsureInit();
  if (v == _anchorMax) return;
  _anchorMax = v;
  UpdateLayout();
}

void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
  EnsureInit();
  if (min == _anchorMin && max == _anchorMax) return;
  _anchorMin = min;
  _anchorMax = max;
  UpdateLayout();
}

void RectTransform::SetPivot(Vector2 v) {
  EnsureInit();
  if (v == _pivot) return;
  _pivot = v;
  UpdateLayout();
}

void RectTransform::SetAnchoredPosition(Vector2 v) {
  EnsureInit();
  if (v == _anchoredPosition) return;
  _anchoredPosition = v;
  // The rectangle is relative to the pivot and does not depend on the position, so no layout pass
  // is needed here.
  ++s_changeStamp;
  ApplyPosition();
}

void RectTransform::SetAnchoredPosition3D(Vector3 v) {
  EnsureInit();
  // There is no early return on an equal x and y, since z may still differ.
  _anchoredPosition = Vector2(v);
  const Vector3 target(_anchorRef + _anchoredPosition, v.z);
  _drivenLocal = target;
  ++s_changeStamp;
  if (target != localPosition()) SetLocalPosition(target);
}

void RectTransform::SetSizeDelta(Vector2 v) {
  EnsureInit();
  if (v == _sizeDelta) return;
  _sizeDelta = v;
  UpdateLayout();
}

Vector2 RectTransform::offsetMin() const {
  EnsureInit();
  return _anchoredPosition - _sizeDelta * _pivot;
}

Vector2 RectTransform::offsetMax() const {
  EnsureInit();
  return _anchoredPosition + _sizeDelta * (Vector2(1) - _pivot);
}

// Moves the lower-left corner and keeps the upper-right one. With x position 10, width delta 100
// and pivot 0.5 the offsets are -40 and 60; setting the minimum to -60 gives delta 120 and
// position 0, so the maximum is still 60.
void RectTransform::SetOffsetMin(Vector2 v) {
  EnsureInit();
  const Vector2 offset = v - offsetMin();
  _sizeDelta -= offset;
  _anchoredPosition += offset * (Vector2(1) - _pivot);
  UpdateLayout();
}

void RectTransform::SetOffsetMax(Vector2 v) {
  EnsureInit();
  const Vector2 offset = v - offsetMax();
  _sizeDelta += offset;
  _anchoredPosition += offset * _pivot;
  UpdateLayout();
}

void RectTransform::GetLocalCorners(Vector3 (&corners)[4]) const {
  const Rect r = rect();
  corners[0] = {r.x, r.y, 0};
  corners[1] = {r.x, r.y + r.height, 0};
  corners[2] = {r.x + r.width, r.y + r.height, 0};
  corners[3] = {r.x + r.width, r.y, 0};
}

void RectTransform::GetWorldCorners(Vector3 (&corners)[4]) const {
  GetLocalCorners(corners);
  const Matrix4& m = localToWorldMatrix();
  for (Vector3& c : corners) c = Vector3(m * Vector4(c, 1));
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  EnsureInit();
  const int i = axis == Axis::Horizontal ? 0 : 1;
  const Rect pr = ParentRect();
  const float parentSize = i == 0 ? pr.width : pr.height;
  Vector2 delta = _sizeDelta;
  // Solves the size formula for sizeDelta: a size of 150 in a parent 200 wide with anchors 0 and 1
  // needs -50.
  delta[i] = size - parentSize * (_anchorMax[i] - _anchorMin[i]);
  SetSizeDelta(delta);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
  EnsureInit();
  const int i = edge == Edge::Top || edge == Edge::Bottom ? 1 : 0;
  const bool fromEnd = edge == Edge::Top || edge == Edge::Right;
  const float anchor = fromEnd ? 1.0f : 0.0f;
  _anchorMin[i] = anchor;
  _anchorMax[i] = anchor;
  _sizeDelta[i] = size;
  // The position is that of the pivot, not of the edge. For the right edge with inset 10, size 100
  // and pivot 0.5 it is -60, which puts the element's right side 10 inside the parent's.
  _anchoredPosition[i] = fromEnd ? -inset - size * (1 - _pivot[i]) : inset + size * _pivot[i];
  UpdateLayout();
}

}  // namespace engine
