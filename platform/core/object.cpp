#include "platform/core/object.h"

#include <cassert>
#include <unordered_map>
#include <vector>

#include "platform/core/clone_context.h"

namespace engine {
namespace {

// Slot 0 is never used, so a zero id is null.
struct Registry {
  std::vector<detail::ObjectSlot>& slots = detail::g_objectSlots;
  std::vector<std::uint32_t> free;

  ObjectId Allocate(Object* object) {
    std::uint32_t index;
    if (slots.empty()) slots.emplace_back();  // slot 0 stays unused: the null id
    if (!free.empty()) {
      index = free.back();
      free.pop_back();
    } else {
      index = static_cast<std::uint32_t>(slots.size());
      slots.emplace_back();
    }
    slots[index].object = object;
    return {index, slots[index].generation};
  }
  void Release(ObjectId id) {
    detail::ObjectSlot& slot = slots[id.index];
    slot.object = nullptr;
    ++slot.generation;
    ++detail::g_lifetimeEpoch;
    free.push_back(id.index);
  }
};

// Never destroyed: objects owned by other statics (resource caches) die at
// exit in any order and still release their ids.
Registry& TheRegistry() {
  static Registry* registry = new Registry;
  return *registry;
}

}  // namespace

namespace detail {
// Constant-initialised (empty), so objects made by other static initialisers find it ready.
#ifdef __EMSCRIPTEN__
// The web's C++ library has no constexpr vector: initialised ahead of every
// other static initialiser instead.
__attribute__((init_priority(101))) std::vector<ObjectSlot> g_objectSlots;
#else
constinit std::vector<ObjectSlot> g_objectSlots;
#endif
constinit std::uint64_t g_lifetimeEpoch = 0;
ObjectId AllocateObjectId(Object* object) { return TheRegistry().Allocate(object); }
void BindObjectId(ObjectId id, Object* object) { TheRegistry().slots[id.index].object = object; }
void ReleaseObjectId(ObjectId id) { TheRegistry().Release(id); }
}  // namespace detail

Object::Object() : _id(TheRegistry().Allocate(this)) {}

Object::Object(const Object& other) {
  CloneContext* clone = CloneContext::Active();
  ObjectId reserved = clone ? clone->ReservedFor(other.GetInstanceId()) : ObjectId{};
  if (reserved) {
    _id = reserved;
    detail::BindObjectId(_id, this);
  } else {
    _id = TheRegistry().Allocate(this);
  }
}

Object::~Object() { TheRegistry().Release(_id); }


}  // namespace engine
