#pragma once
// PhysicsLayers: the project's 32 named physics layers, a settings asset
// (assets/settings/physics_layers.json). Objects carry a layer index
// (GameObject::layer); raycasts filter by layer masks built from these names
// (LayerMask).
//
// The asset is read once, on first use, from settings/ under the engine's
// asset folder (DefaultAssetRoot(), platform/core/asset_root.h). A missing
// file leaves the built-in names (Defaults()) with one warning; a damaged one
// is refused with one error line naming the file and the entry, and the
// built-in names stay. Main thread only.
//
// File format: {"layers": [ "Default", "TransparentFX", "Ignore Raycast", "",
// "Water", "UI", ... ]}: up to 32 strings, the index is the layer, "" is an
// unnamed layer. The built-in layers (0 "Default", 1 "TransparentFX",
// 2 "Ignore Raycast", 4 "Water", 5 "UI") keep their names; other names are
// unique.

#include <array>
#include <string>
#include <string_view>

namespace engine {

class PhysicsLayers {
 public:
  static constexpr int kCount = 32;
  static constexpr int kDefault = 0;
  static constexpr int kIgnoreRaycast = 2;

  using Names = std::array<std::string, kCount>;

  // The names in effect (loaded on first call).
  static const Names& names();
  // Layer index of `name`, or -1 when no layer has it. Names are case-sensitive.
  [[nodiscard]] static int Find(std::string_view name);

  // Replaces the names in effect with the file at `path`. On failure the
  // names in effect stay, one line is logged and false is returned.
  [[nodiscard]] static bool Load(const std::string& path);
  // Same, from text; `source` names it in messages.
  [[nodiscard]] static bool LoadFromText(std::string_view text, std::string_view source);
  // Puts the built-in names back.
  static void UseDefaults();

  // Where the asset is looked for.
  static std::string DefaultPath();
  // The built-in names, the same as the shipped asset.
  static const Names& Defaults();
};

}  // namespace engine
