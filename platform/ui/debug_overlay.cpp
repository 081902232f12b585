/*
 * Drives the debug panel's screen objects from two frame hooks: one passes input to the DebugPanel
 * service, the other updates the error box and then the panel's page. ShowError and ClearError
 * only change a stored string and raise a flag; the scene objects are touched later, in the
 * refresh hook. Both canvases are built when first needed, held through Ref handles, and hidden by
 * deactivating them.
 */
#include "platform/ui/debug_overlay.h"

#include <algorithm>
#include <sstream>

#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/input/input_system.h"
#include "platform/services/debug_panel.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"

namespace engine {
namespace {
// Real time between rebuilds of the page text: at 60 frames a second, about every 15th frame.
constexpr float kRefreshSeconds = 0.25f;
}

DebugOverlay::DebugOverlay(World& world) : _world(world) {
  world.GetService<DebugPanel>();
  // Right after input sampling, so the toggle is seen in the frame it happens.
  _inputHook = world.AddHook(frame_slot::kDebugOverlayInput, [this] { Poll(); });
  _refreshHook = world.AddHook(frame_slot::kDebugOverlayRefresh, [this] { Refresh(); });
}

// Both hooks call into this object, so they must go before it does.
DebugOverlay::~DebugOverlay() {
  _world.RemoveHook(_inputHook);
  _world.RemoveHook(_refreshHook);
}

// Runs whether the panel is open or not, since these inputs are also what opens it. The keys are
// reported only in the frame they go down, the touches as the current count.
void DebugOverlay::Poll() {
  DebugPanelInput input;
  input.f1Pressed = Input::GetKeyDown(KeyCode::F1);
  input.backquotePressed = Input::GetKeyDown(KeyCode::BackQuote);
  input.touchCount = Input::touchCount();
  _world.GetService<DebugPanel>().HandleInput(input);
}

void DebugOverlay::Build() {
  GameObject& root = GameObject::Create("DebugOverlay");
  SceneManager::DontDestroyOnLoad(root);
  root.AddComponent<RectTransform>();
  Canvas& canvas = root.AddComponent<Canvas>();
  canvas.sortingOrder = 32000;

  GameObject& back = GameObject::Create("Back", &root.transform());
  auto& backRect = back.AddComponent<RectTransform>();
  backRect.SetAnchorMin({0, 0});
  backRect.SetAnchorMax({1, 1});
  backRect.SetSizeDelta({0, 0});
  back.AddComponent<UIImage>().SetColor(Color{0.08f, 0.07f, 0.16f, 0.82f});

  // Made after the background and under the same parent, so the hierarchy-order walk draws the
  // text on top of it.
  GameObject& label = GameObject::Create("Text", &root.transform());
  auto& rect = label.AddComponent<RectTransform>();
  rect.SetAnchorMin({0, 0});
  rect.SetAnchorMax({1, 1});
  rect.SetSizeDelta({-80, -160});
  Text& text = label.AddComponent<Text>();
  text.SetFontSize(34);
  text.SetAlignment(TextAnchor::UpperLeft);
  text.SetColor(Color{0.95f, 0.95f, 1.0f, 1.0f});
  text.raycastTarget = false;
  _root = Ref<GameObject>(root);
  _text = Ref<Text>(text);
}

// With 15 lines, 12 are added and then "... 3 more". When called several times between two
// refreshes, the last message wins.
void DebugOverlay::ShowError(std::string title, std::vector<std::string> lines) {
  std::string text = std::move(title);
  const int shown = std::min<int>(static_cast<int>(lines.size()), kShownErrorLines);
  for (int i = 0; i < shown; ++i) text += "\n" + lines[i];
  if (static_cast<int>(lines.size()) > shown)
    text += "\n... " + std::to_string(lines.size() - shown) + " more";
  _errorText = std::move(text);
  _errorChanged = true;
}

void DebugOverlay::ClearError() {
  if (_errorText.empty()) return;
  _errorText.clear();
  _errorChanged = true;
}

void DebugOverlay::BuildError() {
  GameObject& root = GameObject::Create("DebugOverlayError");
  SceneManager::DontDestroyOnLoad(root);
  root.AddComponent<RectTransform>();
  Canvas& canvas = root.AddComponent<Canvas>();
  canvas.sortingOrder = 32001;  // above the panel

  GameObject& back = GameObject::Create("Back", &root.transform());
  auto& backRect = back.AddComponent<RectTransform>();
  // The box spans the top 30% of the canvas, from 0.7 to 1 of its height.
  backRect.SetAnchorMin({0, 0.7f});
  backRect.SetAnchorMax({1, 1});
  backRect.SetSizeDelta({-20, -20});
  back.AddComponent<UIImage>().SetColor(Color{0.45f, 0.04f, 0.06f, 0.92f});

  // Unlike in Build, the label is a child of the background, so its anchors and margins follow the
  // box and not the whole canvas.
  GameObject& label = GameObject::Create("Text", &back.transform());
  auto& rect = label.AddComponent<RectTransform>();
  rect.SetAnchorMin({0, 0});
  rect.SetAnchorMax({1, 1});
  rect.SetSizeDelta({-30, -30});
  Text& text = label.AddComponent<Text>();
  text.SetFontSize(28);
  text.SetAlignment(TextAnchor::UpperLeft);
  text.SetColor(Color{1.0f, 0.95f, 0.9f, 1.0f});
  text.raycastTarget = false;
  _errorRoot = Ref<GameObject>(root);
  _errorLabel = Ref<Text>(text);
}

void DebugOverlay::RefreshError() {
  if (!_errorChanged) return;
  _errorChanged = false;
  if (_errorText.empty()) {
    if (GameObject* root = _errorRoot.Get()) root->SetActive(false);
    return;
  }
  // The handle is also empty if the objects were destroyed, so the box is then built anew.
  if (!_errorRoot) BuildError();
  if (GameObject* root = _errorRoot.Get()) root->SetActive(true);
  if (Text* text = _errorLabel.Get()) text->SetText(_errorText);
}

// The error box comes first because the early returns below would skip it while the panel is
// closed.
void DebugOverlay::Refresh() {
  RefreshError();
  DebugPanel& panel = _world.GetService<DebugPanel>();
  if (!panel.isVisible()) {
    if (GameObject* root = _root.Get(); root && root->activeSelf()) root->SetActive(false);
    return;
  }
  if (!_root) Build();
  GameObject* root = _root.Get();
  if (!root->activeSelf()) {
    root->SetActive(true);
    // A full interval makes the test below pass at once, so a reopened page doesn't show its old
    // text for another quarter second.
    _sinceRefresh = kRefreshSeconds;
  }
  // Unscaled time keeps the page updating when the time scale is 0.
  _sinceRefresh += Time::unscaledDeltaTime();
  if (_sinceRefresh < kRefreshSeconds) return;
  _sinceRefresh = 0;
  std::ostringstream out;
  out.precision(3);
  out << "DEBUG  (F1 or ` to close)\n\n";
  out << "FPS " << panel.frameRate() << "    time scale " << panel.timeScale() << "\n";
  if (!panel.levelText().empty()) out << "level " << panel.levelText() << "\n";
  for (const auto& container : panel.optionsContainers()) {
    out << "\n[" << container->name() << "]";
    if (container->options().empty()) out << " no options";
    out << "\n";
    for (const auto& option : container->options()) out << "  " << option.name() << "\n";
  }
  out << "\nlog\n";
  const int count = panel.logLineCount();
  // With 20 log lines this prints 6 to 19; with fewer than 14 it starts at 0.
  for (int i = std::max(0, count - kShownLogLines); i < count; ++i) out << panel.logLine(i).text << "\n";
  if (Text* text = _text.Get()) text->SetText(out.str());
}

}  // namespace engine
