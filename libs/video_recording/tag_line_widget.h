#pragma once
// TagLineWidget: the caption bar of a recording, on the root of the tag line
// template (assets/recording/tag_line.json): a background image (the bar)
// and a text (the caption). Plain setters; the tag line has no per-frame work.

#include <string_view>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/ui/font.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"

namespace Quorvel::Creative::VideoRecording {

class TagLineWidget : public engine::Component {
 public:
  engine::Ref<engine::UIImage> backgroundImage;  // the bar, set in the template
  engine::Ref<engine::Text> tagLineText;         // the caption, set in the template

  void SetTagLineText(std::string_view text);
  void SetTagLineFont(engine::Font* fontAsset);  // nullptr: the text's default font
  void SetTagLineTextColor(engine::Color color);
  void SetBackgroundColor(engine::Color color);
};

}  // namespace Quorvel::Creative::VideoRecording
