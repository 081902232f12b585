/*
 * Keeps each object's local pose and derives its world matrix and rotation from the parent chain
 * on demand. Setters change the local values and mark the world cache dirty down the tree; the
 * next world read rebuilds it, parents first. World-space setters convert into the parent's space
 * and then go through the local ones. The tree itself lives in the GameObjects, so reparenting and
 * reordering move owning pointers between their lists.
 */
#include "platform/core/transform.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/world.h"

namespace engine {

// Only the local pose is copied; the cached world values depend on the original's parent.
Transform::Transform(const Transform& other)
    : Component(other),
      _localPosition(other._localPosition),
      _localRotation(other._localRotation),
      _localScale(other._localScale) {}

Vector3 Transform::localEulerAngles() const { return math::ToEuler(_localRotation); }

void Transform::SetLocalPosition(Vector3 p) {
  _localPosition = p;
  MarkWorldDirty();
}
void Transform::SetLocalRotation(Quaternion q) {
  _localRotation = glm::normalize(q);
  MarkWorldDirty();
}
void Transform::SetLocalScale(Vector3 s) {
  _localScale = s;
  MarkWorldDirty();
}
void Transform::SetLocalEulerAngles(Vector3 degrees) { SetLocalRotation(math::FromEuler(degrees)); }

void Transform::MarkWorldDirty() {
  hasChanged = true;
  OnTransformChanged();
  // This holds because RefreshWorld refreshes the parent before clearing its own flag, so a clean
  // transform never sits below a dirty one. hasChanged and OnTransformChanged come first and so
  // run on every call, but descendants are not notified again until this transform has been
  // refreshed.
  if (_worldDirty) return;  // a dirty transform's descendants are all dirty already
  _worldDirty = true;
  if (!_gameObject) return;
  for (const auto& child : _gameObject->children()) child->transform().MarkWorldDirty();
}

void Transform::RefreshWorld() const {
  if (!_worldDirty) return;
  // Read right to left: scale, then rotate, then translate.
  Matrix4 local = glm::translate(Matrix4(1), _localPosition) * glm::mat4_cast(_localRotation) *
                  glm::scale(Matrix4(1), _localScale);
  Transform* p = parent();
  if (p) {
    _localToWorld = p->localToWorldMatrix() * local;
    // Rotation is cached apart from the matrix, whose axes also carry scale.
    _worldRotation = glm::normalize(p->rotation() * _localRotation);
  } else {
    _localToWorld = local;
    _worldRotation = _localRotation;
  }
  _worldDirty = false;
}

const Matrix4& Transform::localToWorldMatrix() const {
  RefreshWorld();
  return _localToWorld;
}
Matrix4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

Vector3 Transform::position() const { return Vector3(localToWorldMatrix()[3]); }
Quaternion Transform::rotation() const {
  RefreshWorld();
  return _worldRotation;
}
Vector3 Transform::eulerAngles() const { return math::ToEuler(rotation()); }
Vector3 Transform::lossyScale() const {
  Vector3 s = _localScale;
  // Multiplies scales axis by axis and ignores rotation, so below a rotated parent with uneven
  // scale the result is only approximate.
  for (Transform* p = parent(); p; p = p->parent()) s *= p->_localScale;
  return s;
}

void Transform::SetPosition(Vector3 p) {
  Transform* par = parent();
  SetLocalPosition(par ? par->InverseTransformPoint(p) : p);
}
void Transform::SetRotation(Quaternion q) {
  Transform* par = parent();
  // World rotation is parent * local, so the parent's inverse goes on the left.
  SetLocalRotation(par ? glm::inverse(par->rotation()) * q : q);
}
void Transform::SetEulerAngles(Vector3 degrees) { SetRotation(math::FromEuler(degrees)); }
void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
  SetPosition(p);
  SetRotation(q);
}

Vector3 Transform::forward() const { return rotation() * math::kForward; }
Vector3 Transform::up() const { return rotation() * math::kUp; }
Vector3 Transform::right() const { return rotation() * math::kRight; }

// The 1 in w brings in the translation. TransformVector uses 0 to leave it out but keep scale,
// while TransformDirection applies rotation alone.
Vector3 Transform::TransformPoint(Vector3 p) const { return Vector3(localToWorldMatrix() * Vector4(p, 1)); }
Vector3 Transform::InverseTransformPoint(Vector3 p) const {
  return Vector3(glm::inverse(localToWorldMatrix()) * Vector4(p, 1));
}
Vector3 Transform::TransformDirection(Vector3 d) const { return rotation() * d; }
Vector3 Transform::InverseTransformDirection(Vector3 d) const { return glm::inverse(rotation()) * d; }
Vector3 Transform::TransformVector(Vector3 v) const { return Vector3(localToWorldMatrix() * Vector4(v, 0)); }

void Transform::Translate(Vector3 delta, Space space) {
  // The offset is rotated but not scaled: moving by (0, 0, 1) covers one world unit even on an
  // object scaled by 2.
  if (space == Space::Self) delta = TransformDirection(delta);
  SetPosition(position() + delta);
}

void Transform::Rotate(Vector3 eulerDegrees, Space space) {
  Quaternion q = math::FromEuler(eulerDegrees);
  // Multiplying on the right turns about the object's own axes; multiplying on the left turns
  // about the world's.
  if (space == Space::Self)
    SetLocalRotation(_localRotation * q);
  else
    SetRotation(q * rotation());
}

void Transform::Rotate(Vector3 axis, float degrees, Space space) {
  Quaternion q = math::AngleAxis(degrees, axis);
  if (space == Space::Self)
    SetLocalRotation(_localRotation * q);
  else
    SetRotation(q * rotation());
}

void Transform::LookAt(Vector3 worldPoint, Vector3 worldUp) {
  Vector3 d = worldPoint - position();
  // A target at the object's own position gives no direction, so the rotation is kept.
  if (glm::length(d) < 1e-6f) return;
  SetRotation(math::LookRotation(d, worldUp));
}

Transform* Transform::parent() const {
  GameObject* p = _gameObject ? _gameObject->parent() : nullptr;
  return p ? &p->transform() : nullptr;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  GameObject& self = *_gameObject;
  if (newParent == parent()) return;
  // Parenting to itself or to a descendant would close a loop, and every walk up the parents would
  // then run forever.
  if (newParent && (newParent == this || newParent->IsChildOf(*this))) {
    Debug::LogError("Transform.SetParent: '" + self.name() + "' cannot become a child of its own descendant '" +
                    newParent->gameObject().name() + "'");
    return;
  }
  if (!self.parent() && !self.scene()) {
    Debug::LogError("Transform.SetParent: '" + self.name() +
                    "' is a detached root owned by its creator; add it with Scene::AddRoot or Instantiate instead");
    return;
  }
  // Reached by a child of a detached tree: it may move to another parent, but no scene exists to
  // own it as a root.
  if (!newParent && !self.scene()) {
    Debug::LogError("Transform.SetParent: '" + self.name() + "' is detached and has no scene to become a root of");
    return;
  }
  // The world pose has to be read while the old parent is still linked, as it cannot be derived
  // from the local values after the move.
  Vector3 worldPos = position();
  Quaternion worldRot = rotation();
  Vector3 worldScale = lossyScale();

  bool wasActive = self.activeInHierarchy();
  Scene* targetScene = newParent ? newParent->gameObject().scene() : self.scene();
  std::unique_ptr<GameObject> owned = self.Release();
  if (newParent) {
    newParent->gameObject().AdoptChild(std::move(owned));
  } else {
    self.SetSceneRecursive(targetScene);
    targetScene->_roots.push_back(std::move(owned));
  }
  // When false, the local pose is kept as it is and the object jumps along with its new parent.
  if (worldPositionStays) {
    Transform* p = parent();
    if (p) {
      _localPosition = p->InverseTransformPoint(worldPos);
      _localRotation = glm::normalize(glm::inverse(p->rotation()) * worldRot);
      Vector3 ps = p->lossyScale();
      // World scale 6 under a parent scale of 2 gives local 3. An axis where the parent scale is 0
      // gets 0 instead of a division by zero.
      _localScale = Vector3(ps.x ? worldScale.x / ps.x : 0, ps.y ? worldScale.y / ps.y : 0,
                            ps.z ? worldScale.z / ps.z : 0);
    } else {
      _localPosition = worldPos;
      _localRotation = worldRot;
      _localScale = worldScale;
    }
  }
  // Cleared so that the early return in MarkWorldDirty cannot stop the walk; the children need new
  // world values as well.
  _worldDirty = false;
  MarkWorldDirty();

  // Activity may change with the new parent.
  bool parentActive = !self.parent() || self.parent()->activeInHierarchy();
  bool nowActive = self.scene() && self.activeSelf() && parentActive;
  // Only a real change is reported, so a move between two active parents sends neither call.
  if (nowActive != wasActive && World::Exists()) {
    if (nowActive)
      World::Current().OnActivated(self);
    else
      World::Current().OnDeactivated(self);
  }
}

int Transform::childCount() const { return static_cast<int>(_gameObject->children().size()); }

// Throws std::out_of_range for a bad index; a negative one converts to a huge unsigned value and
// throws too.
Transform& Transform::GetChild(int index) const { return _gameObject->children().at(index)->transform(); }

// Follows the path one name at a time without backtracking: the first child with a matching name
// is taken even if a later one of that name holds the rest. An empty path returns this transform,
// and "A/" finds the same object as "A".
Transform* Transform::Find(std::string_view path) const {
  const GameObject* current = _gameObject;
  while (!path.empty()) {
    std::size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const GameObject* next = nullptr;
    for (const auto& child : current->children())
      if (child->name() == part) {
        next = child.get();
        break;
      }
    if (!next) return nullptr;
    current = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return &current->transform();
}

int Transform::GetSiblingIndex() const {
  const GameObject* p = _gameObject->parent();
  const std::vector<std::unique_ptr<GameObject>>* list =
      p ? &p->children() : _gameObject->scene() ? &_gameObject->scene()->roots() : nullptr;
  // A detached root has no siblings, so it reports 0.
  if (!list) return 0;
  for (std::size_t i = 0; i < list->size(); ++i)
    if ((*list)[i].get() == _gameObject) return static_cast<int>(i);
  return 0;
}

void Transform::SetSiblingIndex(int index) {
  GameObject* p = _gameObject->parent();
  std::vector<std::unique_ptr<GameObject>>* list = nullptr;
  if (p)
    list = &p->_children;
  else if (_gameObject->scene())
    list = &_gameObject->scene()->_roots;
  if (!list) return;
  auto it = std::find_if(list->begin(), list->end(), [&](const auto& o) { return o.get() == _gameObject; });
  if (it == list->end()) return;
  // The pointer is moved out before the erase, which would otherwise destroy the object.
  std::unique_ptr<GameObject> self = std::move(*it);
  list->erase(it);
  // Clamped after removal, so the index counts positions among the other siblings: in A, B, C,
  // moving A to 1 gives B, A, C.
  index = std::clamp(index, 0, static_cast<int>(list->size()));
  list->insert(list->begin() + index, std::move(self));
}

// Relies on the clamp in SetSiblingIndex to turn this large index into the last place.
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

// The walk starts at this transform, so it counts as a child of itself.
bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->parent())
    if (t == &ancestor) return true;
  return false;
}

Transform& Transform::root() const {
  const Transform* t = this;
  while (t->parent()) t = t->parent();
  return const_cast<Transform&>(*t);
}

}  // namespace engine
