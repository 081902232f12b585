#pragma once
// How data files turn a layer name ("Stairs") into a layer index. The
// project's layer table belongs to the module that owns layers (physics);
// it installs its lookup at start-up with SetLookup. Without one, only the
// built-in names are known: 0 "Default", 1 "TransparentFX",
// 2 "Ignore Raycast", 4 "Water", 5 "UI". Main thread only.

#include <string_view>

namespace engine {

class LayerNames {
 public:
  static constexpr int kCount = 32;
  // Returns the index 0..31 of the layer named `name`, or -1.
  using Lookup = int (*)(std::string_view name);

  static int NameToLayer(std::string_view name);
  // nullptr puts the built-in names back.
  static void SetLookup(Lookup lookup);
};

}  // namespace engine
