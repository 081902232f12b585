/*
 * Shows a short text by driving a canvas group's alpha from the time since the message was
 * requested. ShowInfoMessage only records the start time and sets the text; Update then works out
 * the alpha anew each frame through AlphaAt. Initialize must come first, or messages are refused.
 */
#include "libs/marketing_sdk/core/info_dialog_panel.h"

#include <algorithm>

#include "libs/marketing_sdk/core/settings.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/reflect/type_builder.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace Quorvel::MarketingSDK::Core {

void InfoDialogPanel::Awake() {
  if (auto* group = infoMessagePanel.Get()) group->SetAlpha(0);
}

void InfoDialogPanel::Initialize(const Settings& settings) {
  _settings = &settings;
  if (auto* group = infoMessagePanel.Get())
    if (auto* rect = dynamic_cast<engine::RectTransform*>(&group->transform())) {
      const float y = settings.InfoDialogVerticalPosition;
      // Both anchors get the same y, so the panel hangs on one horizontal line of its parent, and
      // the zero offset below puts it right there; x keeps the template's layout.
      rect->SetAnchors({rect->anchorMin().x, y}, {rect->anchorMax().x, y});
      rect->SetAnchoredPosition({rect->anchoredPosition().x, 0});
    }
  _isInitialized = true;
}

void InfoDialogPanel::ShowInfoMessage(const std::string& message) {
  if (!_isInitialized) {
    engine::Debug::LogError("Info Dialog Panel not initialized. Canceling show info message request.");
    return;
  }
  _showMessageTime = engine::Time::unscaledTime();
  if (auto* group = infoMessagePanel.Get()) group->SetAlpha(0);
  if (auto* text = infoMessageText.Get()) text->SetText(message);
}

// For example, 0.2 s gives 0.5, 1 s gives 1, 1.7 s gives 1 - 0.3 / 0.6 = 0.5, and from 2 s on it
// is 0. A negative `t` gives 0.
float InfoDialogPanel::AlphaAt(float t) {
  if (t < ShowMessageFadeInDuration) return std::max(0.0f, t / ShowMessageFadeInDuration);
  if (t < ShowMessageFadeInDuration + ShowMessageStayDuration) return 1;
  const float fadeStart = ShowMessageFadeInDuration + ShowMessageStayDuration;
  if (t < fadeStart + ShowMessageFadeOutDuration)
    return 1 - std::clamp((t - fadeStart) / ShowMessageFadeOutDuration, 0.0f, 1.0f);
  return 0;
}

void InfoDialogPanel::Update() {
  // Negative means no message yet. The time is not reset after a fade, so later frames simply keep
  // setting alpha 0.
  if (_showMessageTime < 0) return;
  if (auto* group = infoMessagePanel.Get()) group->SetAlpha(AlphaAt(engine::Time::unscaledTime() - _showMessageTime));
}

QUORVEL_TYPE(InfoDialogPanel, "Quorvel.MarketingSDK.Core.UI.InfoDialogPanel") {
  QUORVEL_FIELDS(type, infoMessagePanel, infoMessageText);
}

}  // namespace Quorvel::MarketingSDK::Core
