/*
 * Tries the candidate folders in order, collecting filesystem errors in ec so that a failed lookup
 * moves on to the next candidate instead of throwing.
 */
#include "platform/core/asset_root.h"

#include <cstdlib>
#include <system_error>

namespace engine {

std::filesystem::path DefaultAssetRoot() {
  // The variable's path is returned without checking that it exists.
  if (const char* env = std::getenv("QUORVEL_ASSETS"); env && env[0]) return env;
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    std::filesystem::path beside = exe.parent_path() / "assets";
    if (std::filesystem::is_directory(beside, ec)) return beside;
  }
#ifdef QUORVEL_SOURCE_DIR
  return std::filesystem::path(QUORVEL_SOURCE_DIR) / "assets";
#else
  return "assets";
#endif
}

}  // namespace engine
