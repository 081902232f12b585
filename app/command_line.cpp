/*
 * Turns the program's arguments into an Options value in one pass from left to right, and holds
 * the help text. ParseCommandLine compares each argument with a chain of option names; an option
 * with a value also takes the argument after it, and numbers go through ParseInt or ParseFloat,
 * which accept the whole text or reject it. The first error ends the pass and drops what was read
 * so far. Rules that tie two options together are checked once the pass is done.
 */
#include "app/command_line.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace app {
namespace {

// from_chars takes no leading space or plus sign and reports overflow, and p == end turns away
// trailing text, so "12x" fails although 12 was read. `out` may already hold a number when the
// range check fails: use it only after true.
bool ParseInt(const std::string& text, long long min, long long max, long long& out) {
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && p == end && out >= min && out <= max;
}

// For empty text strtof stops at the start, which is also the end, hence the separate empty test.
// It also reads "inf" and "nan" and turns an overflow into infinity; isfinite rejects these.
bool ParseFloat(const std::string& text, float& out) {
  char* end = nullptr;
  out = std::strtof(text.c_str(), &end);
  return !text.empty() && end == text.c_str() + text.size() && std::isfinite(out);
}

}  // namespace

// Kept by hand, apart from the chain in ParseCommandLine: a new option needs a line here and a
// branch there.
std::string Usage() {
  return "usage: quorvel-game [options]\n"
         "  --headless            no window, dummy audio, fixed frame time\n"
         "  --frames N            stop after N frames\n"
         "  --dt S                fixed frame time in seconds (headless default 1/60)\n"
         "  --seed N              seed of the engine's random numbers\n"
         "  --data-dir DIR        where the persisted store lives\n"
         "  --autoplay N          a bot plays N levels, prints a line per level and a summary\n"
         "  --input-script FILE   timed input: FRAME down|move|up X Y, FRAME key NAME\n"
         "  --screenshot FILE     write the last frame as PNG\n"
         "  --log-file FILE       copy of the engine log\n"
         "  --trace               add trace lines to the log\n"
         "  --stats               at exit, one line of frame times and heap allocations per frame\n"
         "                        and one of the time from the start to the first frame shown\n"
         "  --window WxH          window size\n"
         "  --check-data [DIR]    load every data file of the assets (or DIR), print every error;\n"
         "                        exit 0 when all load, 1 otherwise\n"
         "  --list-types          print every type and field a data file can use (Markdown)\n"
         "  --list-types --missing-units  print the numeric fields that register no unit;\n"
         "                        exit 0 when there is none, 1 otherwise\n"
         "  --record FILE.mp4     write every frame and the recording's sound track to an MP4 video\n"
         "  --save-input FILE     write this session's input as an input script\n"
         "  --recording-settings FILE  start the advertising-video recording mode with that settings asset\n"
         "  --watch               reload a level file (assets/levels) when it is saved and restart the level;\n"
         "                        a file that does not load is shown on screen, the last good level plays on\n"
         "  --help                this text\n";
}

// `args` must not hold the program name: the loop starts at index 0 and would report it as an
// unknown option. --help only sets a flag, so a wrong option after it still gives an error.
ParseResult ParseCommandLine(const std::vector<std::string>& args) {
  Options o;
  auto fail = [](std::string message) { return ParseResult{std::nullopt, std::move(message)}; };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Moves the loop's own index on, so that the value is not read again as an option. The next
    // argument is taken as it stands, even with a leading dash; false means there was none left.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    std::string v;
    long long n = 0;
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--trace") {
      o.trace = true;
    } else if (a == "--stats") {
      o.stats = true;
    } else if (a == "--watch") {
      o.watch = true;
    } else if (a == "--frames") {
      if (!value(v) || !ParseInt(v, 0, 1LL << 40, n)) return fail("--frames needs a count of frames");
      // Counts up to 2^40 are accepted but capped to fit an int: 3000000000 becomes 2000000000.
      o.frames = static_cast<int>(std::min<long long>(n, 2000000000));
    } else if (a == "--dt") {
      // A rejected number may already be in o.dt, but fail returns no options, so it goes no
      // further.
      if (!value(v) || !ParseFloat(v, o.dt) || o.dt <= 0 || o.dt > 1)
        return fail("--dt needs a frame time in seconds, above 0 and at most 1");
      o.dtGiven = true;
    } else if (a == "--seed") {
      // The upper limit is 2^32 - 1, the largest 32-bit unsigned value, which is why the number is
      // read as a long long first.
      if (!value(v) || !ParseInt(v, 0, 4294967295LL, n)) return fail("--seed needs a number from 0 to 4294967295");
      o.seed = static_cast<unsigned>(n);
      // Tells a given "--seed 1" from the default, which is also 1.
      o.seedGiven = true;
    } else if (a == "--autoplay") {
      if (!value(v) || !ParseInt(v, 1, 1000000, n)) return fail("--autoplay needs a number of levels (1 or more)");
      o.autoplay = static_cast<int>(n);
    } else if (a == "--data-dir") {
      if (!value(o.dataDir) || o.dataDir.empty()) return fail("--data-dir needs a directory");
    } else if (a == "--input-script") {
      if (!value(o.inputScript) || o.inputScript.empty()) return fail("--input-script needs a file");
    } else if (a == "--screenshot") {
      if (!value(o.screenshot) || o.screenshot.empty()) return fail("--screenshot needs a file");
    } else if (a == "--log-file") {
      if (!value(o.logFile) || o.logFile.empty()) return fail("--log-file needs a file");
    } else if (a == "--list-types") {
      o.listTypes = true;
    } else if (a == "--missing-units") {
      o.missingUnits = true;
    } else if (a == "--check-data") {
      o.checkData = true;
      // The folder is optional, so the next argument is looked at before it is taken: in
      // "--check-data --trace" the second word stays for the loop to read as an option.
      if (i + 1 < args.size() && !args[i + 1].empty() && args[i + 1][0] != '-') o.checkDataDir = args[++i];
    } else if (a == "--record") {
      if (!value(o.record) || o.record.empty()) return fail("--record needs a video file");
    } else if (a == "--save-input") {
      if (!value(o.saveInput) || o.saveInput.empty()) return fail("--save-input needs a file");
    } else if (a == "--recording-settings") {
      if (!value(o.recordingSettings) || o.recordingSettings.empty())
        return fail("--recording-settings needs a settings file");
    } else if (a == "--window") {
      long long w = 0, h = 0;
      std::size_t x = std::string::npos;
      if (value(v)) x = v.find('x');
      // A missing value leaves x at npos and ends in the same error. The npos test must come
      // first: npos + 1 wraps to 0, so a plain "540" would otherwise pass as both width and
      // height. "540x960" splits at 3 into 540 and 960.
      if (x == std::string::npos || !ParseInt(v.substr(0, x), 64, 8192, w) ||
          !ParseInt(v.substr(x + 1), 64, 8192, h))
        return fail("--window needs a size WxH, each from 64 to 8192");
      o.windowWidth = static_cast<int>(w);
      o.windowHeight = static_cast<int>(h);
    } else {
      return fail("unknown option '" + a + "'");
    }
  }
  // Checked after the loop because --headless may stand later on the line than --record.
  if (!o.record.empty() && !o.headless)
    return fail("--record renders at the fixed frame time: use it with --headless");
  if (o.missingUnits && !o.listTypes) return fail("--missing-units goes with --list-types");
  return ParseResult{o, {}};
}

}  // namespace app
