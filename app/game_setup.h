#pragma once
// The game's start-up: the scenes in build order, layer names for data
// files, the debug panel's options and the store's idle checkpoints; then
// the first scene is loaded.

#include <string>

namespace engine {
class World;
}

namespace app {

// Loads every data file below `dir` (empty: the assets folder) as the game
// would, writes each error as an error line and a summary line on stdout
// ("check-data: 24 files, 0 with errors"); 0 when all load, 1 otherwise.
int CheckData(const std::string& dir);

// Prints the catalogue of every type and field data files can use
// (TypeCatalogue); 0.
int ListTypes();

// False (with the reason logged) when the first scene cannot be loaded.
bool LoadGame(engine::World& world);

// While tracing is on, one trace line per finger going down or up, as the
// frame's input sampling sees it: "trace: tap down 270 150" (pixels, origin
// at the bottom-left, as in input scripts); a cancelled touch reads "up".
void TraceTaps(engine::World& world);

}  // namespace app
