#pragma once
// World: the engine instance. It owns the scenes, the clock, the lists of
// components to call each frame, the objects waiting to be destroyed and the
// engine services (tweens, routines, physics, rendering, ...), and runs the
// frame loop.
//
// One frame (Step):
//   1. advance time (Time)
//   2. FramePhase::Input            sample input
//   3. fixed steps, while the game-time accumulator holds a step (at most
//      kMaxFixedStepsPerFrame):
//        FixedUpdate of every started component,
//        FramePhase::FixedRoutines  routines waiting for a physics step,
//        FramePhase::Physics        the physics step,
//        FramePhase::Contacts       trigger and collision entry callbacks
//   4. Start of every component enabled since the last frame (repeated until
//      none is left, so an object created in a Start starts this frame too)
//   5. Update
//   6. FramePhase::Routines         routines resumed after Update
//   7. FramePhase::Tweens           tweens and delayed calls
//   8. FramePhase::Animation        animators
//   9. LateUpdate
//  10. FramePhase::AfterLateUpdate  IK, UI layout, particles, audio
//  11. FramePhase::Render           scene, post-processing, UI
//  12. FramePhase::EndOfFrame       routines waiting for the end of the frame
//  13. pending destroys, then a pending scene load
//
// Inside each phase, engine hooks run in the slots listed in
// platform/core/frame_order.h.
//
// Objects created during a frame take part from the next Start pass on:
// created during Update, they Start and Update next frame. Component lists
// are never changed while they are walked: additions wait, removals leave a
// hole filled after the pass. Main thread only.
//
// Every object death and every game object leaving the active hierarchy
// (deactivation, a move under an inactive parent, teardown for destruction)
// moves Object::LifetimeEpoch() on, so services that hold many handles
// (tween targets, routine hosts) re-check them only after such an event.

// Refused while hooks run (an error line, nothing done):
//   - DestroyImmediate of a component whose hook (Awake, OnEnable, Start,
//     Update, LateUpdate, FixedUpdate, OnDisable, OnDestroy) is running, or
//     of an object with such a component in its subtree: use Destroy, which
//     acts at the end of the frame;
//   - Step from inside a frame;
//   - LoadSceneNow from inside a frame: use RequestSceneLoad
//     (SceneManager::LoadScene), which loads after the frame.

#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/frame_order.h"
#include "platform/core/scene.h"

namespace engine {

// An engine subsystem that lives as long as its World. Create it with
// World::GetService<T>(); its constructor registers its frame hooks.
class WorldService {
 public:
  virtual ~WorldService() = default;
};

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;

  // The world being run. Asserts when there is none.
  static World& Current();
  static bool Exists();

  // Runs one frame with `unscaledDelta` seconds of real time.
  void Step(float unscaledDelta);
  bool InFrame() const { return _inFrame; }

  // Adds a hook run at `phase`; hooks of a phase run by ascending `order`,
  // equal orders in the order added. Returns an id for RemoveHook.
  int AddHook(FramePhase phase, int order, std::function<void()> hook);
  // Adds an engine hook in its named slot (frame_order.h). A second hook in
  // a slot already taken by another named hook logs an error, then runs
  // after it.
  int AddHook(const FrameSlot& slot, std::function<void()> hook);
  void RemoveHook(int id);

  // The hooks as they will run next frame: phase by phase, by order.
  struct ScheduledHook {
    FramePhase phase;
    int order;
    const char* name;  // "" for hooks added by phase and order
  };
  [[nodiscard]] std::vector<ScheduledHook> ScheduledHooks() const;

  template <class T>
  T& GetService();
  template <class T>
  [[nodiscard]] T* FindService() const;

  // Scenes.
  Scene& activeScene() { return *_activeScene; }
  Scene& keptScene() { return *_keptScene; }
  std::vector<Scene*> loadedScenes();
  Event<Scene&>& sceneLoadedEvent() { return _sceneLoaded; }

  // Lifecycle plumbing used by GameObject and Component.
  void OnActivated(GameObject& object);  // subtree became active in hierarchy
  void OnDeactivated(GameObject& object);
  void EnableComponent(Component& c);
  void DisableComponent(Component& c);
  void QueueDestroy(Object& object);
  // DestroyImmediate: refused (false, an error line) while a hook of the
  // object's subtree, or of the component, is running.
  bool DestroyImmediate(Object& object);
  void RequestSceneLoad(int buildIndex);
  void LoadSceneNow(int buildIndex);

  // Clock state, read through Time.
  struct Clock {
    double time = 0, unscaledTime = 0, fixedTime = 0;
    float deltaTime = 0, unscaledDeltaTime = 0;
    float fixedDeltaTime = 0.02f;
    float timeScale = 1;
    int frameCount = 0;
    bool inFixedStep = false;
    double fixedAccumulator = 0;
  };
  Clock clock;
  static constexpr int kMaxFixedStepsPerFrame = 8;

 private:
  struct Slots;  // hook table and dispatch lists: platform/core/detail/world_slots.h
  enum HookKind { kUpdate, kLateUpdate, kFixedUpdate, kHookKinds };

  void RunPhase(FramePhase phase);
  void RunStarts();
  void Dispatch(HookKind kind);
  void Register(Component& c);
  void Unregister(Component& c);
  void FlushDestroys();
  void WakeComponent(Component& c);
  void CompactLists();
  void TearDown(GameObject& object, bool disable);
  void Unregister(GameObject& object);
  void DestroyNow(GameObject& object);
  void DestroyNow(Component& component);

  std::unique_ptr<Slots> _slots;
  std::vector<Ref<Component>> _startQueue;  // components enabled since the last Start pass
  std::vector<ObjectId> _destroyQueue;
  int _pendingSceneLoad = -1;
  bool _inFrame = false;
  Component* _dispatched = nullptr;  // whose Update, LateUpdate or FixedUpdate runs

  Event<Scene&> _sceneLoaded;
  std::unique_ptr<Scene> _activeScene;
  std::unique_ptr<Scene> _keptScene;
  std::unordered_map<std::type_index, std::unique_ptr<WorldService>> _services;
  std::vector<WorldService*> _serviceOrder;  // creation order; destroyed in reverse
};

template <class T>
T& World::GetService() {
  auto it = _services.find(typeid(T));
  if (it != _services.end()) return static_cast<T&>(*it->second);
  auto service = std::make_unique<T>(*this);
  T& ref = *service;
  _serviceOrder.push_back(service.get());
  _services.emplace(typeid(T), std::move(service));
  return ref;
}

template <class T>
T* World::FindService() const {
  auto it = _services.find(typeid(T));
  return it == _services.end() ? nullptr : static_cast<T*>(it->second.get());
}

}  // namespace engine
