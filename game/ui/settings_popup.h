#pragma once
// SettingsPopup: switches vibration and sound and opens the terms-of-use and
// privacy pages; every button and real toggle change plays the tap sound. Not a panel: the menu shows and hides it; it keeps its own IsShown.
// Toggle changes reach the setting only while the popup is shown, so the
// toggle can be brought in line with the setting on Show without writing.

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace engine {
class Button;
class Toggle;
class CanvasGroup;
}  // namespace engine

class SettingsPopup : public engine::Component {
 public:
  engine::Ref<engine::Button> closeButton;
  engine::Ref<engine::Button> termsOfUseButton;
  engine::Ref<engine::Button> privacyPolicyButton;
  engine::Ref<engine::Toggle> vibrationToggle;
  engine::Ref<engine::Toggle> soundToggle;  // optional; mirrors and edits the sound setting

  engine::CanvasGroup* CanvasGroup();
  bool IsShown() const { return _isShown; }

  void Awake() override;
  void Show();
  void Hide();

 private:
  void CloseButtonClicked();
  void TermsOfUseButtonClicked();
  void PrivacyPolicyButtonClicked();
  void VibrationToggleValueChanged(bool value);
  void SoundToggleValueChanged(bool value);

  engine::Ref<engine::CanvasGroup> _canvasGroup;
  bool _isShown = false;
};
