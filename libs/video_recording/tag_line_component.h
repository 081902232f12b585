#pragma once
// TagLineComponent: the caption bar that stays on screen for the whole
// recording (enableTagLine). On initialisation it instantiates
// tagLineSettings.tagLineWidgetPrefab below the host and sets the caption's
// text, font (GetFontAsset(tagLineFont)) and colour and the bar's colour;
// after that it does nothing.

#include <string>

#include "libs/video_recording/component_base.h"
#include "libs/video_recording/tag_line_widget.h"
#include "libs/video_recording/recording_enums.h"
#include "platform/core/ref.h"

namespace Quorvel::Creative::VideoRecording {

struct TagLineSettings;

class TagLineComponent : public ComponentBase {
 public:
  using TagLineFont = VideoRecording::TagLineFont;

  void OnInitialize() override;

  // The font name for `font`: Arial, ArialRounded, Calibri and Impact give
  // their own font of `settings`; any other value the Arial one.
  static const std::string& GetFontAsset(const TagLineSettings& settings, TagLineFont font);

  TagLineWidget* tagLineWidget() const { return _tagLineWidget.Get(); }

 private:
  engine::Ref<TagLineWidget> _tagLineWidget;
};

}  // namespace Quorvel::Creative::VideoRecording
