#pragma once
// LegStepHint: shows the leg challenge's tap hint only while a tap can
// start a step. It sits on the leg challenge panel and, after each frame's
// updates (LateUpdate), shows `hint` exactly when the current level's
// LegIKController is armed (its isActive): from the start of gameplay until
// the tap that starts the step. Through the step and the reward shows the
// hint stays hidden; the next level's controller arms again when its
// gameplay starts, and the hint comes back with it. A level without a
// LegIKController (another mini-game) hides it too.
//
// The controller is looked up once per level (the search walks the level's
// tree); nothing allocates in a steady frame. Main thread only.

#include "platform/core/component.h"
#include "platform/core/ref.h"

class LegIKController;

class LegStepHint : public engine::Component {
 public:
  engine::Ref<engine::GameObject> hint;  // the hint shown while the step waits for the tap; required

  void LateUpdate() override;

 private:
  LegIKController* CurrentLegs();

  engine::Ref<LegIKController> _legs;
  engine::ObjectId _levelId{};  // the level _legs was found in; empty for none
};
