// quorvel-game: plays the game in a window, or headless at a fixed frame
// time as fast as the CPU allows.

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/world.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }

int RunHeadless(const app::Options& options) {
  engine::World world;
  for (int frame = 0; options.frames < 0 || frame < options.frames; ++frame) {
    if (g_stop || engine::Application::quitRequested()) break;
    world.Step(options.dt);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  app::ParseResult parsed = app::ParseCommandLine(args);
  if (!parsed.options) {
    std::fprintf(stderr, "quorvel-game: %s\n%s", parsed.error.c_str(), app::Usage().c_str());
    return 2;
  }
  const app::Options& options = *parsed.options;
  if (options.help) {
    std::fputs(app::Usage().c_str(), stdout);
    return 0;
  }
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);

  if (!options.logFile.empty() && !engine::Debug::SetLogFile(options.logFile)) {
    std::fprintf(stderr, "quorvel-game: cannot write the log file '%s'\n", options.logFile.c_str());
    return 1;
  }
  engine::Debug::SetTraceEnabled(options.trace);
  engine::Random::InitState(options.seed);
  engine::Application::SetHeadless(options.headless);

  if (!options.headless) {
    std::fprintf(stderr, "quorvel-game: the window backend is not built yet; run with --headless\n");
    return 1;
  }
  return RunHeadless(options);
}
