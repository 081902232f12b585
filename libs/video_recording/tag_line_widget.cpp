/*
 * Passes the caption's text, font and colour to tagLineText and the bar's colour to
 * backgroundImage, doing nothing where the reference is unset.
 */
#include "libs/video_recording/tag_line_widget.h"

#include "platform/reflect/type_builder.h"

namespace Quorvel::Creative::VideoRecording {

// Text given while the reference is unset is dropped, not kept for later.
void TagLineWidget::SetTagLineText(std::string_view text) {
  if (tagLineText) tagLineText->SetText(text);
}

void TagLineWidget::SetTagLineFont(engine::Font* fontAsset) {
  if (tagLineText) tagLineText->SetFont(fontAsset);
}

void TagLineWidget::SetTagLineTextColor(engine::Color color) {
  if (tagLineText) tagLineText->SetColor(color);
}

void TagLineWidget::SetBackgroundColor(engine::Color color) {
  if (backgroundImage) backgroundImage->SetColor(color);
}

QUORVEL_TYPE(TagLineWidget, "Quorvel.Creative.VideoRecording.TagLineWidget") {
  QUORVEL_FIELDS(type, backgroundImage, tagLineText);
}

}  // namespace Quorvel::Creative::VideoRecording
