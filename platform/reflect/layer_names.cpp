/*
 * Maps names to layer indices through one replaceable function pointer, range-checking whatever it
 * returns.
 */
#include "platform/reflect/layer_names.h"

namespace engine {
namespace {

int BuiltIn(std::string_view name) {
  if (name == "Default") return 0;
  if (name == "TransparentFX") return 1;
  if (name == "Ignore Raycast") return 2;
  if (name == "Water") return 4;
  if (name == "UI") return 5;
  return -1;
}

// Built on first use, so static initialisers elsewhere can already call SetLookup.
LayerNames::Lookup& Current() {
  static LayerNames::Lookup lookup = &BuiltIn;
  return lookup;
}

}  // namespace

int LayerNames::NameToLayer(std::string_view name) {
  if (name.empty()) return -1;
  int layer = Current()(name);
  // An installed lookup returning 32 or -5 yields -1 here.
  return layer >= 0 && layer < kCount ? layer : -1;
}

void LayerNames::SetLookup(Lookup lookup) { Current() = lookup ? lookup : &BuiltIn; }

}  // namespace engine
