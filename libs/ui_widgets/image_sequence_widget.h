#pragma once
// ImageSequenceWidget: a looping flip-book of sprites on the UI image of
// its object. It runs on real time, so it keeps playing while the game is
// paused or slowed.
//   Enabled with playOnEnable, and Play(): played time 0, no sprite shown
//   yet, playing. Stop(): not playing (the sprite shown stays).
//   After each frame's updates (LateUpdate), while playing:
//     index = min(floor(played time x framesPerSecond), sprites - 1); a new
//     index shows its sprite; then played time += unscaled frame time x
//     sequenceTimeScale, wrapped modulo sprites / framesPerSecond.
// An empty spriteSet or framesPerSecond <= 0 shows nothing new and does
// not advance.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/ui/sprite.h"
#include "platform/ui/ui_image.h"

namespace Quorvel::UI::Widgets {

class ImageSequenceWidget : public engine::Component {
 public:
  std::vector<engine::Ref<engine::Sprite>> spriteSet;  // the frames, in order
  bool playOnEnable = true;       // default true
  int framesPerSecond = 10;       // default 10
  float sequenceTimeScale = 1.0f; // default 1: multiplies real time

  bool IsPlaying() const { return _isPlaying; }
  void Play();
  void Stop() { _isPlaying = false; }
  int currentSpriteIndex() const { return _currentSpriteIndex; }

  void Awake() override;
  void OnEnable() override;
  void LateUpdate() override;

 private:
  engine::Ref<engine::UIImage> _image;
  float _totalPlayedTime = 0;
  int _currentSpriteIndex = -1;
  bool _isPlaying = false;
};

}  // namespace Quorvel::UI::Widgets
