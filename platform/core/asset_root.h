#pragma once
// The folder the engine reads its assets from: $QUORVEL_ASSETS when set and
// not empty, else an assets/ folder next to the program, else the source
// tree's assets/. Worked out on every call (the variable may change in
// tests); modules that cache it say so.

#include <filesystem>

namespace engine {

std::filesystem::path DefaultAssetRoot();

}  // namespace engine
