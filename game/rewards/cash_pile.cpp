/*
 * Builds a one-state looping animation in code and gives it to the animator that the CashReward on
 * the same object refers to. The keys are worked out once, in Start, from the pile's local pose
 * and bounceTime, so later changes to either do not reach the clip. Nothing here enables the
 * animator; CashReward::GiveReward does.
 */
#include "game/rewards/cash_pile.h"

#include <algorithm>
#include <memory>

#include "game/rewards/cash_reward.h"
#include "platform/anim/animation_clip.h"
#include "platform/anim/animator.h"
#include "platform/anim/animator_controller.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/reflect/type_builder.h"

using namespace engine;

void CashPile::Start() {
  CashReward* reward = GetComponent<CashReward>();
  Animator* pile = reward ? reward->cashAnimator.Get() : nullptr;
  if (!pile) {
    Debug::LogError("CashPile '" + name() + "': no CashReward with a cashAnimator on its object; the pile stays still");
    return;
  }
  // The floor keeps the key times apart when the data holds zero or less: 0 gives t = 0.1 and hop
  // keys at 0, 0.035, 0.07 and 0.1.
  const float t = std::max(bounceTime, 0.1f);
  const Vector3 s = pile->transform().localScale();
  const Vector3 p = pile->transform().localPosition();
  auto clip = std::make_shared<AnimationClip>("Bounce");
  clip->wrapMode = AnimationWrapMode::Loop;
  // With t = 0.8 the pile peaks at 0.28 s, lands at 0.56 s and rests until 0.8 s. First and last
  // keys match, so the loop has no jump.
  clip->SetCurve("", ClipProperty::PositionY,
                 AnimationCurve({{0, p.y}, {t * 0.35f, p.y + 0.12f}, {t * 0.7f, p.y}, {t, p.y}}));
  // Height runs against width: 0.85 high and 1.1 wide at the start, 1.15 and 0.95 at the peak. The
  // landing squash at 0.75 t comes just after touchdown at 0.7 t.
  clip->SetScaleCurves("", AnimationCurve({{0, s.x * 1.1f}, {t * 0.35f, s.x * 0.95f}, {t * 0.75f, s.x * 1.12f}, {t, s.x * 1.1f}}),
                       AnimationCurve({{0, s.y * 0.85f}, {t * 0.35f, s.y * 1.15f}, {t * 0.75f, s.y * 0.8f}, {t, s.y * 0.85f}}),
                       AnimationCurve({{0, s.z * 1.1f}, {t * 0.35f, s.z * 0.95f}, {t * 0.75f, s.z * 1.12f}, {t, s.z * 1.1f}}));
  clip->SetCurve("", ClipProperty::EulerY, AnimationCurve({{0, 0}, {t * 0.5f, 12}, {t, 0}}));
  auto controller = std::make_shared<AnimatorController>("CashBounce");
  controller->AddLayer("Base").AddState("Bounce", clip);
  pile->SetController(controller);
}

QUORVEL_TYPE(CashPile, "CashPile") {
  QUORVEL_FIELDS(type, bounceTime);
  type.UnitOf("bounceTime", "s");
}
