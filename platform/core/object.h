#pragma once
// Base of every engine object that can be referred to by a handle
// (GameObject, Component). Each object gets an id made of a slot index and a
// generation; the slot is cleared when the object dies, so a handle to it
// reads as empty from then on, even when the slot is reused.

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct ObjectId {
  std::uint32_t index = 0;  // 0 is the null id
  std::uint32_t generation = 0;

  explicit operator bool() const { return index != 0; }
  friend bool operator==(ObjectId, ObjectId) = default;
};

class Object;

namespace detail {
// The slot table behind ObjectId, visible so that Find inlines: it runs for
// every handle read, tween target check and routine resume.
struct ObjectSlot {
  Object* object = nullptr;
  std::uint32_t generation = 1;
};
extern std::vector<ObjectSlot> g_objectSlots;
extern std::uint64_t g_lifetimeEpoch;  // see Object::LifetimeEpoch
}  // namespace detail

class Object {
 public:
  Object();
  // Copying an object gives a new object with a new id. Inside
  // Instantiate the new id is the one reserved for the copy of `other`, so
  // that handles copied during the clone can be redirected to it.
  Object(const Object& other);
  Object& operator=(const Object&) = delete;
  virtual ~Object();

  ObjectId GetInstanceId() const { return _id; }

  // The live object behind `id`, or nullptr when it has died.
  [[nodiscard]] static Object* Find(ObjectId id) {
    const auto& slots = detail::g_objectSlots;
    if (id.index == 0 || id.index >= slots.size()) return nullptr;
    const detail::ObjectSlot& slot = slots[id.index];
    return slot.generation == id.generation ? slot.object : nullptr;
  }

  // A counter that moves on whenever an object dies (its id stops resolving)
  // and whenever a game object stops being active in the hierarchy
  // (deactivated, moved under an inactive parent, or torn down for
  // destruction). Nothing else changes it. Code that checks many handles
  // every frame (tween targets, routine hosts) may skip a check while the
  // counter reads the value it read when that handle was last found alive
  // and active: nothing can have died or left the hierarchy since. One
  // increment per event; reading it is a plain load.
  static std::uint64_t LifetimeEpoch() { return detail::g_lifetimeEpoch; }
  // Moves the counter on. Called by the object registry and the World.
  static void AdvanceLifetimeEpoch() { ++detail::g_lifetimeEpoch; }

 private:
  friend class CloneContext;
  ObjectId _id;
};

}  // namespace engine
