#pragma once
// InfoDialogPanel: the SDK's short info message ("No ads available yet"),
// built from the settings' InfoDialogPanelPrefab under the facade's object.
// The canvas group starts transparent; a message fades in over 0.4 s,
// stays 1 s and fades out over 0.6 s, all on unscaled time (it runs while
// the game's time stands still). A new message restarts the fade at alpha
// 0. The object is never deactivated; it stays transparent between
// messages.

#include <string>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace engine {
class CanvasGroup;
class Text;
}  // namespace engine

namespace Quorvel::MarketingSDK::Core {

class Settings;

class InfoDialogPanel : public engine::Component {
 public:
  static constexpr float ShowMessageFadeInDuration = 0.4f;   // seconds
  static constexpr float ShowMessageStayDuration = 1.0f;     // seconds
  static constexpr float ShowMessageFadeOutDuration = 0.6f;  // seconds

  engine::Ref<engine::CanvasGroup> infoMessagePanel;  // its rectangle is placed by Initialize
  engine::Ref<engine::Text> infoMessageText;

  bool IsInitialized() const { return _isInitialized; }
  // Anchors the panel vertically at the settings' InfoDialogVerticalPosition.
  void Initialize(const Settings& settings);
  // Before Initialize: an engine error line and the message is dropped.
  void ShowInfoMessage(const std::string& message);

  // The alpha of a message shown `t` seconds ago.
  static float AlphaAt(float t);

  void Awake() override;
  void Update() override;

 private:
  bool _isInitialized = false;
  const Settings* _settings = nullptr;
  float _showMessageTime = -1;  // unscaled seconds; -1: nothing shown
};

}  // namespace Quorvel::MarketingSDK::Core
