#pragma once
// StartupTiming: where the time from the process's start to the first frame
// shown goes, for the start-up line that `--stats` prints at exit:
//
//   start-up: 312.4 ms to the first frame shown: before main 20, store 1.2,
//   display 61.0, game load 118.3, frame 0 111.9 (update 12.1, scene 40.3,
//   ui 9.0, present 50.5); programs 9 from the cache + 0 compiled in 4.1 ms,
//   textures 14 uploaded (3.6 MB) in 6.2 ms
//
// Stages are marked in order as they end; each shows the milliseconds since
// the previous mark. "before main" is read from the kernel's start time of
// the process, which counts in 10 ms steps. Steady clock; main thread only.

#include <string>
#include <vector>

namespace engine {
class Display;
class World;
}  // namespace engine

namespace app {

class StartupTiming {
 public:
  StartupTiming();

  // The stage `name` ended now (a string literal: it is kept by pointer).
  void Mark(const char* name);
  // Marks `name` inside frame 0 (shown in brackets after it).
  void MarkInFirstFrame(const char* name);
  // The first frame has been shown; later marks are ignored. `details`
  // (formatted, may be empty) follows the stages in the line after "; ".
  void FirstFrameShown(std::string details);
  bool done() const { return _done; }

  // The line above.
  std::string Line() const;

 private:
  struct Stage {
    const char* name;
    double ms;
  };
  double Now() const;  // ms since the StartupTiming was made
  double _beforeMain = -1;  // ms from the process's start to construction; -1 unknown
  double _last = 0;
  double _frameStart = -1;
  double _frameLast = 0;
  double _shown = -1;
  std::vector<Stage> _stages;
  std::vector<Stage> _frameStages;
  std::string _details;
  bool _done = false;
  long long _origin = 0;  // steady clock, ns
};

// Marks the parts of the world's first frame in `timing`: "update" (input to
// LateUpdate), "scene" (the cameras), "ui" (post-processing hooks and the
// canvases) and "end" (resolve, end of frame); the caller marks "present"
// through FirstFrameShown. The hooks remove themselves after that frame.
void TimeFirstFrame(engine::World& world, StartupTiming& timing);

// "display: window 12.0 ms, GL context 48.2 ms; programs ..., textures ..."
// from the display's open times and the renderer's work counters so far.
std::string StartupDetails(const engine::Display& display);

}  // namespace app
