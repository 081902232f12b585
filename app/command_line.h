#pragma once
// Command line of quorvel-game. Parsing never exits: it returns the options
// or an error text, and main prints the usage and exits 2 on an error.

#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
  bool help = false;
  bool headless = false;
  int frames = -1;            // stop after this many frames; -1: run until quit
  float dt = 1.0f / 60.0f;    // seconds, fixed frame time of headless runs
  bool dtGiven = false;
  unsigned seed = 1;          // seed of the engine's random numbers
  bool seedGiven = false;
  std::string dataDir;        // empty: $XDG_DATA_HOME/quorvel-game
  int autoplay = -1;          // levels the bot plays; -1: no bot
  std::string inputScript;
  std::string screenshot;
  std::string logFile;
  bool trace = false;
  bool checkData = false;     // --check-data [DIR]: load every data file, print every error, exit
  std::string checkDataDir;   // empty: the assets folder
  bool listTypes = false;     // --list-types: print the catalogue of reflected types, exit
  bool missingUnits = false;  // --list-types --missing-units: print the numeric fields without a unit
  bool stats = false;         // print FrameStats' line at exit
  int windowWidth = 540, windowHeight = 960;
  std::string record;             // MP4 file every frame (and the recording's sound track) goes to
  std::string saveInput;          // input script the session's taps are written to
  std::string recordingSettings;  // settings asset of the advertising-video recording mode
  bool watch = false;             // reload a level file when it is saved and restart the level
};

struct ParseResult {
  std::optional<Options> options;
  std::string error;  // set when options is empty
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);
std::string Usage();

}  // namespace app
