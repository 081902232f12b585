#pragma once
// FootController: sits on the foot's trigger collider and reports touching
// a stair. onStairsHit is raised (after the physics step, see
// physics_world.h) when a collider whose object carries the tag "Stairs"
// enters the trigger volume. Trigger entry needs a Rigidbody on one side:
// the foot carries a kinematic one, the stairs are static.

#include "platform/core/component.h"
#include "platform/core/event.h"

class FootController : public engine::Component {
 public:
  static constexpr const char* kStairsTag = "Stairs";

  engine::Event<> onStairsHit;  // subscribed by LegIKController

  void OnTriggerEnter(engine::Collider& other) override;
};
