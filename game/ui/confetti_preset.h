#pragma once
// ConfettiPreset: dresses the particle system on its object as the success
// screen's confetti when it wakes.

#include "platform/core/component.h"

class ConfettiPreset : public engine::Component {
 public:
  float pieceSize = 28.0f;   // canvas units, edge of an average piece
  float fallSpeed = 520.0f;  // canvas units per second
  float rate = 70.0f;        // pieces per second while emitting
  int burst = 60;            // pieces at the start of each emission

  void Awake() override;
};
