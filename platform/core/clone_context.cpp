/*
 * Copies a GameObject tree in steps whose order matters: Build has CanCopy check the components,
 * Reserve map each source id to a new one, and Copy create the objects while this context is the
 * active one. Copying code reaches the map through RemapForClone. Since all ids are reserved
 * before the first copy, a reference can be redirected to an object that has not been copied yet.
 */
#include "platform/core/clone_context.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace engine {

namespace detail {
ObjectId AllocateObjectId(Object* object);
void ReleaseObjectId(ObjectId id);

ObjectId RemapForClone(ObjectId id) {
  CloneContext* context = CloneContext::Active();
  return context ? context->Remap(id) : id;
}
}  // namespace detail

namespace {
CloneContext* g_active = nullptr;

// The index sits above the generation, so two ids that share an index but differ in generation get
// different keys.
std::uint64_t Key(ObjectId id) { return (static_cast<std::uint64_t>(id.index) << 32) | id.generation; }
}  // namespace

CloneContext::CloneContext(const GameObject& source) : _source(source) {}

CloneContext::~CloneContext() {
  // Build restores g_active itself; this covers leaving it by an exception during the copy.
  if (g_active == this) g_active = _previous;
}

CloneContext* CloneContext::Active() { return g_active; }

// Unlike Remap, which returns an unknown id unchanged, this gives an empty id for objects outside
// the tree.
ObjectId CloneContext::ReservedFor(ObjectId source) const {
  auto it = _map.find(Key(source));
  return it == _map.end() ? ObjectId{} : it->second;
}

ObjectId CloneContext::Remap(ObjectId id) const {
  auto it = _map.find(Key(id));
  return it == _map.end() ? id : it->second;
}

bool CloneContext::CanCopy(const GameObject& object) const {
  for (const auto& c : object.components())
    if (!c->type().clone) {
      Debug::LogError("Instantiate: component '" + c->type().name + "' on '" + object.name() +
                      "' cannot be copied (give it a copy constructor)");
      return false;
    }
  for (const auto& child : object.children())
    if (!CanCopy(*child)) return false;
  return true;
}

void CloneContext::Reserve(const GameObject& object) {
  _map[Key(object.GetInstanceId())] = detail::AllocateObjectId(nullptr);
  for (const auto& c : object.components()) _map[Key(c->GetInstanceId())] = detail::AllocateObjectId(nullptr);
  for (const auto& child : object.children()) Reserve(*child);
}

std::unique_ptr<GameObject> CloneContext::Build() {
  // Checked for the whole tree before Reserve, so a refusal leaves no ids allocated.
  if (!CanCopy(_source)) return nullptr;
  Reserve(_source);
  // Remembering the outer context lets a Build started during another one hand back control
  // correctly.
  _previous = g_active;
  g_active = this;
  std::unique_ptr<GameObject> copy = Copy(_source);
  g_active = _previous;
  return copy;
}

std::unique_ptr<GameObject> CloneContext::Copy(const GameObject& object) {
  std::unique_ptr<GameObject> copy(new GameObject(object, GameObject::CloneTag{}));
  for (const auto& c : object.components()) {
    std::unique_ptr<Component> cc(c->type().clone(*c));
    cc->_gameObject = copy.get();
    cc->_type = c->_type;
    // The first component must be the Transform, as the cast does not check; copying in source
    // order keeps it first.
    if (copy->_components.empty()) copy->_transform = static_cast<Transform*>(cc.get());
    copy->_components.push_back(std::move(cc));
  }
  for (const auto& child : object.children()) {
    std::unique_ptr<GameObject> cc = Copy(*child);
    cc->_parent = copy.get();
    copy->_children.push_back(std::move(cc));
  }
  return copy;
}

// Parent, children and components are left out, because Copy attaches the new ones.
GameObject::GameObject(const GameObject& source, CloneTag)
    : Object(source),
      _name(source._name),
      _tag(source._tag),
      _layer(source._layer),
      _activeSelf(source._activeSelf) {}

}  // namespace engine
