/*
 * Turns accumulated real time into a sprite index and touches the image only when that index
 * changes. Play resets the clock and the index, and LateUpdate shows the current frame before
 * advancing the time, so sprite 0 is shown first.
 */
#include "libs/ui_widgets/image_sequence_widget.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/reflect/type_builder.h"

using namespace engine;

namespace Quorvel::UI::Widgets {

void ImageSequenceWidget::Awake() { _image = gameObject().GetComponent<UIImage>(); }

void ImageSequenceWidget::OnEnable() {
  if (playOnEnable) Play();
}

void ImageSequenceWidget::Play() {
  _totalPlayedTime = 0;
  // No real index equals -1, so the next LateUpdate sets sprite 0 even if it was the last one
  // shown.
  _currentSpriteIndex = -1;
  _isPlaying = true;
}

void ImageSequenceWidget::LateUpdate() {
  const int count = static_cast<int>(spriteSet.size());
  if (!_isPlaying || count == 0 || framesPerSecond <= 0) return;
  // At 10 frames per second, 0.25 s gives floor(2.5) = 2. The cap keeps the index in range if
  // rounding or a changed rate or sprite count pushes it past the end.
  const int index = std::min(static_cast<int>(std::floor(_totalPlayedTime * framesPerSecond)), count - 1);
  if (index != _currentSpriteIndex) {
    _currentSpriteIndex = index;
    if (UIImage* image = _image.Get()) image->SetSprite(spriteSet[index].Get());
  }
  const float loop = static_cast<float>(count) / static_cast<float>(framesPerSecond);
  _totalPlayedTime = std::fmod(_totalPlayedTime + Time::unscaledDeltaTime() * sequenceTimeScale, loop);
  // fmod keeps the sign of its first argument, so a negative time scale can leave a negative time.
  // With a 0.4 s loop, -0.05 becomes 0.35 and playback runs backwards.
  if (_totalPlayedTime < 0) _totalPlayedTime += loop;
}

QUORVEL_TYPE(ImageSequenceWidget, "Quorvel.UI.Widgets.ImageSequenceWidget") {
  QUORVEL_FIELDS(type, spriteSet, playOnEnable, framesPerSecond, sequenceTimeScale);
  type.Property("IsPlaying", &ImageSequenceWidget::IsPlaying)
      .Method("Play", &ImageSequenceWidget::Play)
      .Method("Stop", &ImageSequenceWidget::Stop);
  type.UnitOf("framesPerSecond", "1/s (real time)");
  type.UnitOf("sequenceTimeScale", "x");
}

}  // namespace Quorvel::UI::Widgets
