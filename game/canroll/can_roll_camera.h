#pragma once
// CanRollCamera: on a can roll level's camera, keeps the can in view while
// it rolls and shows the thrower's reaction in a small inset.
//
//   held      until the release the camera keeps the pose the level gives it
//   rolling   from the release until the can rests, each LateUpdate the
//             camera eases towards can + followOffset (world) and turns to
//             look at can + (0, 0, lookAhead); followSharpness sets how fast
//             (the share of the way covered per second is 1 - exp(-sharpness))
//   rested    it stops following: the reward found under the can moves the
//             camera to its own framing point from wherever it stands
//
// `reactionCamera`, when set, is a second camera of the level framing the
// thrower's face in a corner of the screen (its own rect): it is switched
// on while the hand swings and stays on until the level ends, so the face
// is seen focused while aiming and happy at the end, wherever the main
// camera looks; `reactionFrame` borders it. When the can rests on anything
// but the cash, the inset goes off: the cake's own framing point looks at
// the thrower's face. Main thread only.

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace engine {
class Camera;
}
class HandController;

class CanRollCamera : public engine::Component {
 public:
  engine::Ref<HandController> hand;  // the level's hand, whose can is followed; required
  engine::Vector3 followOffset{0.25f, 2.2f, -3.0f};  // metres from the can to the camera, world axes
  float lookAhead = 1.5f;        // metres ahead of the can (world +z) the camera looks at, default 1.5
  float followSharpness = 3.5f;  // per second, default 3.5: how fast the camera catches up
  engine::Ref<engine::Camera> reactionCamera;  // optional: the inset framing the thrower's face
  // The inset's viewport, fractions of the screen: (x, y, width, height)
  // from the bottom-left, default (0.63, 0.035, 0.33, 0.18): the bottom-right corner.
  engine::Vector4 reactionRect{0.63f, 0.035f, 0.33f, 0.18f};
  // Optional: a camera drawn just before the inset, over reactionRect
  // grown by frameWidth on each side; it clears to its own colour and draws
  // nothing else (culling mask 0), so the inset gets a border.
  engine::Ref<engine::Camera> reactionFrame;
  float frameWidth = 0.008f;  // fraction of the screen width, default 0.008 (about 4 pixels at 540)

  // Whether the camera is following the can now.
  bool IsFollowing() const { return _following; }

  void Start() override;
  void LateUpdate() override;

 private:
  bool _insetShown = false;
  bool _following = false;
  bool _done = false;
};
