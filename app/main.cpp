// quorvel-game: plays the game in a window, or headless at a fixed frame
// time as fast as the CPU allows.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include <cmath>

#include "app/autoplay_bot.h"
#include "app/command_line.h"
#include "app/data_tools.h"
#include "app/frame_stats.h"
#include "app/game_setup.h"
#include "app/heap_counter.h"
#include "app/input_script_writer.h"
#include "app/level_reloader.h"
#include "app/load_watch.h"
#include "app/recording_setup.h"
#include "app/sound_track.h"
#include "app/startup_timing.h"
#include "app/video_writer.h"
#include "libs/video_recording/audio_player_component.h"
#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/input/input_script.h"
#include "platform/input/input_system.h"
#include "platform/render/program_cache.h"
#include "platform/render/quality_settings.h"
#include "platform/render/render_system.h"
#include "platform/window/display.h"
#include "platform/services/player_prefs.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace {

// Writes every frame of a headless run, and the recording mode's sound
// track, to an MP4 file; a progress line on a terminal.
class Recorder {
 public:
  bool Open(const app::Options& options, std::string& error) {
    const double fps = 1.0 / options.dt;
    // The rate must be a whole number: a frame time of 0.03 s gives 33.33, which rounds to 33 and
    // is refused for being 0.33 off. The small tolerance absorbs the rounding of values such as
    // 1/60.
    _fps = static_cast<int>(std::lround(fps));
    if (_fps < 1 || std::abs(fps - _fps) > 1e-3) {
      error = "--record needs a frame time of 1/N seconds (--dt), e.g. the default 1/60";
      return false;
    }
    _path = options.record;
    if (!_writer.Open(_path, options.windowWidth, options.windowHeight, _fps, error)) return false;
    _progress = isatty(STDERR_FILENO) != 0;
    using Quorvel::Creative::VideoRecording::AudioPlayerComponent;
    // The observer captures this recorder, and Close removes it. A sound that cannot be started is
    // logged and the recording goes on without it.
    AudioPlayerComponent::PlaybackObserver() = [this](const engine::AudioClip& clip, float offset) {
      std::string why;
      if (!_track.Start(clip.name(), offset, why)) engine::Debug::LogError("--record: " + why);
    };
    return true;
  }

  bool AddFrame(const engine::Display& display, std::string& error) {
    engine::Image frame = display.ReadFrame();
    if (frame.empty()) {
      error = "no frame was rendered";
      return false;
    }
    // The picture goes first: it moves secondsWritten forward, and the sound is then mixed up to
    // that time, which keeps both tracks the same length frame by frame.
    if (!_writer.AddFrame(frame, error) || !_track.MixUntil(_writer.secondsWritten(), _writer, error)) return false;
    if (_progress && _writer.framesWritten() % 10 == 0) Progress();
    return true;
  }

  bool Close(std::string& error) {
    // Removed before the writer closes, so that no later playback reaches the track of a finished
    // recording.
    Quorvel::Creative::VideoRecording::AudioPlayerComponent::PlaybackObserver() = nullptr;
    const bool ok = _writer.Close(error);
    // Frames are reported in tens, so this last report brings the count up to date; the newline
    // then leaves the line that Progress keeps overwriting.
    if (_progress) {
      Progress();
      std::fputc('\n', stderr);
    }
    return ok;
  }

 private:
  void Progress() const {
    std::fprintf(stderr, "\rrecording %s: %d frames, %.2f s of video", _path.c_str(), _writer.framesWritten(),
                 _writer.secondsWritten());
    std::fflush(stderr);
  }

  app::VideoWriter _writer;
  app::SoundTrack _track;
  std::string _path;
  int _fps = 60;
  bool _progress = false;
};

// Sets up the display, the world and the optional tools, runs the frame loop, then closes the
// outputs and picks the exit code. The order of the locals matters: they are destroyed in reverse,
// so the reloader and the bot go before the world, and the world before the display. The result is
// 2 for an input script that does not load and 1 for other failures.
int RunGame(const app::Options& options, app::StartupTiming& startup) {
  engine::Display display;
  engine::DisplayOptions displayOptions;
  displayOptions.headless = options.headless;
  // Headless runs render only when a picture is asked for.
  displayOptions.graphics = !options.headless || !options.screenshot.empty() || !options.record.empty();
  displayOptions.width = options.windowWidth;
  displayOptions.height = options.windowHeight;
  displayOptions.title = "Quorvel Game";
  if (!display.Open(displayOptions)) return 1;
  startup.Mark("display");

  engine::World world;
  display.Attach(world);
  if (!options.inputScript.empty()) {
    auto script = engine::InputScript::Load(options.inputScript);
    if (!script) return 2;  // the reason is logged
    world.GetService<engine::InputSystem>().PlayScript(std::move(*script));
  }
  if (!app::LoadGame(world)) return 1;
  app::TraceTaps(world);
  std::unique_ptr<app::LevelReloader> reloader;
  if (options.watch) {
    reloader = std::make_unique<app::LevelReloader>(world);
    // A folder that cannot be watched is reported but does not stop the game.
    if (!reloader->available())
      std::fprintf(stderr, "quorvel-game: --watch: %s; level files are not reloaded\n", reloader->error().c_str());
  }
  if (!options.recordingSettings.empty()) app::PlaceRecordingHost();
  if (options.stats) app::TimeFirstFrame(world, startup);

  std::unique_ptr<Recorder> recorder;
  if (!options.record.empty()) {
    recorder = std::make_unique<Recorder>();
    std::string error;
    if (!recorder->Open(options, error)) {
      std::fprintf(stderr, "quorvel-game: --record: %s\n", error.c_str());
      return 1;
    }
  }
  std::unique_ptr<app::InputScriptWriter> inputWriter;
  if (!options.saveInput.empty()) {
    inputWriter = std::make_unique<app::InputScriptWriter>();
    std::string error;
    if (!inputWriter->Open(options.saveInput, error)) {
      std::fprintf(stderr, "quorvel-game: --save-input: %s\n", error.c_str());
      return 1;
    }
  }

  std::unique_ptr<app::AutoplayBot> bot;
  if (options.autoplay > 0) bot = std::make_unique<app::AutoplayBot>(world, options.autoplay, stdout, options.seed);

  // A headless screenshot of a run of known length draws only the frame it
  // keeps: every other frame runs in full (layout, particles, everything the
  // game reads) but issues no GL work. Runs that may end early (autoplay,
  // no frame count) or record every frame draw every frame.
  engine::RenderSystem& render = world.GetService<engine::RenderSystem>();
  const bool drawLastOnly =
      options.headless && !options.screenshot.empty() && options.frames > 0 && !bot && !recorder;

  // A saved session replays headless at the fixed frame time: play it at that time too.
  const float fixedDelta = options.dtGiven || options.headless || inputWriter ? options.dt : 0.0f;
  // Used as the step when fixedDelta is 0: options.dt for the first frame, since nothing has been
  // presented yet, then whatever the last Present returned.
  float frameTime = options.dt;
  // The first 60 frames warm up (first uses of text, pools, caches).
  constexpr int kWarmupFrames = 60;
  app::FrameStats stats(kWarmupFrames);
  app::LoadWatch loads;
  // QUORVEL_ALLOCATION_STACKS=N prints to stderr the call stacks of the
  // allocations of the first N steady frames that allocate.
  const char* stacksVar = std::getenv("QUORVEL_ALLOCATION_STACKS");
  // An unset variable or text that is not a number gives 0, which leaves stack recording off.
  int stackFrames = stacksVar ? std::atoi(stacksVar) : 0;
  startup.Mark("game load");
#ifdef __EMSCRIPTEN__
  // The page runs one frame per animation frame; main does not return, so
  // its locals live on for the rest of the page.
  struct Loop {
    engine::Display& display;
    engine::World& world;
    float fixedDelta, frameTime;
  } loop{display, world, fixedDelta, frameTime};
  // The 0 leaves the pace to the browser's requestAnimationFrame, and the final true keeps this
  // call from returning, so the loop below does not run there.
  emscripten_set_main_loop_arg(
      [](void* arg) {
        auto& l = *static_cast<Loop*>(arg);
        l.display.PollEvents();
        l.world.Step(l.fixedDelta > 0 ? l.fixedDelta : l.frameTime);
        l.frameTime = l.display.Present();
      },
      &loop, 0, true);
#endif
  // A negative frame count means no limit: the run then lasts until a quit request or until the
  // bot has finished.
  for (int frame = 0; options.frames < 0 || frame < options.frames; ++frame) {
    const auto start = std::chrono::steady_clock::now();
    // Whether the frame is a loading one is known only after it has run, so stacks are recorded on
    // suspicion and dropped below if it was. The frame limit matches the warm-up in FrameStats,
    // which gets one Add per completed pass.
    const bool recording = stackFrames > 0 && frame >= kWarmupFrames;
    if (recording) app::RecordAllocationStacks(true);
    // Read after recording is switched on, because preparing the unwinder may allocate and that
    // should not be charged to the frame.
    const std::int64_t allocations = app::HeapAllocations();
    display.PollEvents();
    // The pass that sees the quit request is left before the step, so it does not enter the
    // statistics.
    if (engine::Application::quitRequested()) break;
    if (drawLastOnly) render.renderingEnabled = frame == options.frames - 1;
    world.Step(fixedDelta > 0 ? fixedDelta : frameTime);
    // Follows the step, so that the input state and the frame number belong to the frame that has
    // just run.
    if (inputWriter) inputWriter->Capture(world.clock.frameCount, world.GetService<engine::InputSystem>());
    if (recorder) {
      std::string error;
      if (!recorder->AddFrame(display, error)) {
        std::fprintf(stderr, "\nquorvel-game: --record: %s\n", error.c_str());
        return 1;
      }
    }
    const bool finished = bot && bot->Finished();
    // The pass in which the bot finishes is not presented, but it still enters the statistics
    // before the loop ends.
    if (!finished) frameTime = display.Present();
    // The details are put together only when --stats will print them.
    if (!startup.done()) startup.FirstFrameShown(options.stats ? app::StartupDetails(display) : std::string());
    // Taken before the bookkeeping below, so that allocations made there are not counted as the
    // game's.
    const std::int64_t made = app::HeapAllocations() - allocations;
    if (recording) app::RecordAllocationStacks(false);
    // Called in every completed pass, whether or not stacks are recorded, since the call also
    // clears what it reports.
    const bool loading = loads.TakeLoading();
    // The time runs from before PollEvents to here, so encoding a recorded frame and any waiting
    // in Present are part of it.
    stats.Add(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), made, loading);
    if (recording && !loading && made > 0) {
      std::fprintf(stderr, "steady frame %d: %lld allocations\n", frame, static_cast<long long>(made));
      std::fflush(stderr);
      app::PrintAllocationStacks(STDERR_FILENO);
      // Counts down only for frames that were printed: with N = 3, steady frames without
      // allocations are passed over until three have been shown.
      --stackFrames;
    } else if (recording) {
      // Dropped here, or the stacks of a loading frame would be printed with the next steady
      // frame's.
      app::ClearAllocationStacks();
    }
    if (finished) break;
  }
  if (recorder) {
    std::string error;
    // Finishing the video can still fail, and then the run fails even though its frames were
    // accepted.
    if (!recorder->Close(error)) {
      std::fprintf(stderr, "quorvel-game: --record: %s\n", error.c_str());
      return 1;
    }
  }
  // Write errors met during the session surface here, since Capture does not report them.
  if (inputWriter && !inputWriter->Close()) {
    std::fprintf(stderr, "quorvel-game: --save-input: writing '%s' failed\n", options.saveInput.c_str());
    return 1;
  }
  // Taken after the loop, so it shows the last frame drawn; with drawLastOnly that is the one
  // frame that was rendered.
  if (!options.screenshot.empty() && !display.SaveScreenshot(options.screenshot)) return 1;
  if (bot) bot->PrintSummary();
  if (options.stats) std::printf("%s\n%s\n", stats.Line().c_str(), startup.Line().c_str());
  engine::PlayerPrefs::Close();
  // Tested after the summary and the statistics, so a failed autoplay run still prints them. This
  // case comes first because it names the cause; the next one covers a run cut short by a quit
  // request or the frame limit.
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

// Holds the recording settings for the whole of RunGame, so they outlive its world and display.
// They are loaded first, which lets a bad settings file end the program with 2 before a window
// opens.
int Run(const app::Options& options, app::StartupTiming& startup) {
  std::unique_ptr<engine::Asset> recordingSettings;
  if (!options.recordingSettings.empty()) {
    std::string error;
    recordingSettings = app::LoadRecordingSettings(options.recordingSettings, error);
    if (!recordingSettings) {
      std::fprintf(stderr, "quorvel-game: --recording-settings: %s\n", error.c_str());
      return 2;
    }
  }
  const int code = RunGame(options, startup);
  // Runs whatever RunGame returned, and while the settings object still exists; that is freed when
  // this function returns.
  app::ReleaseRecordingSettings();
  return code;
}

}  // namespace

// Parses the options, handles the modes that need no game, then prepares the process-wide state
// that Run depends on. Command lines that cannot be parsed end with 2.
int main(int argc, char** argv) {
  // Created first, so that its marks also cover the parsing and the opening of the store.
  app::StartupTiming startup;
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
  // Set before the data tools and the game start, so that their messages can reach the file.
  if (!options.logFile.empty() && !engine::Debug::SetLogFile(options.logFile)) {
    std::fprintf(stderr, "quorvel-game: cannot write the log file '%s'\n", options.logFile.c_str());
    return 1;
  }
  engine::Debug::SetTraceEnabled(options.trace);
  // The bot receives the same seed in RunGame, so one option governs both.
  engine::Random::InitState(options.seed);
  // The data tools return here, before the store is opened or a display is created.
  if (options.checkData) return app::CheckData(options.checkDataDir);
  if (options.listTypes) return options.missingUnits ? app::ListMissingUnits() : app::ListTypes();
  engine::Application::SetHeadless(options.headless);
  // QUORVEL_ANTI_ALIASING=N sets the multisample count (0, 2, 4, 8) for measuring.
  if (const char* samples = std::getenv("QUORVEL_ANTI_ALIASING"); samples && *samples)
    engine::QualitySettings::SetAntiAliasing(std::atoi(samples));
#ifdef __EMSCRIPTEN__
  setenv("QUORVEL_ASSETS", "/assets", 1);  // where the page's data file is mounted
#endif
  // Headless runs are silent: the game's sounds play into SDL's dummy driver.
  if (options.headless) setenv("SDL_AUDIODRIVER", "dummy", 1);
#ifdef __EMSCRIPTEN__
  if (!engine::BrowserStorage::Available())
    engine::Debug::LogWarning("Saved progress: this browser keeps no storage for the page; progress lasts until it is closed");
  const std::filesystem::path dataDir = engine::BrowserStorage::kDataDir;
#else
  const std::filesystem::path dataDir =
      options.dataDir.empty() ? engine::PlayerPrefs::DefaultDataDir() : std::filesystem::path(options.dataDir);
#endif
  // Has to come before Run, because loading the game subscribes a checkpoint of this store to
  // scene changes.
  engine::PlayerPrefs::Open(dataDir);
  // Linked shader programs are kept next to the store, so later starts skip compiling them.
  engine::ProgramCache::SetDirectory(dataDir / "program-cache");
  startup.Mark("store");
  return Run(options, startup);
}
