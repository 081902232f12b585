// quorvel-game: plays the game in a window, or headless at a fixed frame
// time as fast as the CPU allows.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/autoplay_bot.h"
#include "app/command_line.h"
#include "app/game_setup.h"
#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/input/input_script.h"
#include "platform/input/input_system.h"
#include "platform/window/display.h"
#include "platform/services/player_prefs.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace {

int Run(const app::Options& options) {
  engine::Display display;
  engine::DisplayOptions displayOptions;
  displayOptions.headless = options.headless;
  // Headless runs render only when a picture is asked for.
  displayOptions.graphics = !options.headless || !options.screenshot.empty();
  displayOptions.width = options.windowWidth;
  displayOptions.height = options.windowHeight;
  displayOptions.title = "Quorvel Game";
  if (!display.Open(displayOptions)) return 1;

  engine::World world;
  display.Attach(world);
  if (!options.inputScript.empty()) {
    auto script = engine::InputScript::Load(options.inputScript);
    if (!script) return 2;  // the reason is logged
    world.GetService<engine::InputSystem>().PlayScript(std::move(*script));
  }
  if (!app::LoadGame(world)) return 1;
  app::TraceTaps(world);

  std::unique_ptr<app::AutoplayBot> bot;
  if (options.autoplay > 0) bot = std::make_unique<app::AutoplayBot>(world, options.autoplay);

  const float fixedDelta = options.dtGiven || options.headless ? options.dt : 0.0f;
  float frameTime = options.dt;
#ifdef __EMSCRIPTEN__
  // The page runs one frame per animation frame; main does not return, so
  // its locals live on for the rest of the page.
  struct Loop {
    engine::Display& display;
    engine::World& world;
    float fixedDelta, frameTime;
  } loop{display, world, fixedDelta, frameTime};
  emscripten_set_main_loop_arg(
      [](void* arg) {
        auto& l = *static_cast<Loop*>(arg);
        l.display.PollEvents();
        l.world.Step(l.fixedDelta > 0 ? l.fixedDelta : l.frameTime);
        l.frameTime = l.display.Present();
      },
      &loop, 0, true);
#endif
  for (int frame = 0; options.frames < 0 || frame < options.frames; ++frame) {
    display.PollEvents();
    if (engine::Application::quitRequested()) break;
    world.Step(fixedDelta > 0 ? fixedDelta : frameTime);
    if (bot && bot->Finished()) break;
    frameTime = display.Present();
  }
  if (!options.screenshot.empty() && !display.SaveScreenshot(options.screenshot)) return 1;
  if (bot) bot->PrintSummary();
  engine::PlayerPrefs::Close();
  if (bot && bot->NoPlayableLevel()) {
    std::fprintf(stderr, "quorvel-game: autoplay: no level can be played (the level list is empty or no entry can be created)\n");
    return 1;
  }
  if (bot && !bot->Finished()) {
    std::fprintf(stderr, "quorvel-game: autoplay stopped before %d levels were played\n", options.autoplay);
    return 1;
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
  if (!options.logFile.empty() && !engine::Debug::SetLogFile(options.logFile)) {
    std::fprintf(stderr, "quorvel-game: cannot write the log file '%s'\n", options.logFile.c_str());
    return 1;
  }
  engine::Debug::SetTraceEnabled(options.trace);
  engine::Random::InitState(options.seed);
  engine::Application::SetHeadless(options.headless);
#ifdef __EMSCRIPTEN__
  setenv("QUORVEL_ASSETS", "/assets", 1);  // where the page's data file is mounted
#endif
  // Headless runs are silent: the game's sounds play into SDL's dummy driver.
  if (options.headless) setenv("SDL_AUDIODRIVER", "dummy", 1);
#ifdef __EMSCRIPTEN__
  if (!engine::BrowserStorage::Available())
    engine::Debug::LogWarning("Saved progress: this browser keeps no storage for the page; progress lasts until it is closed");
  engine::PlayerPrefs::Open(engine::BrowserStorage::kDataDir);
#else
  engine::PlayerPrefs::Open(options.dataDir.empty() ? engine::PlayerPrefs::DefaultDataDir()
                                                   : std::filesystem::path(options.dataDir));
#endif
  return Run(options);
}
