#pragma once
// ProgramCache: linked shader programs kept on disk between runs, so a start
// after the first one links every program from its stored binary instead of
// compiling GLSL (GL_ARB_get_program_binary, core in GL 4.1).
//
// Off until a directory is set (tests and tools compile as before); the game
// keeps it under its data directory ("program-cache"). One file per
// program, named by a hash of its full sources and of the GL vendor,
// renderer and version, so a driver update or an edited shader never
// reuses a stale binary. A file that is missing, damaged, written by another
// driver or refused by the GL is ignored: the program is compiled as
// usual and the file written afresh. Without binary formats (the GL offers
// none) the cache does nothing. Writes go through a temporary file and a
// rename, so a run killed while writing leaves no half file behind.
// Main thread only, with the GL context current.

#include <filesystem>
#include <string>

namespace engine {

class ProgramCache {
 public:
  // Where programs are kept; empty turns the cache off (the default).
  static void SetDirectory(std::filesystem::path directory);
  static const std::filesystem::path& directory();

  // True when a directory is set and the current context can hand out and
  // take back program binaries.
  static bool IsUsable();

  // The identity of a program: its stage sources and the driver.
  static std::string KeyOf(const std::string& vertexSource, const std::string& fragmentSource);

  // Links `program` (a program object with no shaders attached) from the
  // binary stored under `key`. False when there is none or the GL refuses it.
  static bool Load(unsigned int program, const std::string& key);
  // Asks the GL to keep `program`'s binary retrievable; before linking.
  static void PrepareForStore(unsigned int program);
  // Stores the binary of the linked `program` under `key`. A failure to
  // write logs one warning per run and is otherwise harmless.
  static void Store(unsigned int program, const std::string& key);

  // Programs linked from the cache and stored to it since the start.
  static int loadedCount();
  static int storedCount();
};

}  // namespace engine
