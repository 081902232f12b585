/*
 * Keeps a process-wide map from property name to accessor, which registration fills and clip
 * binding searches.
 */
#include "platform/anim/animated_property.h"

#include <map>
#include <memory>

namespace engine {

namespace {

std::map<std::string, std::unique_ptr<AnimatedFloatAccessor>, std::less<>>& Registry() {
  static std::map<std::string, std::unique_ptr<AnimatedFloatAccessor>, std::less<>> registry;
  return registry;
}

}  // namespace

void AnimatedProperties::RegisterFloat(std::string name, AnimatedFloatAccessor accessor) {
  auto& slot = Registry()[std::move(name)];
  // Overwriting in place keeps the address that Find has already handed out, so its holders see
  // the new accessor.
  if (slot)
    *slot = std::move(accessor);
  else
    slot = std::make_unique<AnimatedFloatAccessor>(std::move(accessor));
}

const AnimatedFloatAccessor* AnimatedProperties::Find(std::string_view name) {
  auto& registry = Registry();
  auto it = registry.find(name);
  return it == registry.end() ? nullptr : it->second.get();
}

}  // namespace engine
