/*
 * Forwards questions about the owner to the GameObject and passes changes of the enabled flag on
 * to the World.
 */
#include "platform/core/component.h"

#include "platform/core/game_object.h"
#include "platform/core/world.h"

namespace engine {

// The copy takes over the enabled flag but starts without an owner, not awake and in no dispatch
// list.
Component::Component(const Component& other) : Object(other), _enabled(other._enabled) {}

Component::~Component() = default;

Transform& Component::transform() const { return _gameObject->transform(); }

const std::string& Component::name() const { return _gameObject->name(); }

bool Component::CompareTag(const std::string& tag) const { return _gameObject->CompareTag(tag); }

void Component::SetEnabled(bool enabled) {
  if (_enabled == enabled) return;
  _enabled = enabled;
  // Until the component is awake on an active object in a scene, just the flag changes and no hook
  // is due.
  if (!_gameObject || !_gameObject->scene() || !_gameObject->activeInHierarchy() || !_awake) return;
  if (enabled)
    World::Current().EnableComponent(*this);
  else
    World::Current().DisableComponent(*this);
}

}  // namespace engine
