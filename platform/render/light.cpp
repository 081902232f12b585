/*
 * Ties a light's registration with the render system to its enabled state, using _system to tell
 * whether there is anything to undo on disable or destruction.
 */
#include "platform/render/light.h"

#include "platform/core/world.h"
#include "platform/render/render_system.h"

namespace engine {

// Leaves _system null: the copy starts unregistered, whatever the state of its source.
Light::Light(const Light& other)
    : Component(other),
      color(other.color),
      intensity(other.intensity),
      shadows(other.shadows),
      shadowStrength(other.shadowStrength),
      shadowBias(other.shadowBias),
      shadowNormalBias(other.shadowNormalBias) {}

Light::~Light() {
  if (_system) _system->Unregister(*this);
}

Light* Light::main() {
  if (!World::Exists()) return nullptr;
  const RenderSystem* rs = World::Current().FindService<RenderSystem>();
  return rs ? rs->mainLight() : nullptr;
}

void Light::OnEnable() { World::Current().GetService<RenderSystem>().Register(*this); }

void Light::OnDisable() {
  if (_system) _system->Unregister(*this);
}

}  // namespace engine
