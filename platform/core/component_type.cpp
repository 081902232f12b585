/*
 * Hands out component type slots from one shared counter and turns mangled type names into
 * readable ones.
 */
#include "platform/core/component_type.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace engine {

namespace {
int g_slots = 0;
}  // namespace

int ComponentType::NextSlot() { return g_slots++; }

int ComponentType::count() { return g_slots; }

std::string ComponentType::Demangle(const char* name) {
  int status = 0;
  // __cxa_demangle allocates its result with malloc, so std::free must release it.
  std::unique_ptr<char, void (*)(void*)> out(abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
  return status == 0 && out ? std::string(out.get()) : std::string(name);
}

}  // namespace engine
