#pragma once
// CloneContext: the bookkeeping of one Instantiate. Before anything is
// copied, every object of the source tree gets a reserved id for its copy;
// while the context is active, copying a Ref whose target is in the tree
// yields a Ref to the copy. Engine-internal.

#include <memory>
#include <unordered_map>

#include "platform/core/object.h"

namespace engine {

class GameObject;

class CloneContext {
 public:
  explicit CloneContext(const GameObject& source);
  ~CloneContext();
  CloneContext(const CloneContext&) = delete;

  static CloneContext* Active();

  // Builds the detached copy of the source tree; nullptr (with an error
  // line) when a component cannot be copied.
  std::unique_ptr<GameObject> Build();

  ObjectId ReservedFor(ObjectId source) const;
  ObjectId Remap(ObjectId id) const;

 private:
  void Reserve(const GameObject& object);
  bool CanCopy(const GameObject& object) const;
  std::unique_ptr<GameObject> Copy(const GameObject& object);

  const GameObject& _source;
  std::unordered_map<std::uint64_t, ObjectId> _map;
  CloneContext* _previous = nullptr;
};

}  // namespace engine
