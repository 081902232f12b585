/*
 * Fills a stack of inactive copies when the component wakes, then serves requests from its back
 * and instantiates another copy once the stack is empty. Returned objects go onto the same stack,
 * after a check that they are not already there.
 */
#include "game/core/object_pool.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/reflect/type_builder.h"

using namespace engine;

void ObjectPool::Awake() {
  _pool.clear();
  GameObject* original = poolObject.Get();
  if (!original) return;  // a required field; only a pool made in code lacks it
  // Read before the size check, so that a pool starting with no copies still has the scale for
  // objects returned later.
  scale = original->transform().localScale();
  if (poolSize < 1) return;
  _pool.reserve(static_cast<std::size_t>(poolSize));
  for (std::int32_t i = 0; i < poolSize; ++i) {
    GameObject* copy = CreateCopy();
    if (!copy) return;
    copy->SetActive(false);
    _pool.emplace_back(copy);
  }
}

GameObject* ObjectPool::CreateCopy() {
  GameObject* original = poolObject.Get();
  if (!original) {
    Debug::LogError("ObjectPool '" + name() + "': poolObject is not set; no copy can be made");
    return nullptr;
  }
  return Instantiate(*original, poolParent.Get());
}

GameObject* ObjectPool::GetObjectFromPool() {
  // Copies destroyed by someone else while idle are skipped.
  while (!_pool.empty()) {
    GameObject* copy = _pool.back().Get();
    _pool.pop_back();
    // A handle can still resolve while its object awaits destruction, so the mark is tested too.
    // The entry is already popped, so the loop always ends.
    if (!copy || copy->IsMarkedForDestroy()) continue;
    // Undoes scale changes from the last use; position and rotation stay as they were, for the
    // caller to set.
    copy->transform().SetLocalScale(scale);
    copy->SetActive(true);
    return copy;
  }
  return CreateCopy();
}

void ObjectPool::SendToPool(GameObject* obj, bool /*resetTransform*/) {
  if (!obj) {
    Debug::LogError("ObjectPool '" + name() + "': SendToPool was given no object");
    return;
  }
  const Ref<GameObject> handle(obj);
  // A linear search, so the cost of a return grows with the number of idle copies.
  if (std::find(_pool.begin(), _pool.end(), handle) != _pool.end()) {
    Debug::LogError("ObjectPool '" + name() + "': '" + obj->name() + "' is already in the pool; the second return is ignored");
    return;
  }
  obj->SetActive(false);
  _pool.push_back(handle);
  obj->transform().SetParent(poolParent.Get(), true);
}

QUORVEL_ENUM(ObjectPool::PoolType, "ObjectPool.PoolType", Dynamic, Static);
QUORVEL_TYPE(ObjectPool, "ObjectPool") {
  QUORVEL_FIELDS(type, poolType, poolSize);
  QUORVEL_REQUIRED_FIELDS(type, poolObject);
  QUORVEL_FIELDS(type, poolParent);
  type.UnitOf("poolSize", "count");
}
