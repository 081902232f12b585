/*
 * Builds the caption bar once, from the settings. OnInitialize goes from prefab to instance to
 * widget and stops quietly at the first one missing, in which case tagLineWidget() stays null. The
 * styling calls come last because they need the widget.
 */
#include "libs/video_recording/tag_line_component.h"

#include "libs/video_recording/creative_video_recording.h"
#include "libs/video_recording/tag_line_widget.h"
#include "libs/video_recording/video_recording_settings.h"
#include "platform/core/game_object.h"
#include "platform/ui/font.h"

namespace Quorvel::Creative::VideoRecording {

// The result refers into `settings` and is valid only as long as that object lives.
const std::string& TagLineComponent::GetFontAsset(const TagLineSettings& settings, TagLineFont font) {
  switch (font) {
    case TagLineFont::Arial: return settings.arialFontAsset;
    case TagLineFont::ArialRounded: return settings.arialRoundedFontAsset;
    case TagLineFont::Calibri: return settings.calibriFontAsset;
    case TagLineFont::Impact: return settings.impactFontAsset;
  }
  // Reached by a stored integer outside the enumeration, such as 7; without it the function would
  // end without a value.
  return settings.arialFontAsset;
}

void TagLineComponent::OnInitialize() {
  VideoRecordingSettings& s = *Settings();
  if (!s.enableTagLine) return;
  engine::GameObject* prefab = s.tagLineSettings.tagLineWidgetPrefab.Get();
  if (!prefab) return;  // the template is the developers' contract; nothing to build without it
  engine::GameObject* instance = engine::Instantiate(*prefab, &MonoHandler()->transform());
  if (!instance) return;
  _tagLineWidget = instance->GetComponent<TagLineWidget>();
  if (!_tagLineWidget) return;
  _tagLineWidget->SetTagLineText(s.tagLineText);
  const std::string& fontName = GetFontAsset(s.tagLineSettings, s.tagLineFont);
  // An empty name skips the load and passes null, which selects the text's default font.
  _tagLineWidget->SetTagLineFont(fontName.empty() ? nullptr : engine::Font::Load(fontName));
  _tagLineWidget->SetTagLineTextColor(s.tagLineTextColor);
  _tagLineWidget->SetBackgroundColor(s.tagLineBackgroundColor);
}

}  // namespace Quorvel::Creative::VideoRecording
