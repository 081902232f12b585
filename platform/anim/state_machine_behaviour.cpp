/*
 * Keeps a process-wide table from behaviour names to the functions that create them, filled by
 * Register and read by Find and Names.
 */
#include "platform/anim/state_machine_behaviour.h"

#include <map>

namespace engine {

namespace {

// Built on first use, so registrars running during static initialization find it ready in whatever
// order source files start. std::less<> lets Find search by string_view without building a string.
std::map<std::string, StateMachineBehaviours::Factory, std::less<>>& Registry() {
  static std::map<std::string, StateMachineBehaviours::Factory, std::less<>> registry;
  return registry;
}

}  // namespace

void StateMachineBehaviours::Register(std::string name, Factory factory) { Registry()[std::move(name)] = factory; }

StateMachineBehaviours::Factory StateMachineBehaviours::Find(std::string_view name) {
  auto it = Registry().find(name);
  return it == Registry().end() ? nullptr : it->second;
}

std::vector<std::string> StateMachineBehaviours::Names() {
  std::vector<std::string> names;
  for (const auto& [name, factory] : Registry()) names.push_back(name);
  return names;
}

}  // namespace engine
