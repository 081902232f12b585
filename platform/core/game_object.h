#pragma once
// GameObject: a named node of a scene with a tag, a layer, an active flag,
// one Transform and any number of components. It owns its children and its
// components.
//
// An object is either in a scene (it receives lifecycle calls) or detached:
// templates loaded from data files are detached trees that never wake; they
// come to life through Instantiate.

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/component_type.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"

namespace engine {

class Scene;

class GameObject : public Object {
 public:
  // A detached object with a plain Transform.
  explicit GameObject(std::string name = "GameObject");
  ~GameObject() override;
  GameObject(const GameObject&) = delete;

  // A new object in the active scene, or under `parent` (keeping its local
  // identity pose). It is awake and enabled on return.
  static GameObject& Create(std::string name, Transform* parent = nullptr);
  static std::unique_ptr<GameObject> CreateDetached(std::string name) {
    return std::make_unique<GameObject>(std::move(name));
  }

  const std::string& name() const { return _name; }
  void SetName(std::string name) { _name = std::move(name); }
  const std::string& tag() const { return _tag; }
  void SetTag(std::string tag) { _tag = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return _tag == tag; }
  int layer() const { return _layer; }
  void SetLayer(int layer) { _layer = layer; }

  bool activeSelf() const { return _activeSelf; }
  bool activeInHierarchy() const { return _activeInHierarchy; }
  // Activating wakes and enables the subtree's components (Awake the first
  // time, then OnEnable); deactivating disables them.
  void SetActive(bool active);

  Transform& transform() const { return *_transform; }
  Scene* scene() const { return _scene; }
  GameObject* parent() const { return _parent; }
  const std::vector<std::unique_ptr<GameObject>>& children() const { return _children; }
  // Makes room for `count` more children, so that moving them here later
  // (SetParent) allocates nothing.
  void ReserveChildren(int count) {
    if (count > 0) _children.reserve(_children.size() + static_cast<std::size_t>(count));
  }

  // Adds a component. On an object active in a scene it wakes at once
  // (Awake, then OnEnable). Adding a Transform subtype replaces the
  // object's transform, keeping its pose.
  template <class T, class... A>
  T& AddComponent(A&&... args);

  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  // Searches this object and its descendants, depth first.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;

  const std::vector<std::unique_ptr<Component>>& components() const { return _components; }

  // Finds an active object by name, or by a path "Root/Child/Leaf", in the
  // loaded scenes.
  [[nodiscard]] static GameObject* Find(std::string_view nameOrPath);
  [[nodiscard]] static GameObject* FindWithTag(std::string_view tag);

  // Detaches the object from its parent or scene and hands over ownership.
  // Used by the engine to move trees; lifecycle is not touched.
  std::unique_ptr<GameObject> Release();

  bool IsMarkedForDestroy() const { return _markedForDestroy; }

  // Makes `child` (a detached tree) the child of this object at sibling
  // `index` (-1: last), keeping its local pose; it wakes when this object is
  // active in a scene.
  void AdoptChild(std::unique_ptr<GameObject> child, int index = -1);

 private:
  friend class Transform;
  friend class World;
  friend class Scene;
  friend class SceneManager;
  friend class CloneContext;

  struct CloneTag {};
  GameObject(const GameObject& source, CloneTag);
  Component& Attach(std::unique_ptr<Component> component, const ComponentType& type);
  void SetTransform(std::unique_ptr<Transform> transform);
  void SetSceneRecursive(Scene* scene);

  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const;

  std::string _name;
  std::string _tag = "Untagged";
  int _layer = 0;
  bool _activeSelf = true;
  bool _activeInHierarchy = false;
  bool _markedForDestroy = false;
  Transform* _transform = nullptr;  // also in _components[0]
  GameObject* _parent = nullptr;
  Scene* _scene = nullptr;
  std::vector<std::unique_ptr<Component>> _components;
  std::vector<std::unique_ptr<GameObject>> _children;
};

// Copies `original` (a live object or a detached template) with all its
// children and components under `parent` (or as a root of the active scene).
// Handles inside the copied tree are redirected to their copies; handles to
// objects outside it stay. The copy wakes at once when active. Component
// types that cannot be copied make it refuse: an error line and nullptr.
GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
GameObject* Instantiate(const GameObject& original, Vector3 position, Quaternion rotation,
                        Transform* parent = nullptr);

// Destroys an object (with its children) or a component at the end of the
// current frame. Destroying twice is harmless.
void Destroy(Object& object);
void Destroy(Object* object);
// Destroys at once. Refused, with an error line, on an object (or a
// component) whose hooks are running: Destroy it instead.
void DestroyImmediate(Object& object);

// ---------------------------------------------------------------------------

template <class T, class... A>
T& GameObject::AddComponent(A&&... args) {
  auto component = std::make_unique<T>(std::forward<A>(args)...);
  T& ref = *component;
  if constexpr (std::is_base_of_v<Transform, T>) {
    std::unique_ptr<Transform> t(component.release());
    SetTransform(std::move(t));
    ref._type = &ComponentType::Of<T>();
    return ref;
  } else {
    Attach(std::move(component), ComponentType::Of<T>());
    return ref;
  }
}

template <class T>
T* GameObject::GetComponent() const {
  for (const auto& c : _components)
    if (auto* t = dynamic_cast<T*>(c.get())) return t;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
  std::vector<T*> out;
  for (const auto& c : _components)
    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  return out;
}

template <class T>
void GameObject::CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const {
  if (!includeInactive && !_activeInHierarchy && _scene) return;
  if (!includeInactive && !_activeSelf) return;
  for (const auto& c : _components)
    if (auto* t = dynamic_cast<T*>(c.get())) {
      out.push_back(t);
      if (firstOnly) return;
    }
  for (const auto& child : _children) {
    child->CollectInChildren(out, includeInactive, firstOnly);
    if (firstOnly && !out.empty()) return;
  }
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  std::vector<T*> out;
  CollectInChildren(out, includeInactive, true);
  return out.empty() ? nullptr : out.front();
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  CollectInChildren(out, includeInactive, false);
  return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
  for (const GameObject* o = this; o; o = o->_parent)
    if (auto* t = o->GetComponent<T>()) return t;
  return nullptr;
}

template <class T>
T* Component::GetComponent() const {
  return _gameObject->GetComponent<T>();
}

}  // namespace engine
