#pragma once
// CheckDataFolder: loads every data file below an assets folder the way the
// game would and collects every error, for designers and CI
// (`quorvel-game --check-data [DIR]`).
//
// Every *.json file below `root` is a data file (format: assets/README.md),
// except settings/physics_layers.json, which is PhysicsLayers' to check
// (the caller loads it first, so that layer names resolve). Files are checked in name order; references to other assets
// resolve below `root` too. Each file lists all of its errors
// (DataFileResult::errors), and list entries left out of a file that loads
// (OmitUnloadable lists) count as errors here as well.
//
// Side effect: Resources::SetRoot(root) (the cache is emptied first and
// keeps what the check loaded). Main thread only.

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

struct DataCheckReport {
  std::size_t files = 0;            // data files checked
  std::size_t badFiles = 0;         // of those, the ones with an error
  std::vector<std::string> errors;  // every message, file by file
  bool ok() const { return errors.empty(); }
};

DataCheckReport CheckDataFolder(const std::filesystem::path& root);

}  // namespace engine
