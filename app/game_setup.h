#pragma once
// The game's start-up: the scenes in build order, layer names for data
// files, the debug panel's options and the store's idle checkpoints; then
// the first scene is loaded.

namespace engine {
class World;
}

namespace app {

// False (with the reason logged) when the first scene cannot be loaded.
bool LoadGame(engine::World& world);

}  // namespace app
