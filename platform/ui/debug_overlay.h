#pragma once
// DebugOverlay: the on-screen face of the debug panel. Each frame, after
// input sampling, it hands the panel this frame's keys and touches (F1,
// backquote, four-finger tap) and, while the panel is open, shows the
// panel's page (frame rate, time scale, level, options, last log lines) on a
// canvas of its own drawn above every other. The overlay's objects are kept
// across scene loads and are made on first open.

#include "platform/core/ref.h"
#include "platform/core/world.h"

namespace engine {

class GameObject;
class Text;

class DebugOverlay : public WorldService {
 public:
  explicit DebugOverlay(World& world);
  ~DebugOverlay() override;
  DebugOverlay(const DebugOverlay&) = delete;

  // Text lines shown: the newest log lines beyond these are cut.
  static constexpr int kShownLogLines = 14;

 private:
  void Poll();
  void Refresh();
  void Build();

  World& _world;
  int _inputHook = -1;
  int _refreshHook = -1;
  Ref<GameObject> _root;
  Ref<Text> _text;
  float _sinceRefresh = 0;  // seconds of real time
};

}  // namespace engine
