/*
 * Measures start-up as a list of stages and formats them as one line of text. The constructor
 * notes how old the process already is and sets a steady-clock origin; Mark then closes one stage
 * after another, while MarkInFirstFrame keeps a second list with its own last time for the parts
 * of frame 0. FirstFrameShown closes both lists and freezes them, and Line only reads the result.
 * TimeFirstFrame supplies the inner marks through temporary world hooks.
 */
#include "app/startup_timing.h"

#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <utility>

#include "platform/core/frame_order.h"
#include "platform/core/world.h"
#include "platform/render/graphics_device.h"
#include "platform/window/display.h"

namespace app {
namespace {

long long SteadyNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Milliseconds since the kernel started this process (its start time counts
// clock ticks since boot, 10 ms on most systems); -1 when unknown.
double MsSinceProcessStart() {
#ifdef __linux__
  std::ifstream in("/proc/self/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The command name may hold spaces and parentheses: fields count from the last ')'.
  const std::size_t close = stat.rfind(')');
  if (close == std::string::npos) return -1;
  // Skipping the parenthesis and the space after it makes the first token field 3 of the stat
  // line, so the loop counts from 3 up to 22, the start time.
  std::istringstream fields(stat.substr(close + 2));
  std::string field;
  unsigned long long startTicks = 0;
  for (int i = 3; i <= 22 && fields >> field; ++i)
    if (i == 22) startTicks = std::strtoull(field.c_str(), nullptr, 10);
  const long ticksPerSecond = sysconf(_SC_CLK_TCK);
  timespec boot{};
  if (startTicks == 0 || ticksPerSecond <= 0 || clock_gettime(CLOCK_BOOTTIME, &boot) != 0) return -1;
  const double nowMs = boot.tv_sec * 1e3 + boot.tv_nsec / 1e6;
  // With 100 ticks a second, 12345 ticks are 123450 ms; a boot clock of 123470 ms then gives an
  // age of 20 ms.
  const double startMs = static_cast<double>(startTicks) * 1e3 / static_cast<double>(ticksPerSecond);
  return nowMs >= startMs ? nowMs - startMs : -1;
#else
  return -1;
#endif
}

// The format must take exactly one double; text beyond 63 characters is cut off.
void Append(std::string& out, const char* format, double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, value);
  out += buffer;
}

}  // namespace

StartupTiming::StartupTiming() : _beforeMain(MsSinceProcessStart()), _origin(SteadyNs()) {}

double StartupTiming::Now() const { return static_cast<double>(SteadyNs() - _origin) / 1e6; }

void StartupTiming::Mark(const char* name) {
  if (_done) return;
  const double now = Now();
  _stages.push_back({name, now - _last});
  _last = now;
}

void StartupTiming::MarkInFirstFrame(const char* name) {
  if (_done) return;
  const double now = Now();
  // The first inner mark starts frame 0 at the end of the last ordinary stage, so its first part
  // is not measured from the origin.
  if (_frameStart < 0) {
    _frameStart = _last;
    _frameLast = _last;
  }
  _frameStages.push_back({name, now - _frameLast});
  _frameLast = now;
}

void StartupTiming::FirstFrameShown(std::string details) {
  if (_done) return;
  _details = std::move(details);
  const double now = Now();
  if (_frameStart < 0) _frameStart = _last;
  // If the last Mark was at 200 ms, inner marks came at 212 and 252 and now is 310, the parts are
  // 12, 40 and 58 and frame 0 is 110. Without inner marks there is no "present" part.
  if (now > _frameLast && !_frameStages.empty()) _frameStages.push_back({"present", now - _frameLast});
  _stages.push_back({"frame 0", now - _frameStart});
  _shown = now;
  _done = true;
}

std::string StartupTiming::Line() const {
  std::string line = "start-up: ";
  if (_shown < 0) {
    line += "no frame shown";
    return line;
  }
  // An unknown age of -1 adds nothing to the total, and the check below leaves it out of the line.
  const double total = _shown + (_beforeMain > 0 ? _beforeMain : 0);
  Append(line, "%.1f ms to the first frame shown:", total);
  bool first = true;
  if (_beforeMain >= 0) {
    Append(line, " before main %.0f", _beforeMain);
    first = false;
  }
  for (const Stage& stage : _stages) {
    line += first ? " " : ", ";
    first = false;
    line += stage.name;
    Append(line, " %.1f", stage.ms);
    if (std::strcmp(stage.name, "frame 0") == 0 && !_frameStages.empty()) {
      line += " (";
      for (std::size_t i = 0; i < _frameStages.size(); ++i) {
        if (i) line += ", ";
        line += _frameStages[i].name;
        Append(line, " %.1f", _frameStages[i].ms);
      }
      line += ")";
    }
  }
  if (!_details.empty()) line += "; " + _details;
  return line;
}

void TimeFirstFrame(engine::World& world, StartupTiming& timing) {
  using engine::FramePhase;
  namespace slot = engine::frame_slot;
  struct Part {
    FramePhase phase;
    int order;
    const char* name;
  };
  // Orders just before or after the engine's own slots.
  const Part parts[] = {
      {FramePhase::Render, slot::kRenderScene.order - 1, "update"},
      {FramePhase::Render, slot::kRenderScene.order + 1, "scene"},
      {FramePhase::Render, slot::kUiDraw.order + 1, "ui"},
      {FramePhase::EndOfFrame, 1 << 20, "end"},
  };
  // The hooks share one list of ids, filled as they are added, so the last hook can remove all of
  // them, itself included. They hold world and timing by reference, so both must outlive the
  // hooks.
  auto ids = std::make_shared<std::vector<int>>();
  for (const Part& part : parts) {
    // Comparing addresses works because part is a reference into the array, not a copy.
    const bool last = &part == &parts[std::size(parts) - 1];
    ids->push_back(world.AddHook(part.phase, part.order, [&world, &timing, ids, name = part.name, last] {
      timing.MarkInFirstFrame(name);
      if (!last) return;
      for (int id : *ids) world.RemoveHook(id);
    }));
  }
}

std::string StartupDetails(const engine::Display& display) {
  std::string out;
  const engine::Display::OpenTimes& open = display.openTimes();
  Append(out, "display: window %.1f ms", open.window * 1e3);
  Append(out, ", GL context %.1f ms", open.context * 1e3);
  const engine::GraphicsDevice::WorkCounters& work = engine::GraphicsDevice::workCounters();
  char buffer[200];
  std::snprintf(buffer, sizeof buffer,
                "; programs %d from the cache + %d compiled in %.1f ms, textures %d uploaded (%.1f MB) in %.1f ms",
                work.programsFromCache, work.programsCompiled, work.programSeconds * 1e3, work.textureUploads,
                static_cast<double>(work.textureBytes) / (1 << 20), work.textureSeconds * 1e3);
  out += buffer;
  return out;
}

}  // namespace app
