/*
 * Keeps the debug panel's state and renders it as text. The constructor ties it to two sources, a
 * world hook that samples frame times and a log sink that stores lines, and the destructor unties
 * both. HandleInput turns keys and touches into Toggle, which goes through SetVisible like Show
 * and Hide. Frame times and log lines each sit in a ring buffer.
 */
#include "platform/services/debug_panel.h"

#include <algorithm>
#include <cassert>
#include <cstdio>

#include "platform/core/time.h"

namespace engine {

DebugPanel::DebugPanel(World& world) : _world(world), _log(kDefaultLogCapacity) {
  _hook = world.AddHook(frame_slot::kDebugPanelSample, [this] { SampleFrame(); });
  // Done before the sink is added, so the first line already finds its storage ready.
  ReserveLogLines();
  _sink = Debug::AddSink([this](LogType type, std::string_view text) { AddLogLine(type, text); });
}

void DebugPanel::ReserveLogLines() {
  for (LogEntry& entry : _log) entry.text.reserve(kLogLineReserve);
}

DebugPanel::~DebugPanel() {
  // Both callbacks capture this, so they have to be gone before the members are destroyed.
  Debug::RemoveSink(_sink);
  _world.RemoveHook(_hook);
}

DebugPanel& DebugPanel::Current() { return World::Current().GetService<DebugPanel>(); }

void DebugPanel::SetVisible(bool visible) {
  if (visible == _visible) return;
  // Set before the event, so a listener that asks isVisible() sees the new state.
  _visible = visible;
  OnVisibilityChanged.Invoke(visible);
}

void DebugPanel::HandleInput(const DebugPanelInput& input) {
  if (input.f1Pressed || input.backquotePressed) Toggle();

  const float now = Time::unscaledTime();
  // Arms on the step up to four fingers, not while they stay down. Touch counts of 2, 4, 4, 0 arm
  // at the first 4 and toggle at the 0.
  if (input.touchCount >= 4 && _lastTouchCount < 4 && !_tapArmed) {
    _tapArmed = true;
    _tapStart = now;
  }
  // Must come before the release check: fingers lifted after 0.6 seconds then disarm the tap
  // instead of toggling.
  if (_tapArmed && now - _tapStart > kFourFingerTapSeconds) _tapArmed = false;  // a hold, not a tap
  if (_tapArmed && input.touchCount == 0) {
    _tapArmed = false;
    Toggle();
  }
  _lastTouchCount = input.touchCount;
}

void DebugPanel::AddOptionsContainer(std::shared_ptr<DebugOptionsContainer> container) {
  assert(container && "DebugPanel::AddOptionsContainer: give a container");
  // Compares pointers, so two containers with the same name can both be registered.
  if (std::find(_containers.begin(), _containers.end(), container) != _containers.end()) return;
  _containers.push_back(std::move(container));
  OnOptionsChanged.Invoke();
}

void DebugPanel::RemoveOptionsContainer(const DebugOptionsContainer& container) {
  auto removed = std::erase_if(_containers, [&](const auto& c) { return c.get() == &container; });
  if (removed) OnOptionsChanged.Invoke();
}

void DebugPanel::SampleFrame() {
  const float dt = Time::unscaledDeltaTime();
  // In a full window _frameNext is the oldest sample, so its time leaves the sum before the slot
  // is overwritten. This keeps the sum current without adding up the window again.
  if (_frameCount == kFrameRateWindow) _frameSum -= _frameTimes[_frameNext];
  else ++_frameCount;
  _frameTimes[_frameNext] = dt;
  _frameSum += dt;
  _frameNext = (_frameNext + 1) % kFrameRateWindow;
}

float DebugPanel::frameRate() const {
  // A sum of 0 is possible even with samples, when no time passed; the check avoids dividing by
  // it.
  if (_frameCount == 0 || _frameSum <= 0) return 0;
  // 30 frames that took 0.5 seconds together give 60.
  return static_cast<float>(_frameCount) / _frameSum;
}

float DebugPanel::timeScale() const { return Time::timeScale(); }

void DebugPanel::AddLogLine(LogType type, std::string_view text) {
  const int capacity = logCapacity();
  int slot;
  if (_logCount < capacity) {
    // The first free slot follows the newest line: start 0 and count 3 give slot 3.
    slot = (_logStart + _logCount) % capacity;
    ++_logCount;
  } else {
    // When full, the oldest line is overwritten and the start moves on, wrapping from 49 to 0 at a
    // capacity of 50.
    slot = _logStart;
    _logStart = (_logStart + 1) % capacity;
  }
  _log[slot].type = type;
  _log[slot].text.assign(text);  // reuses the slot's storage
}

const DebugPanel::LogEntry& DebugPanel::logLine(int index) const {
  assert(index >= 0 && index < _logCount && "DebugPanel::logLine: index out of range");
  return _log[(_logStart + index) % logCapacity()];
}

void DebugPanel::SetLogCapacity(int lines) {
  lines = std::max(1, lines);
  std::vector<LogEntry> kept;
  int keep = std::min(lines, _logCount);
  kept.reserve(lines);
  // logLine still reads the old ring here, so the swap has to wait. Going from 50 lines to 10, i
  // runs from 40 to 49 and the newest ten are copied, oldest first.
  for (int i = _logCount - keep; i < _logCount; ++i) kept.push_back(logLine(i));
  // Blank entries fill the rest, because logCapacity() is the vector's size.
  kept.resize(lines);
  _log = std::move(kept);
  _logStart = 0;
  _logCount = keep;
  ReserveLogLines();
}

std::string DebugPanel::Dump() const {
  std::string out;
  char line[128];
  out += _visible ? "Debug panel (open)\n" : "Debug panel (closed)\n";
  std::snprintf(line, sizeof line, "Frame rate: %.1f fps\nTime scale: %.2f\n", frameRate(), timeScale());
  out += line;
  out += "Level: " + _levelText + "\n";
  for (const auto& container : _containers) {
    out += "[" + container->name() + "]\n";
    for (const DebugOption& option : container->options()) {
      switch (option.kind()) {
        case DebugOptionKind::Slider:
          std::snprintf(line, sizeof line, " (%.2f..%.2f)", option.min(), option.max());
          out += "  " + option.name() + " = " + option.ValueText() + line + "\n";
          break;
        case DebugOptionKind::Toggle: out += "  " + option.name() + " = " + option.ValueText() + "\n"; break;
        case DebugOptionKind::Button: out += "  <" + option.name() + ">\n"; break;
      }
    }
  }
  out += "Log (" + std::to_string(_logCount) + " lines):\n";
  for (int i = 0; i < _logCount; ++i) {
    const LogEntry& entry = logLine(i);
    out += std::string("  ") + LogTypeName(entry.type) + ": " + entry.text + "\n";
  }
  return out;
}

}  // namespace engine
