#pragma once
// AnimatedTextWidget: types the text of its Text component out character
// by character, optionally looping.
//   At creation: fullText = the text, and the text is cleared.
//   Enabled with startOnEnable, and StartAnimation(): starts now (game
//   time), nothing shown.
//   Each frame while running, e = now - start, L = characters of fullText
//   (code points: a character is never cut in half):
//     e < startDelay                                   index -1
//     e > startDelay + endDelay + timePerCharacter x (L + 1)   finished
//     otherwise index = min(floor((e - startDelay) / timePerCharacter) - 1, L - 1)
//   A new index shows the first index + 1 characters. Finished: with loop
//   it starts over at once (text cleared), without it stops; either way
//   OnAnimationFinished is raised. Character k thus shows at startDelay +
//   (k + 1) x timePerCharacter; the full text stays endDelay plus one
//   character time. timePerCharacter <= 0 shows the whole text at once.

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/ref.h"
#include "platform/ui/text.h"

namespace Quorvel::UI::Widgets {

class AnimatedTextWidget : public engine::Component {
 public:
  float timePerCharacter = 0.1f;  // seconds, default 0.1
  float startDelay = 0.0f;        // seconds, default 0
  float endDelay = 0.0f;          // seconds, default 0
  bool loop = true;               // default true
  bool startOnEnable = true;      // default true

  engine::Event<> OnAnimationFinished;

  void StartAnimation();
  // Replaces fullText (the typing goes on with the new text).
  void SetFullText(std::string text);
  const std::string& fullText() const { return _fullText; }
  int currentCharacterIndex() const { return _currentCharacterIndex; }
  bool isRunning() const { return _animationStartTime >= 0; }

  void Awake() override;
  void OnEnable() override;
  void Update() override;

 private:
  void Show(int index);

  engine::Ref<engine::Text> _text;
  std::string _fullText;
  std::vector<std::size_t> _characterEnds;  // byte end of each code point
  int _currentCharacterIndex = -1;
  float _animationStartTime = -1;  // negative: not running
};

}  // namespace Quorvel::UI::Widgets
