#pragma once
// CheckStoreLog: verifies a SQLite write-ahead log frame by frame, salts and
// running checksums, the way SQLite replays it. SQLite stops replaying
// silently at the first frame that fails, dropping every write from there
// on; the store uses this check to report such a loss instead of hiding it.
//
// Damage: a complete 32-byte header whose magic number, version, page size
// or checksum is wrong, or a complete frame whose salts, page number or
// checksum are wrong. Not damage: a missing or empty log; a header or frame
// cut short at the end of the file (the process died while appending it, so
// the write never returned); valid frames after the last commit (a
// transaction that never committed). The store truncates its log at every
// checkpoint, so a log of ours never holds stale frames of an older
// generation behind the current ones: any failing complete frame is damage.
//
// Pure functions of the bytes; safe on any input.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

struct StoreLogCheck {
  bool damaged = false;
  std::string problem;  // what failed, e.g. "frame 2 of 5 fails its checksum"; empty when sound
  int frames = 0;       // complete frames in the file
  int keptCommits = 0;  // committed writes SQLite replays (before any damage)
  int lostCommits = 0;  // commit frames at or after the damage, as far as they can be read
};

StoreLogCheck CheckStoreLog(std::string_view bytes);
// Reads the file; a file that does not exist or cannot be read is sound
// (and empty).
StoreLogCheck CheckStoreLogFile(const std::filesystem::path& log);

}  // namespace engine
