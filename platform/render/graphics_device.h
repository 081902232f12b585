#pragma once
// GraphicsDevice: the one OpenGL 3.3 core context of the process, made by
// the window module (platform/window). Everything that owns GL objects (meshes, textures, shaders, the
// render system's targets) creates them lazily on first use while a context
// is available and tags them with the context's generation; objects of an
// older generation are stale and made again, so closing and reopening a
// display never uses a dead handle. Without a context nothing touches GL and
// drawing is skipped. Main thread only.

#include <cstdint>
#include <string>

namespace engine {

class GraphicsDevice {
 public:
  // A GL context is current on this thread.
  static bool IsAvailable();
  // Changes whenever a context is created; 0 before the first.
  static std::uint32_t generation();
  // True when `handleGeneration` is the live context's generation.
  static bool IsLive(std::uint32_t handleGeneration) { return IsAvailable() && handleGeneration == generation(); }

  // OpenGL version of the context current on this thread, as major * 10 +
  // minor (33 for 3.3); for the window module's check before
  // ContextCreated.
  static int CurrentContextVersion();

  // The window module calls these around the context's life.
  static void ContextCreated();
  static void ContextDestroyed();

  // Driver facts, valid while available.
  static int maxSamples();
  static const std::string& rendererName();

  // Waits until the GPU has finished every command (benchmarks, readback).
  static void Finish();

  // Forgets the cached GL state: call after GL calls made outside the
  // render system's knowledge.
  static void InvalidateState();

  // One-time GL work done since the process started, summed over contexts,
  // for start-up timing lines: programs made (linked from a stored binary
  // or compiled from GLSL) and texture pixels uploaded, with the main
  // thread's time spent on each. Seconds are real time.
  struct WorkCounters {
    int programsFromCache = 0;
    int programsCompiled = 0;
    double programSeconds = 0;
    int textureUploads = 0;
    long long textureBytes = 0;
    double textureSeconds = 0;
  };
  static const WorkCounters& workCounters();
  static WorkCounters& MutableWorkCounters();  // for the render module's own files
};

}  // namespace engine
