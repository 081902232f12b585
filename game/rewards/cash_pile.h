#pragma once
// CashPile: the animation of a cash reward in a level file, built on its
// first frame on the object that carries the CashReward: the reward's
// cashAnimator gets "Bounce", a looping hop and sway of the pile that runs
// from the moment the animator is enabled.

#include "platform/core/component.h"

class CashPile : public engine::Component {
 public:
  float bounceTime = 0.8f;  // seconds per hop, default 0.8

  void Start() override;
};
