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

// While tracing is on, one trace line per finger going down or up, as the
// frame's input sampling sees it: "trace: tap down 270 150" (pixels, origin
// at the bottom-left, as in input scripts); a cancelled touch reads "up".
void TraceTaps(engine::World& world);

}  // namespace app
