#pragma once
// TestWorld: a fresh engine World for one test. It steps frames at a fixed
// delta and captures every log line, so tests can drive the engine frame by
// frame and assert the fixed messages the code writes.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace testing_support {

struct LogLine {
  engine::LogType type;
  std::string text;
};

class TestWorld {
 public:
  // `delta`: the unscaled frame time of each Step, seconds.
  explicit TestWorld(float delta = 1.0f / 60.0f);
  ~TestWorld();

  engine::World& world() { return *_world; }

  // Runs `frames` frames.
  void Step(int frames = 1);
  // Runs frames until `seconds` of unscaled time have passed.
  void StepSeconds(float seconds);

  // A new active root object in the active scene.
  engine::GameObject& Create(std::string name = "Object");

  const std::vector<LogLine>& logs() const { return _logs; }
  // Lines containing `text` (any level).
  int CountLogs(std::string_view text) const;
  int CountLogs(engine::LogType type) const;
  void ClearLogs() { _logs.clear(); }

  float delta = 1.0f / 60.0f;

 private:
  std::unique_ptr<engine::World> _world;
  std::vector<LogLine> _logs;
  int _sink = -1;
};

}  // namespace testing_support
