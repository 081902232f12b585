#pragma once
// DebugPanel: the model of the in-game debug panel; the UI draws it (and
// Dump() gives it as text). It holds whether the panel is open, the options
// containers the game registered, and the built-in page: frame rate, time
// scale, the level shown by the game and the last log lines.
//
// Opening and closing: once per frame the owner of the input passes this
// frame's key and touch state to HandleInput. F1 or the backquote key going
// down toggles the panel; so does a four-finger tap: four or more fingers
// down, then all of them lifted within kFourFingerTapSeconds of the fourth
// (unscaled time). OnVisibilityChanged(isVisible) fires after each change,
// never for a request that changes nothing.
//
// Frame rate: frames per second over the last kFrameRateWindow frames of
// unscaled time, sampled at FramePhase::Input. Log lines: every line the
// engine log writes from the panel's creation on, the newest logCapacity()
// kept. Each kept line has room for kLogLineReserve characters from the
// start, so storing a line up to that long never allocates. Main thread only.

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/event.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/services/debug_options.h"

namespace engine {

// One frame's input as the panel needs it.
struct DebugPanelInput {
  bool f1Pressed = false;         // F1 went down this frame
  bool backquotePressed = false;  // the backquote key went down this frame
  int touchCount = 0;             // fingers on the screen this frame
};

class DebugPanel : public WorldService {
 public:
  static constexpr float kFourFingerTapSeconds = 0.5f;
  static constexpr int kFrameRateWindow = 30;
  static constexpr int kDefaultLogCapacity = 50;
  static constexpr std::size_t kLogLineReserve = 256;

  struct LogEntry {
    LogType type;
    std::string text;
  };

  explicit DebugPanel(World& world);
  ~DebugPanel() override;
  DebugPanel(const DebugPanel&) = delete;

  // The current world's panel.
  static DebugPanel& Current();

  Event<bool> OnVisibilityChanged;
  // Raised when a container is added or removed (the UI rebuilds its pages).
  Event<> OnOptionsChanged;

  bool isVisible() const { return _visible; }
  void SetVisible(bool visible);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  void Toggle() { SetVisible(!_visible); }

  void HandleInput(const DebugPanelInput& input);

  // Registers a container; registering one twice is ignored.
  void AddOptionsContainer(std::shared_ptr<DebugOptionsContainer> container);
  void RemoveOptionsContainer(const DebugOptionsContainer& container);
  const std::vector<std::shared_ptr<DebugOptionsContainer>>& optionsContainers() const { return _containers; }

  // Frames per second; 0 before the first frame.
  float frameRate() const;
  float timeScale() const;

  // The level as the game names it ("-" until set).
  const std::string& levelText() const { return _levelText; }
  void SetLevelText(std::string text) { _levelText = std::move(text); }
  void SetLevel(int level) { _levelText = std::to_string(level); }

  // Kept log lines, oldest first.
  int logLineCount() const { return _logCount; }
  const LogEntry& logLine(int index) const;
  int logCapacity() const { return static_cast<int>(_log.size()); }
  // Keeps the newest `lines` (at least 1) from now on.
  void SetLogCapacity(int lines);

  // The panel as text: state, built-in page, every container's options with
  // their values, the kept log lines.
  std::string Dump() const;

 private:
  void SampleFrame();
  void AddLogLine(LogType type, std::string_view text);
  void ReserveLogLines();

  World& _world;
  int _hook = -1;
  int _sink = -1;
  bool _visible = false;

  bool _tapArmed = false;
  float _tapStart = 0;
  int _lastTouchCount = 0;

  std::array<float, kFrameRateWindow> _frameTimes{};
  int _frameNext = 0;
  int _frameCount = 0;
  float _frameSum = 0;

  std::string _levelText = "-";
  std::vector<std::shared_ptr<DebugOptionsContainer>> _containers;

  std::vector<LogEntry> _log;  // ring buffer
  int _logStart = 0;
  int _logCount = 0;
};

}  // namespace engine
