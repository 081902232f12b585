/*
 * Brackets one test with engine-wide setup and teardown, collecting log lines through a sink into
 * a list that the counting methods search.
 */
#include "tests/support/test_world.h"

#include "platform/core/application.h"
#include "platform/core/random.h"

namespace testing_support {

TestWorld::TestWorld(float delta) : delta(delta) {
  engine::Debug::SetConsoleEnabled(false);
  engine::Debug::SetTraceEnabled(true);
  // Added before the world exists, so lines logged while it is built are kept; the callback holds
  // `this`, so it must not outlive the object.
  _sink = engine::Debug::AddSink([this](engine::LogType type, std::string_view text) {
    _logs.push_back({type, std::string(text)});
  });
  engine::Random::InitState(1);
  engine::Application::SetHeadless(true);
  engine::Application::ClearQuit();
  _world = std::make_unique<engine::World>();
}

TestWorld::~TestWorld() {
  // Destroyed while the sink is still attached, so teardown messages have a live list to land in.
  _world.reset();
  engine::Debug::RemoveSink(_sink);
  engine::Debug::SetTraceEnabled(false);
}

void TestWorld::Step(int frames) {
  for (int i = 0; i < frames; ++i) _world->Step(delta);
}

void TestWorld::StepSeconds(float seconds) {
  // Rounds to the nearest frame: 0.11 s at 1/60 gives 7.1, so 7 frames.
  int frames = static_cast<int>(seconds / delta + 0.5f);
  Step(frames < 1 ? 1 : frames);
}

engine::GameObject& TestWorld::Create(std::string name) {
  return engine::GameObject::Create(std::move(name));
}

int TestWorld::CountLogs(std::string_view text) const {
  int n = 0;
  // Counts lines, not occurrences; an empty `text` matches every line.
  for (const auto& line : _logs)
    if (line.text.find(text) != std::string::npos) ++n;
  return n;
}

int TestWorld::CountLogs(engine::LogType type) const {
  int n = 0;
  for (const auto& line : _logs)
    if (line.type == type) ++n;
  return n;
}

}  // namespace testing_support
