/*
 * Shows the reaction inset once the throw begins, then eases the camera after the released can
 * until it rests. Start sets both inset viewports and hides them; LateUpdate polls the hand and
 * the can. _insetShown and _done are set once and not reset here, so after the rest this code no
 * longer moves the camera.
 */
#include "game/canroll/can_roll_camera.h"

#include <algorithm>
#include <cmath>

#include "game/canroll/can_controller.h"
#include "game/canroll/hand_controller.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/reflect/type_builder.h"
#include "platform/render/camera.h"

using namespace engine;

void CanRollCamera::Start() {
  if (!hand) Debug::LogError("CanRollCamera '" + name() + "': no hand; the camera does not follow the can");
  if (Camera* inset = reactionCamera.Get()) {
    inset->rect = Rect{reactionRect.x, reactionRect.y, reactionRect.z, reactionRect.w};
    inset->SetEnabled(false);
  }
  if (Camera* frame = reactionFrame.Get()) {
    const float fx = frameWidth;
    // Scaled by the aspect ratio so the border is equally thick in pixels both ways: at 540 x 960,
    // 0.008 across is 4.32 pixels, and 0.0045 up is 4.32 too.
    const float fy = frameWidth * static_cast<float>(Screen::width()) / std::max(Screen::height(), 1);
    // The origin moves out by one border and the size grows by two, so a width of 0.33 becomes
    // 0.346.
    frame->rect = Rect{reactionRect.x - fx, reactionRect.y - fy, reactionRect.z + 2 * fx, reactionRect.w + 2 * fy};
    frame->SetEnabled(false);
  }
}

void CanRollCamera::LateUpdate() {
  HandController* h = hand.Get();
  if (!h) return;
  if (!_insetShown && (h->IsSwinging() || h->IsReleased())) {
    _insetShown = true;
    if (Camera* inset = reactionCamera.Get()) inset->SetEnabled(true);
    if (Camera* frame = reactionFrame.Get()) frame->SetEnabled(true);
  }
  if (_done || !h->IsReleased()) return;
  Transform* canTransform = h->can.Get();
  const CanController* can = canTransform ? canTransform->GetComponent<CanController>() : nullptr;
  // A can that is gone ends the follow as well; its reward then counts as none and the inset goes
  // off.
  if (!canTransform || !can || can->HasRested()) {
    _following = false;
    _done = true;
    const Reward* reward = can ? can->FoundReward() : nullptr;
    if (!reward || reward->rewardType != Reward::RewardType::Cash) {
      if (Camera* inset = reactionCamera.Get()) inset->SetEnabled(false);
      if (Camera* frame = reactionFrame.Get()) frame->SetEnabled(false);
    }
    return;
  }
  _following = true;
  const Vector3 target = canTransform->position();
  // An exponential share keeps the easing independent of frame rate: sharpness 3.5 at 1/60 s
  // covers about 5.7% of the remaining way.
  const float k = 1.0f - std::exp(-followSharpness * Time::deltaTime());
  Transform& self = transform();
  const Vector3 position = glm::mix(self.position(), target + followOffset, k);
  const Vector3 look = target + Vector3(0, 0, lookAhead) - position;
  // A near-zero direction cannot be normalised, so the present rotation is kept.
  const Quaternion wanted = glm::length(look) > 1e-4f ? math::LookRotation(glm::normalize(look)) : self.rotation();
  self.SetPositionAndRotation(position, glm::slerp(self.rotation(), wanted, k));
}

QUORVEL_TYPE(CanRollCamera, "CanRollCamera") {
  QUORVEL_REQUIRED_FIELDS(type, hand);
  QUORVEL_FIELDS(type, followOffset, lookAhead, followSharpness, reactionCamera, reactionRect, reactionFrame, frameWidth);
  type.UnitOf("followOffset", "m").UnitOf("lookAhead", "m").UnitOf("followSharpness", "1/s");
  type.UnitOf("reactionRect", "0..1").UnitOf("frameWidth", "0..1");
}
