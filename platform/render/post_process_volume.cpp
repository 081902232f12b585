/*
 * Keeps a volume registered with the current world's render system while it is enabled, and
 * describes its settings to the type system.
 */
#include "platform/render/post_process_volume.h"

#include "platform/core/world.h"
#include "platform/reflect/type_builder.h"
#include "platform/render/render_system.h"

namespace engine {

// Leaves _system null and _warnedLocal false, so destroying a copy that was never enabled does not
// unregister anything.
PostProcessVolume::PostProcessVolume(const PostProcessVolume& other)
    : Component(other),
      isGlobal(other.isGlobal),
      weight(other.weight),
      priority(other.priority),
      sharedProfile(other.sharedProfile) {}

PostProcessVolume::~PostProcessVolume() {
  if (_system) _system->Unregister(*this);
}

void PostProcessVolume::OnEnable() { World::Current().GetService<RenderSystem>().Register(*this); }

void PostProcessVolume::OnDisable() {
  if (_system) _system->Unregister(*this);
}

QUORVEL_TYPE(PostProcessVolume, "PostProcessVolume") {
  QUORVEL_FIELDS(type, isGlobal, weight, priority, sharedProfile);
  type.UnitOf("weight", "0..1");
  type.UnitOf("priority", "order");
}

}  // namespace engine
