#pragma once
// DebugOverlay: the on-screen face of the debug panel. Each frame, after
// input sampling, it hands the panel this frame's keys and touches (F1,
// backquote, four-finger tap) and, while the panel is open, shows the
// panel's page (frame rate, time scale, level, options, last log lines) on a
// canvas of its own drawn above every other. The overlay's objects are kept
// across scene loads and are made on first open.
//
// Errors: ShowError puts a message in a red box at the top of the screen,
// above the game and the panel, whether the panel is open or not, until
// ClearError (the live reload of level files shows a file's load errors
// there). The box changes at the frame's overlay refresh
// (frame_slot::kDebugOverlayRefresh) after the call.

#include <string>
#include <vector>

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
  // Lines of an error message shown: the rest are counted ("... 3 more").
  static constexpr int kShownErrorLines = 12;

  // Shows `title` and `lines` in the error box, replacing what it showed.
  void ShowError(std::string title, std::vector<std::string> lines);
  void ClearError();
  // The error box's text as shown ("" when it is hidden): the title, then
  // each line (at most kShownErrorLines), one per line.
  const std::string& errorText() const { return _errorText; }

 private:
  void Poll();
  void Refresh();
  void Build();
  void RefreshError();
  void BuildError();

  World& _world;
  int _inputHook = -1;
  int _refreshHook = -1;
  Ref<GameObject> _root;
  Ref<Text> _text;
  std::string _errorText;
  bool _errorChanged = false;
  Ref<GameObject> _errorRoot;
  Ref<Text> _errorLabel;
  float _sinceRefresh = 0;  // seconds of real time
};

}  // namespace engine
