/*
 * Runs a world frame by frame and drives its components from Awake through OnDestroy. Activation
 * wakes components and queues their Starts. The Start pass then registers them in per-type
 * dispatch lists, and the Update, LateUpdate and FixedUpdate passes walk those lists. Disabling
 * clears a component's active flag but leaves it registered, while destruction unregisters it
 * before its memory goes. Queued destroys, list compaction and a pending scene load run at the end
 * of the frame in that order, when no dispatch is walking. The running-hook marks and the in-frame
 * flag turn away calls that would pull objects from under a running hook.
 */
#include "platform/core/world.h"

#include <deque>

#include <algorithm>
#include <cassert>
#include <chrono>

#include "platform/core/detail/world_slots.h"
#include "platform/core/log.h"
#include "platform/core/time.h"

namespace engine {
namespace {
World* g_current = nullptr;
std::chrono::steady_clock::time_point g_start = std::chrono::steady_clock::now();

}  // namespace

// Marks a component's hook as running, so DestroyImmediate can refuse. The
// per-frame dispatch marks its current component in World::_dispatched
// instead (it never nests, and one store is cheaper).
struct HookScope {
  // A count rather than a flag, because hooks of one component can nest: an OnEnable that disables
  // its own component runs OnDisable inside it. The destructor writes to the component again, so
  // the component must outlive its hook.
  explicit HookScope(Component& c) : c(c) { ++c._hooksRunning; }
  ~HookScope() { --c._hooksRunning; }
  static bool Running(const Component& c) { return c._hooksRunning > 0; }
  HookScope(const HookScope&) = delete;
  Component& c;
};

World::World() : _slots(std::make_unique<Slots>()) {
  assert(!g_current && "only one World exists at a time");
  g_current = this;
  _activeScene = std::make_unique<Scene>("Untitled", -1);
  _keptScene = std::make_unique<Scene>("DontDestroyOnLoad", -1);
  g_start = std::chrono::steady_clock::now();
}

World::~World() {
  // Objects go first, with their hooks, while the services still run.
  for (Scene* scene : {_activeScene.get(), _keptScene.get()})
    while (!scene->_roots.empty()) DestroyNow(*scene->_roots.back());
  _startQueue.clear();
  // The map has no creation order, so the list is walked backwards and each service looked up by
  // pointer. A service may therefore still use those created before it while it is being
  // destroyed.
  for (auto it = _serviceOrder.rbegin(); it != _serviceOrder.rend(); ++it) {
    for (auto& [type, service] : _services)
      if (service.get() == *it) {
        // Empties the entry but leaves it in the map, so FindService gives null for a service that
        // is already gone.
        service.reset();
        break;
      }
  }
  _services.clear();
  // Cleared last, since hooks and service destructors run above may still call Current().
  g_current = nullptr;
}

World& World::Current() {
  assert(g_current && "no World: create an engine::World first");
  return *g_current;
}

bool World::Exists() { return g_current != nullptr; }

std::vector<Scene*> World::loadedScenes() { return {_activeScene.get(), _keptScene.get()}; }

// --- Frame loop ---------------------------------------------------------

void World::Step(float unscaledDelta) {
  if (_inFrame) {
    Debug::LogError("World.Step: refused inside a frame (called from a hook)");
    return;
  }
  _inFrame = true;
  Clock& c = clock;
  ++c.frameCount;
  // A negative delta counts as zero and a long one is cut. Unscaled time adds up the clamped value
  // too, so it can fall behind real time. Scaling comes after the clamp: 0.01 s at a time scale of
  // 2 gives a deltaTime of 0.02, and a scale of 0 adds no game time.
  float udt = std::clamp(unscaledDelta, 0.0f, Time::maximumDeltaTime);
  c.unscaledDeltaTime = udt;
  c.unscaledTime += udt;
  c.deltaTime = udt * c.timeScale;
  c.time += c.deltaTime;

  RunPhase(FramePhase::Input);

  c.fixedAccumulator += c.deltaTime;
  int steps = 0;
  // The small tolerance lets a step run when rounding leaves the accumulator a hair short. With
  // steps of 0.02, an accumulator of 0.05 runs two steps and carries 0.01 over. An accumulator of
  // 0.25 stops at the cap of 8 with 0.09 left, which is then cut to 0.02.
  while (c.fixedAccumulator + 1e-7 >= c.fixedDeltaTime && steps < kMaxFixedStepsPerFrame) {
    c.fixedAccumulator -= c.fixedDeltaTime;
    c.fixedTime += c.fixedDeltaTime;
    c.inFixedStep = true;
    Dispatch(kFixedUpdate);
    RunPhase(FramePhase::FixedRoutines);
    RunPhase(FramePhase::Physics);
    RunPhase(FramePhase::Contacts);
    c.inFixedStep = false;
    ++steps;
  }
  // A long frame does not snowball: lag past the cap is dropped.
  if (steps == kMaxFixedStepsPerFrame) c.fixedAccumulator = std::min<double>(c.fixedAccumulator, c.fixedDeltaTime);

  // Must come before the Update pass, because starting a component is what registers it. Fixed
  // steps have already run by now, so a component started here gets its first FixedUpdate in a
  // later frame.
  RunStarts();
  Dispatch(kUpdate);
  RunPhase(FramePhase::Routines);
  RunPhase(FramePhase::Tweens);
  RunPhase(FramePhase::Animation);
  Dispatch(kLateUpdate);
  RunPhase(FramePhase::AfterLateUpdate);
  RunPhase(FramePhase::Render);
  RunPhase(FramePhase::EndOfFrame);
  // Destroys go before compaction, so the holes they leave in the dispatch lists are closed in the
  // same frame.
  FlushDestroys();
  CompactLists();
  // Dropped before the pending load, which LoadSceneNow would otherwise refuse.
  _inFrame = false;
  if (_pendingSceneLoad >= 0) {
    int index = _pendingSceneLoad;
    _pendingSceneLoad = -1;
    LoadSceneNow(index);
  }
}

int World::Slots::Insert(FramePhase phase, int order, const char* name, std::function<void()> fn) {
  auto& list = hooks[static_cast<int>(phase)];
  // The upper bound puts a new hook after those of equal order: adding 20 to 10, 20, 20, 30 places
  // it just before the 30.
  auto at = std::upper_bound(list.begin(), list.end(), order, [](int o, const Hook& h) { return o < h.order; });
  const int id = ++nextHookId;
  list.insert(at, Hook{id, order, name, std::move(fn)});
  return id;
}

int World::AddHook(FramePhase phase, int order, std::function<void()> hook) {
  return _slots->Insert(phase, order, "", std::move(hook));
}

int World::AddHook(const FrameSlot& slot, std::function<void()> hook) {
  auto& hooks = _slots->hooks[static_cast<int>(slot.phase)];
  // Unnamed hooks and removed ones do not count as holding the slot. A clash is only reported; the
  // new hook is still inserted.
  for (const Slots::Hook& h : hooks)
    if (h.fn && h.order == slot.order && h.name[0])
      Debug::LogError(std::string("World.AddHook: '") + slot.name + "' shares its slot (" + FramePhaseName(slot.phase) +
                      " " + std::to_string(slot.order) + ") with '" + h.name + "'; give it its own in frame_order.h");
  return _slots->Insert(slot.phase, slot.order, slot.name, std::move(hook));
}

// Empties the function instead of erasing the entry, because a phase may be looping over this
// table by index. The next RunPhase of that phase erases it. An unknown id does nothing.
void World::RemoveHook(int id) {
  for (auto& hooks : _slots->hooks)
    for (auto& h : hooks)
      if (h.id == id) h.fn = nullptr;
}

std::vector<World::ScheduledHook> World::ScheduledHooks() const {
  std::vector<ScheduledHook> out;
  for (int p = 0; p < static_cast<int>(FramePhase::Count); ++p)
    for (const Slots::Hook& h : _slots->hooks[p])
      if (h.fn) out.push_back({static_cast<FramePhase>(p), h.order, h.name});
  return out;
}

void World::RunPhase(FramePhase phase) {
  auto& hooks = _slots->hooks[static_cast<int>(phase)];
  // Erasing is done here, before the loop starts, so that indices do not shift under it.
  std::erase_if(hooks, [](const Slots::Hook& h) { return !h.fn; });
  for (std::size_t i = 0; i < hooks.size(); ++i)
    if (hooks[i].fn) {
      auto fn = hooks[i].fn;  // the hook may remove itself
      fn();
    }
}

void World::RunStarts() {
  // One list, read in order while Starts append to it (an object created in
  // a Start starts in this pass too); its storage stays with the world, so
  // a frame that starts components allocates nothing once it has grown.
  for (std::size_t i = 0; i < _startQueue.size(); ++i) {
    // The queue holds references, not bare pointers, so a component destroyed while waiting comes
    // back as null.
    Component* c = _startQueue[i].Get();
    if (!c) continue;
    // Cleared even when Start is then skipped. A component disabled before its first Start stays
    // unstarted, and enabling it again can queue it again.
    c->_startQueued = false;
    if (c->_started || !c->_active) continue;
    c->_started = true;
    // Registered once, at its first start. Later disabling leaves it in the lists, where Dispatch
    // passes over it.
    Register(*c);
    HookScope running(*c);
    c->Start();
  }
  _startQueue.clear();
}

void World::Dispatch(HookKind kind) {
  // Items are only appended by RunStarts, never during a dispatch.
  for (const auto& list : _slots->lists[kind]) {
    switch (kind) {
      case kUpdate:
        list->items.Walk([this](Component& c) {
          if (!c._active) return;
          // Not reset after each call; the next component overwrites it and the end of the
          // dispatch clears it. DestroyImmediate compares against it.
          _dispatched = &c;
          c.Update();
        });
        break;
      case kLateUpdate:
        list->items.Walk([this](Component& c) {
          if (!c._active) return;
          _dispatched = &c;
          c.LateUpdate();
        });
        break;
      case kFixedUpdate:
        list->items.Walk([this](Component& c) {
          if (!c._active) return;
          _dispatched = &c;
          c.FixedUpdate();
        });
        break;
      default: break;
    }
  }
  _dispatched = nullptr;
}

World::Slots::DispatchList& World::Slots::ListFor(HookKind kind, const ComponentType& type) {
  auto& kindLists = lists[kind];
  // Types are matched by address. Lists are held by pointer, so a returned reference stays good
  // when another type's list is inserted.
  for (auto& list : kindLists)
    if (list->type == &type) return *list;
  // Equal orders keep the order in which their types first started in this world.
  auto at = std::upper_bound(kindLists.begin(), kindLists.end(), &type, [](const ComponentType* t, const auto& l) {
    return t->executionOrder < l->type->executionOrder;
  });
  auto list = std::make_unique<DispatchList>();
  list->type = &type;
  return **kindLists.insert(at, std::move(list));
}

void World::Register(Component& c) {
  const ComponentType& type = c.type();
  const bool wants[kHookKinds] = {type.hasUpdate, type.hasLateUpdate, type.hasFixedUpdate};
  for (int k = 0; k < kHookKinds; ++k) {
    // A slot of zero or more means the component is already in that list, so registering twice
    // adds nothing.
    if (!wants[k] || c._dispatchSlot[k] >= 0) continue;
    Slots::DispatchList& list = _slots->ListFor(static_cast<HookKind>(k), type);
    c._dispatchSlot[k] = static_cast<int>(list.items.Add(&c));
  }
}

void World::Unregister(Component& c) {
  for (int k = 0; k < kHookKinds; ++k) {
    if (c._dispatchSlot[k] < 0) continue;
    // This finds the list Register created when it gave out the slot, so no list is inserted here
    // and removing is safe for a pass over the lists.
    Slots::DispatchList& list = _slots->ListFor(static_cast<HookKind>(k), c.type());
    list.items.RemoveAt(static_cast<std::size_t>(c._dispatchSlot[k]));
    c._dispatchSlot[k] = -1;
  }
}

// Covers the whole subtree, active or not. The lists hold bare pointers, so this has to happen
// before the objects are freed.
void World::Unregister(GameObject& object) {
  for (auto& c : object._components) Unregister(*c);
  for (auto& child : object._children) Unregister(*child);
}

// Each moved component learns its new index. If slots 0, 1, 2 lose 1, the component at 2 moves to
// 1 and its stored slot becomes 1. With a stale slot, Unregister would later clear another
// component's entry.
void World::CompactLists() {
  for (int k = 0; k < kHookKinds; ++k)
    for (auto& list : _slots->lists[k])
      list->items.Compact([k](Component& c, std::size_t index) { c._dispatchSlot[k] = static_cast<int>(index); });
}

// --- Activation -----------------------------------------------------------

void World::WakeComponent(Component& c) {
  if (!c._awake) {
    // Set before the hook, so an activation triggered from within Awake does not run Awake a
    // second time.
    c._awake = true;
    HookScope running(c);
    c.Awake();
  }
  // Tested after Awake, which may itself have disabled the component, deactivated its object or
  // queued its destruction.
  if (c._enabled && !c._active && !c._destroying && c._gameObject->_activeInHierarchy) {
    c._active = true;
    {
      HookScope running(c);
      c.OnEnable();
    }
    // OnEnable may have disabled the component again, hence the second look at the active flag.
    // Start runs once per component, so one that has started is not queued on later enables.
    if (!c._started && !c._startQueued && c._active) {
      c._startQueued = true;
      _startQueue.emplace_back(c);
    }
  }
}

namespace {

// The list of objects an activation walk changed, taken from lists kept
// between walks (one per nesting level: a woken component may activate
// more objects), so that a steady SetActive allocates nothing.
class ChangedList {
 public:
  ChangedList() {
    // The outer list is still being read while a nested walk adds its own. A deque grows at the
    // end without moving existing elements, so the outer pointer stays valid. The first level uses
    // list 0, an activation from inside its hooks list 1.
    if (depth() == lists().size()) lists().emplace_back();
    _list = &lists()[depth()++];
    _list->clear();
  }
  ~ChangedList() { --depth(); }
  ChangedList(const ChangedList&) = delete;
  std::vector<GameObject*>& get() { return *_list; }

 private:
  static std::deque<std::vector<GameObject*>>& lists() {
    static std::deque<std::vector<GameObject*>> all;
    return all;
  }
  static std::size_t& depth() {
    static std::size_t d = 0;
    return d;
  }
  std::vector<GameObject*>* _list;
};

}  // namespace

void World::OnActivated(GameObject& root) {
  ChangedList list;
  std::vector<GameObject*>& changed = list.get();
  // Flags first, for the whole subtree, so hooks see a consistent hierarchy.
  struct Walk {
    static void Mark(GameObject& o, std::vector<GameObject*>& out) {
      // Stops at an object switched off itself, leaving everything below it inactive, and at one
      // that is already active.
      if (!o._activeSelf || o._activeInHierarchy) return;
      o._activeInHierarchy = true;
      out.push_back(&o);
      for (auto& child : o._children) Mark(*child, out);
    }
    static std::size_t Components(const GameObject& o) {
      std::size_t n = o._components.size();
      for (const auto& child : o._children) n += Components(*child);
      return n;
    }
  };
  Walk::Mark(root, changed);
  // Room in the start list for every component of the subtree, the hidden
  // ones too: showing a part of it later (mid-level) queues its Starts
  // without allocating.
  const std::size_t startRoom = _startQueue.size() + Walk::Components(root);
  // Grows at least twofold, so repeated activations do not reallocate each time: with a capacity
  // of 8, a need for 9 reserves 16 and a need for 40 reserves 40.
  if (_startQueue.capacity() < startRoom) _startQueue.reserve(std::max(startRoom, 2 * _startQueue.capacity()));
  for (GameObject* o : changed) {
    Ref<GameObject> alive(o);
    for (std::size_t i = 0; i < o->_components.size(); ++i) {
      // A hook may deactivate this object again, and its remaining components must then stay
      // asleep.
      if (!alive || !o->_activeInHierarchy) break;
      Component& c = *o->_components[i];
      if (!c._destroying) WakeComponent(c);
    }
  }
}

void World::OnDeactivated(GameObject& root) {
  ChangedList list;
  std::vector<GameObject*>& changed = list.get();
  struct Walk {
    static void Mark(GameObject& o, std::vector<GameObject*>& out) {
      // An inactive object has no active descendants, so the walk can stop here. As in activation,
      // all flags change before the first hook runs.
      if (!o._activeInHierarchy) return;
      o._activeInHierarchy = false;
      Object::AdvanceLifetimeEpoch();
      out.push_back(&o);
      for (auto& child : o._children) Mark(*child, out);
    }
  };
  Walk::Mark(root, changed);
  for (GameObject* o : changed) {
    Ref<GameObject> alive(o);
    for (std::size_t i = 0; i < o->_components.size() && alive; ++i) DisableComponent(*o->_components[i]);
  }
}

void World::EnableComponent(Component& c) { WakeComponent(c); }

void World::DisableComponent(Component& c) {
  if (!c._active) return;
  // Cleared before the hook, so a nested disable returns at once and OnDisable runs once for each
  // OnEnable. The enabled flag is left alone, which lets reactivating the object bring the
  // component back.
  c._active = false;
  HookScope running(c);
  c.OnDisable();
}

// --- Destroying -------------------------------------------------------------

void World::QueueDestroy(Object& object) {
  if (auto* go = dynamic_cast<GameObject*>(&object)) {
    if (go->_markedForDestroy) return;
    go->_markedForDestroy = true;
  } else if (auto* c = dynamic_cast<Component*>(&object)) {
    if (c->type().isTransform) {
      Debug::LogError("Destroy: a Transform cannot be destroyed on its own; destroy its GameObject '" +
                      c->gameObject().name() + "'");
      return;
    }
    if (c->_destroying) return;
    // Keeps WakeComponent from enabling the component again. If it is active now, it goes on
    // receiving updates until the queue is flushed.
    c->_destroying = true;
  }
  // The id is stored rather than a pointer, so an object destroyed earlier by other means is
  // simply not found at the flush.
  _destroyQueue.push_back(object.GetInstanceId());
}

void World::FlushDestroys() {
  while (!_destroyQueue.empty()) {
    std::vector<ObjectId> queue;
    // Hooks run below may queue more destroys. Swapping keeps the batch being read unchanged, and
    // the outer loop goes on until no new ones appear.
    queue.swap(_destroyQueue);
    for (ObjectId id : queue) {
      Object* o = Object::Find(id);
      if (!o) continue;
      if (auto* go = dynamic_cast<GameObject*>(o))
        DestroyNow(*go);
      else if (auto* c = dynamic_cast<Component*>(o))
        DestroyNow(*c);
    }
  }
}

void World::TearDown(GameObject& object, bool disable) {
  // OnDisable over the whole subtree, then OnDestroy over the whole subtree.
  Ref<GameObject> alive(object);
  for (std::size_t i = 0; i < object._components.size() && alive; ++i) {
    Component& c = *object._components[i];
    // Marked before OnDisable runs, so a hook that enables the component again does not wake it.
    c._destroying = true;
    if (disable) DisableComponent(c);
  }
  for (std::size_t i = 0; i < object._children.size() && alive; ++i) TearDown(*object._children[i], disable);
}

void World::DestroyNow(GameObject& object) {
  // Every object in use has a parent or a scene; one with neither is owned elsewhere and must not
  // be released here.
  if (!object._parent && !object._scene) {
    Debug::LogError("Destroy: '" + object.name() + "' is a detached template; its owner frees it");
    return;
  }
  object._markedForDestroy = true;
  Ref<GameObject> alive(object);
  TearDown(object, true);
  if (!alive) return;
  struct Walk {
    static void Destroyed(GameObject& o) {
      for (std::size_t i = 0; i < o._components.size(); ++i) {
        Component& c = *o._components[i];
        // A component that never woke gets no OnDestroy. Clearing the flag first keeps the hook
        // from running twice.
        if (c._awake) {
          c._awake = false;
          HookScope running(c);
          c.OnDestroy();
        }
      }
      for (std::size_t i = 0; i < o._children.size(); ++i) Destroyed(*o._children[i]);
    }
    // Runs after the hooks, so unlike in a plain deactivation, OnDisable and OnDestroy can still
    // see their object as active in the hierarchy.
    static void Deactivate(GameObject& o) {
      if (o._activeInHierarchy) Object::AdvanceLifetimeEpoch();
      o._activeInHierarchy = false;
      for (auto& child : o._children) Deactivate(*child);
    }
  };
  Walk::Destroyed(object);
  if (!alive) return;
  Walk::Deactivate(object);
  Unregister(object);
  // Release hands over ownership, and the subtree is freed on the next line. The reference
  // parameter is dangling after that.
  std::unique_ptr<GameObject> owned = object.Release();
  owned.reset();
}

void World::DestroyNow(Component& c) {
  if (c.type().isTransform) return;
  GameObject& object = c.gameObject();
  c._destroying = true;
  DisableComponent(c);
  if (c._awake) {
    c._awake = false;
    HookScope running(c);
    c.OnDestroy();
  }
  Unregister(c);
  auto& list = object._components;
  // Looked up only now, because the hooks above may have added or removed components. Erasing the
  // entry frees the component.
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; });
  if (it != list.end()) list.erase(it);
}

namespace {

// A component of `object`'s subtree whose hook is running, or nullptr.
const Component* RunningIn(const GameObject& object, const Component* dispatched) {
  // Searches depth first through both marks: the component being dispatched and those with a hook
  // scope open. One hit anywhere in the subtree is enough to refuse.
  for (const auto& c : object.components())
    if (c.get() == dispatched || HookScope::Running(*c)) return c.get();
  for (const auto& child : object.children())
    if (const Component* c = RunningIn(*child, dispatched)) return c;
  return nullptr;
}

}  // namespace

bool World::DestroyImmediate(Object& object) {
  const Component* running = nullptr;
  std::string what;
  if (auto* go = dynamic_cast<GameObject*>(&object)) {
    running = RunningIn(*go, _dispatched);
    what = "'" + go->name() + "'";
  } else if (auto* c = dynamic_cast<Component*>(&object)) {
    if (c == _dispatched || HookScope::Running(*c)) running = c;
    what = "a component of '" + c->gameObject().name() + "'";
  } else {
    return false;
  }
  if (running) {
    Debug::LogError("DestroyImmediate: refused on " + what + " while a hook of '" + running->gameObject().name() +
                    "' is running; use Destroy, which destroys it at the end of the frame");
    return false;
  }
  if (auto* go = dynamic_cast<GameObject*>(&object))
    DestroyNow(*go);
  else
    DestroyNow(static_cast<Component&>(object));
  return true;
}

// --- Scenes -------------------------------------------------------------------

void World::RequestSceneLoad(int buildIndex) {
  // There is room for one pending index, so the last request made in a frame wins.
  if (_inFrame)
    _pendingSceneLoad = buildIndex;
  else
    LoadSceneNow(buildIndex);
}

void World::LoadSceneNow(int buildIndex) {
  if (_inFrame) {
    Debug::LogError("World.LoadSceneNow: refused inside a frame; use SceneManager::LoadScene, which loads after it");
    return;
  }
  // Build the new scene completely before the old one goes, so a refused
  // scene leaves the running one untouched.
  auto scene = std::make_unique<Scene>("", buildIndex);
  if (!SceneManager::BuildScene(buildIndex, *scene)) return;
  while (!_activeScene->_roots.empty()) DestroyNow(*_activeScene->_roots.back());
  // Carries out destroys that were queued before the load or by the old scene's hooks, so none are
  // left over when the new scene wakes.
  FlushDestroys();
  _activeScene = std::move(scene);
  // Waking may move roots away (DontDestroyOnLoad) or add some: walk a snapshot.
  std::vector<Ref<GameObject>> roots;
  for (const auto& root : _activeScene->_roots) roots.emplace_back(*root);
  for (const Ref<GameObject>& ref : roots) {
    GameObject* root = ref.Get();
    // An earlier root's hook may have destroyed this one, switched it off or already activated it.
    if (root && root->_activeSelf && !root->_activeInHierarchy) OnActivated(*root);
  }
  // Listeners run after Awake and OnEnable of the new scene's active objects but before their
  // Starts, which wait for the next frame.
  _sceneLoaded.Invoke(*_activeScene);
}

}  // namespace engine
