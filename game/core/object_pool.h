#pragma once
// ObjectPool: keeps inactive copies of one template object so that
// short-lived objects (the coin counter's flying coins) are reused instead
// of created and destroyed each time. It fills itself at creation (each
// copy prepared, see Component::Prepare, so that handing it out the first
// time allocates nothing), hands copies out last returned first, creates a
// new copy when it runs dry and never destroys anything: the number of
// copies only grows, to at most
// poolSize plus the largest number that were out at the same time.
//
// Every copy is a child of poolParent. A copy handed out belongs to the
// caller until it comes back through SendToPool; the pool keeps no list of
// the copies that are out. Main thread only.

#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

class ObjectPool : public engine::Component {
 public:
  // The pool behaves the same for both values.
  enum class PoolType : std::int32_t { Dynamic = 0, Static = 1 };

  PoolType poolType = PoolType::Dynamic;
  std::int32_t poolSize = 0;                   // copies made at creation; below 1: none. Default 0
  engine::Ref<engine::GameObject> poolObject;  // the template copied (a scene object or a prefab); required
  engine::Ref<engine::Transform> poolParent;   // parent of every copy; empty: copies are scene roots

  // The idle copy returned last, made active at the template's scale; or,
  // when none is idle, a new copy exactly as instantiated (the template's
  // active state and scale). nullptr, with an error line, without a
  // template.
  engine::GameObject* GetObjectFromPool();
  // Deactivates `obj`, makes it idle and a child of poolParent, keeping its
  // world pose. `resetTransform` is accepted for callers' sake and does not
  // change the pose. An object that is already idle, or a null one, is
  // refused with an error line (handing it out twice would give two callers
  // one object).
  void SendToPool(engine::GameObject* obj, bool resetTransform);

  // Idle copies waiting to be handed out.
  int IdleCount() const { return static_cast<int>(_pool.size()); }

  void Awake() override;

 private:
  engine::GameObject* CreateCopy();

  std::vector<engine::Ref<engine::GameObject>> _pool;  // a stack: the back is handed out first
  engine::Vector3 scale{1.0f};                         // the template's local scale at creation
};
