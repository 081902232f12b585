/*
 * Reveals a string one code point at a time by handing the Text component ever longer prefixes of
 * a private copy. The copy is indexed once by byte offsets, and the per-frame step turns elapsed
 * game time into a position in that index. Awake takes the component and its string before
 * blanking it, so the other steps rely on it having run.
 */
#include "libs/ui_widgets/animated_text_widget.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/reflect/type_builder.h"

using namespace engine;

namespace Quorvel::UI::Widgets {

void AnimatedTextWidget::SetFullText(std::string text) {
  _fullText = std::move(text);
  _characterEnds.clear();
  for (std::size_t i = 0; i < _fullText.size(); ++i) {
    // UTF-8 continuation bytes have the top bits 10, so a new end is recorded only where the next
    // character begins. "aé" is the bytes 61 C3 A9 and yields the ends 1 and 3.
    const bool continuation = (static_cast<unsigned char>(_fullText[i]) & 0xC0) == 0x80;
    if (!continuation && i > 0) _characterEnds.push_back(i);
  }
  if (!_fullText.empty()) _characterEnds.push_back(_fullText.size());
}

void AnimatedTextWidget::Awake() {
  _text = gameObject().GetComponent<Text>();
  if (Text* text = _text.Get()) {
    SetFullText(text->text());
    text->SetText("");
  }
}

void AnimatedTextWidget::OnEnable() {
  if (startOnEnable) StartAnimation();
}

void AnimatedTextWidget::StartAnimation() {
  // The floor of 0 matters because a negative start time means stopped.
  _animationStartTime = std::max(Time::time(), 0.0f);
  _currentCharacterIndex = -1;
  if (Text* text = _text.Get()) text->SetText("");
}

void AnimatedTextWidget::Show(int index) {
  if (index == _currentCharacterIndex) return;
  _currentCharacterIndex = index;
  Text* text = _text.Get();
  if (!text) return;
  // The index must stay below the number of ends; Update caps it at length - 1, which is -1 for an
  // empty text and selects the empty prefix.
  const std::size_t bytes = index < 0 ? 0 : _characterEnds[static_cast<std::size_t>(index)];
  text->SetText(std::string_view(_fullText).substr(0, bytes));
}

void AnimatedTextWidget::Update() {
  if (_animationStartTime < 0) return;
  const float e = Time::time() - _animationStartTime;
  const int length = static_cast<int>(_characterEnds.size());
  if (e > startDelay + endDelay + timePerCharacter * static_cast<float>(length + 1)) {
    // The restart or stop is settled before the event, so a handler that calls StartAnimation is
    // not overridden afterwards.
    if (loop) StartAnimation();
    else _animationStartTime = -1;
    OnAnimationFinished.Invoke();
    return;
  }
  if (e < startDelay) {
    Show(-1);
    return;
  }
  // The - 1 makes the first character wait one full step: with 0.1 s per character and no delay, e
  // = 0.25 gives floor(2.5) - 1 = 1, two characters shown.
  const int index = timePerCharacter > 0
                        ? std::min(static_cast<int>(std::floor((e - startDelay) / timePerCharacter)) - 1, length - 1)
                        : length - 1;
  Show(index);
}

QUORVEL_TYPE(AnimatedTextWidget, "Quorvel.UI.Widgets.AnimatedTextWidget") {
  QUORVEL_FIELDS(type, timePerCharacter, startDelay, endDelay, loop, startOnEnable);
  type.Method("StartAnimation", &AnimatedTextWidget::StartAnimation);
  type.UnitOf("timePerCharacter", "s");
  type.UnitOf("startDelay", "s");
  type.UnitOf("endDelay", "s");
}

}  // namespace Quorvel::UI::Widgets
