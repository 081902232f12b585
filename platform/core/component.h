#pragma once
// Component: a behaviour attached to a GameObject. The engine calls its
// hooks; see world.h for when each one runs within a frame.
//
// Lifetime: owned by its GameObject, freed when the object or the component
// is destroyed. Code elsewhere holds Ref<T>, never a raw pointer across
// frames.

#include <cstddef>
#include <string>

#include "platform/core/object.h"
#include "platform/core/ref.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
struct Collision;
struct ComponentType;

class Component : public Object {
 public:
  Component() = default;
  Component(const Component& other);
  ~Component() override;

  GameObject& gameObject() const { return *_gameObject; }
  Transform& transform() const;

  bool enabled() const { return _enabled; }
  // Enabling calls OnEnable (and queues Start the first time) when the object
  // is active in the hierarchy; disabling calls OnDisable.
  void SetEnabled(bool enabled);
  // Enabled, awake and on an object active in the hierarchy.
  bool isActiveAndEnabled() const { return _active; }

  // Shorthands of the owner's.
  template <class T> T* GetComponent() const;
  const std::string& name() const;
  bool CompareTag(const std::string& tag) const;

  // Hooks. Awake and OnEnable run when the object first becomes active in a
  // scene (Awake once, OnEnable each time), Start before the component's
  // first Update, OnDestroy once when it is destroyed after having woken.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void FixedUpdate() {}
  virtual void OnTriggerEnter(Collider& other) {}
  virtual void OnCollisionEnter(const Collision& collision) {}
  virtual void OnDestroy() {}

  // Sets up ahead of time what the component would otherwise build when it
  // first wakes or is first used (a mesh, colliders, a compiled animator), so
  // that showing it later allocates nothing. Not a lifecycle hook: an owner
  // that loads a tree with parts shown only later (a level, in its first
  // frame) calls it on the components not yet active and enabled. Awake and
  // OnEnable still run as usual. Harmless to call again. Default: nothing.
  virtual void Prepare() {}

  // Components live in pools by size, so components of a type lie together
  // and update dispatch walks memory in order.
  static void* operator new(std::size_t size);
  static void operator delete(void* p, std::size_t size);

  const ComponentType& type() const { return *_type; }

 private:
  friend class GameObject;
  friend class World;
  friend class Transform;
  friend class CloneContext;
  friend struct HookScope;

  GameObject* _gameObject = nullptr;
  const ComponentType* _type = nullptr;
  bool _enabled = true;
  bool _awake = false;    // Awake has run
  bool _started = false;  // Start has run
  bool _active = false;   // OnEnable ran and OnDisable has not since
  bool _startQueued = false;
  bool _destroying = false;
  int _dispatchSlot[3] = {-1, -1, -1};  // position in the World's Update/LateUpdate/FixedUpdate lists
  int _hooksRunning = 0;                // hooks of this component the World is inside
};

}  // namespace engine
