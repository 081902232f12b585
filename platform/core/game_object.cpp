/*
 * Builds, links, searches and copies the nodes of a scene tree. Ownership runs downward through
 * lists of unique_ptr, while _parent and _scene are plain pointers back up. Instantiate and Create
 * make a detached tree first, then link it through AdoptChild or the active scene's AddRoot.
 * Activation and destruction are passed to the World; here it is told of an object or component
 * only once the links are set.
 */
#include "platform/core/game_object.h"

#include <algorithm>
#include <cassert>

#include "platform/core/clone_context.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/world.h"

namespace engine {

GameObject::GameObject(std::string name) : _name(std::move(name)) {
  auto t = std::make_unique<Transform>();
  t->_type = &ComponentType::Of<Transform>();
  t->_gameObject = this;
  _transform = t.get();
  _components.push_back(std::move(t));
}

GameObject::~GameObject() {
  // Children first, then components in reverse order of addition.
  _children.clear();
  while (!_components.empty()) _components.pop_back();
}

GameObject& GameObject::Create(std::string name, Transform* parent) {
  auto object = std::make_unique<GameObject>(std::move(name));
  GameObject& ref = *object;
  if (parent) {
    parent->gameObject().AdoptChild(std::move(object));
    if (ref.activeInHierarchy() || !World::Exists()) return ref;
    return ref;
  }
  World::Current().activeScene().AddRoot(std::move(object));
  return ref;
}

void GameObject::SetActive(bool active) {
  if (_activeSelf == active) return;
  _activeSelf = active;
  if (!_scene || !World::Exists()) return;
  bool parentActive = !_parent || _parent->_activeInHierarchy;
  // Under an inactive parent the object's effective state cannot change, so only the flag is
  // stored.
  if (!parentActive) return;
  if (active)
    World::Current().OnActivated(*this);
  else
    World::Current().OnDeactivated(*this);
}

// Owner and type are set before the World enables the component, since its hooks may use them. The
// returned reference survives growth of _components, because only the unique_ptrs move.
Component& GameObject::Attach(std::unique_ptr<Component> component, const ComponentType& type) {
  Component& c = *component;
  c._gameObject = this;
  c._type = &type;
  _components.push_back(std::move(component));
  if (_scene && _activeInHierarchy && World::Exists()) {
    World::Current().EnableComponent(c);
  }
  return c;
}

// The local pose is copied first because the assignment to _components[0] destroys the old
// transform. _transform is repointed before that, so it never dangles.
void GameObject::SetTransform(std::unique_ptr<Transform> t) {
  t->_localPosition = _transform->_localPosition;
  t->_localRotation = _transform->_localRotation;
  t->_localScale = _transform->_localScale;
  t->_gameObject = this;
  t->_worldDirty = true;
  _transform = t.get();
  _components[0] = std::move(t);
}

void GameObject::AdoptChild(std::unique_ptr<GameObject> child, int index) {
  GameObject& c = *child;
  c._parent = this;
  // With three children, index 3 inserts at the end, while -1 and 4 append.
  if (index < 0 || index > static_cast<int>(_children.size()))
    _children.push_back(std::move(child));
  else
    _children.insert(_children.begin() + index, std::move(child));
  c.SetSceneRecursive(_scene);
  c._transform->_worldDirty = false;
  c._transform->MarkWorldDirty();
  // The scene is already set on the whole subtree here. A child moved while still active is not
  // activated a second time.
  if (_scene && _activeInHierarchy && c._activeSelf && !c._activeInHierarchy && World::Exists())
    World::Current().OnActivated(c);
}

void GameObject::SetSceneRecursive(Scene* scene) {
  _scene = scene;
  for (auto& child : _children) child->SetSceneRecursive(scene);
}

// Works on a child or a scene root. Only _parent is cleared: _scene and the active flags keep
// their old values until the tree is linked again.
std::unique_ptr<GameObject> GameObject::Release() {
  std::vector<std::unique_ptr<GameObject>>* list = nullptr;
  if (_parent)
    list = &_parent->_children;
  else if (_scene)
    list = &_scene->_roots;
  assert(list && "GameObject::Release: a detached root is owned by its creator");
  auto it = std::find_if(list->begin(), list->end(), [this](const auto& o) { return o.get() == this; });
  assert(it != list->end());
  std::unique_ptr<GameObject> self = std::move(*it);
  list->erase(it);
  _parent = nullptr;
  return self;
}

namespace {

// For "A/B/C" the root must be named "A" and its transform looks up "B/C". If that fails, later
// roots with the same name are still tried.
GameObject* FindByPath(const std::vector<std::unique_ptr<GameObject>>& roots, std::string_view path,
                       bool activeOnly) {
  std::size_t slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  for (const auto& root : roots) {
    if (root->name() != first || (activeOnly && !root->activeInHierarchy())) continue;
    if (slash == std::string_view::npos) return root.get();
    Transform* t = root->transform().Find(path.substr(slash + 1));
    if (t && (!activeOnly || t->gameObject().activeInHierarchy())) return &t->gameObject();
  }
  return nullptr;
}

// Parent before children, depth first. An inactive object ends the search of its whole subtree.
GameObject* FindByName(const GameObject& object, std::string_view name) {
  if (!object.activeInHierarchy()) return nullptr;
  if (object.name() == name) return const_cast<GameObject*>(&object);
  for (const auto& child : object.children())
    if (GameObject* found = FindByName(*child, name)) return found;
  return nullptr;
}

GameObject* FindByTag(const GameObject& object, std::string_view tag) {
  if (!object.activeInHierarchy()) return nullptr;
  if (object.CompareTag(tag)) return const_cast<GameObject*>(&object);
  for (const auto& child : object.children())
    if (GameObject* found = FindByTag(*child, tag)) return found;
  return nullptr;
}

}  // namespace

GameObject* GameObject::Find(std::string_view nameOrPath) {
  if (!World::Exists()) return nullptr;
  for (Scene* scene : World::Current().loadedScenes()) {
    if (nameOrPath.find('/') != std::string_view::npos) {
      std::string_view path = nameOrPath;
      // "/Menu" becomes "Menu" but stays on the path branch, so it matches roots only, while plain
      // "Menu" matches at any depth.
      if (path.front() == '/') path.remove_prefix(1);
      if (GameObject* found = FindByPath(scene->roots(), path, true)) return found;
    } else {
      for (const auto& root : scene->roots())
        if (GameObject* found = FindByName(*root, nameOrPath)) return found;
    }
  }
  return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
  if (!World::Exists()) return nullptr;
  for (Scene* scene : World::Current().loadedScenes())
    for (const auto& root : scene->roots())
      if (GameObject* found = FindByTag(*root, tag)) return found;
  return nullptr;
}

// --- Instantiate and Destroy ---------------------------------------------

GameObject* Instantiate(const GameObject& original, Transform* parent) {
  std::unique_ptr<GameObject> copy;
  {
    // The inner scope ends the clone context before the copy is linked, and so before any hook of
    // the copy can run.
    CloneContext context(original);
    copy = context.Build();
  }
  if (!copy) return nullptr;
  GameObject& ref = *copy;
  if (parent)
    parent->gameObject().AdoptChild(std::move(copy));
  else
    World::Current().activeScene().AddRoot(std::move(copy));
  return &ref;
}

GameObject* Instantiate(const GameObject& original, Vector3 position, Quaternion rotation, Transform* parent) {
  std::unique_ptr<GameObject> copy;
  {
    CloneContext context(original);
    copy = context.Build();
  }
  if (!copy) return nullptr;
  GameObject& ref = *copy;
  // Place before waking so Awake sees the final pose.
  ref.transform().SetLocalPosition(parent ? parent->InverseTransformPoint(position) : position);
  // Local rotation is the parent's inverse times the world rotation: with parent and request both
  // turned 90 degrees about Y, it is the identity.
  ref.transform().SetLocalRotation(parent ? glm::inverse(parent->rotation()) * rotation : rotation);
  if (parent)
    parent->gameObject().AdoptChild(std::move(copy));
  else
    World::Current().activeScene().AddRoot(std::move(copy));
  return &ref;
}

void Destroy(Object& object) { World::Current().QueueDestroy(object); }

// A null pointer is ignored.
void Destroy(Object* object) {
  if (object) Destroy(*object);
}

void DestroyImmediate(Object& object) { (void)World::Current().DestroyImmediate(object); }

}  // namespace engine
