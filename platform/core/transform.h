#pragma once
// Transform: position, rotation and scale of a GameObject relative to its
// parent. The world matrix is cached and recomputed lazily after a change to
// this transform or any ancestor. The hierarchy itself (parent, children,
// sibling order) is owned by the GameObjects; Transform offers it in
// transform terms.

#include <cstdint>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace engine {

enum class Space { Self, World };

class Transform : public Component {
 public:
  Transform() = default;
  Transform(const Transform& other);

  // Local pose, relative to the parent.
  Vector3 localPosition() const { return _localPosition; }
  Quaternion localRotation() const { return _localRotation; }
  Vector3 localScale() const { return _localScale; }
  Vector3 localEulerAngles() const;
  void SetLocalPosition(Vector3 p);
  void SetLocalRotation(Quaternion q);
  void SetLocalScale(Vector3 s);
  void SetLocalEulerAngles(Vector3 degrees);

  // World pose.
  Vector3 position() const;
  Quaternion rotation() const;
  Vector3 eulerAngles() const;
  Vector3 lossyScale() const;
  void SetPosition(Vector3 p);
  void SetRotation(Quaternion q);
  void SetEulerAngles(Vector3 degrees);
  void SetPositionAndRotation(Vector3 p, Quaternion q);

  Vector3 forward() const;
  Vector3 up() const;
  Vector3 right() const;

  const Matrix4& localToWorldMatrix() const;
  Matrix4 worldToLocalMatrix() const;

  Vector3 TransformPoint(Vector3 p) const;
  Vector3 InverseTransformPoint(Vector3 p) const;
  // Rotation only (no scale).
  Vector3 TransformDirection(Vector3 d) const;
  Vector3 InverseTransformDirection(Vector3 d) const;
  // Rotation and scale, no translation.
  Vector3 TransformVector(Vector3 v) const;

  void Translate(Vector3 delta, Space space = Space::Self);
  void Rotate(Vector3 eulerDegrees, Space space = Space::Self);
  void Rotate(Vector3 axis, float degrees, Space space = Space::Self);
  void LookAt(Vector3 worldPoint, Vector3 worldUp = math::kUp);

  // Hierarchy.
  Transform* parent() const;
  // Re-parents; with worldPositionStays the world pose is kept, otherwise
  // the local pose. A null parent moves the object to its scene's roots.
  // Refused (with an error line) when it would make a cycle.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const;
  Transform& GetChild(int index) const;
  // Child by name, or by a path of names separated by '/'.
  Transform* Find(std::string_view path) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  bool IsChildOf(const Transform& ancestor) const;
  Transform& root() const;

  // Set whenever the world pose changes (also through an ancestor); whoever
  // watches it clears it.
  bool hasChanged = false;

 protected:
  // Called after the world pose of this transform changed (also through
  // an ancestor). RectTransform hooks its layout here.
  virtual void OnTransformChanged() {}

 private:
  friend class GameObject;
  friend class Scene;
  friend class World;
  void MarkWorldDirty();
  void RefreshWorld() const;

  Vector3 _localPosition{0};
  Quaternion _localRotation{1, 0, 0, 0};
  Vector3 _localScale{1};
  mutable Matrix4 _localToWorld{1};
  mutable Quaternion _worldRotation{1, 0, 0, 0};
  mutable bool _worldDirty = true;
};

}  // namespace engine
