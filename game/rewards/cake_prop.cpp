/*
 * Builds two animator controllers in code from the transforms found at Start and gives them to the
 * animators that the CakeReward on the same object refers to. The reward later enables the placed
 * cake's animator and sets the trigger "Cake" on the flying one, so that name must match in both
 * classes. The curves hold absolute local values: moving or scaling a cake after Start does not
 * change its animation.
 */
#include "game/rewards/cake_prop.h"

#include <algorithm>
#include <memory>

#include "game/rewards/cake_reward.h"
#include "platform/anim/animation_clip.h"
#include "platform/anim/animator.h"
#include "platform/anim/animator_controller.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/reflect/type_builder.h"

using namespace engine;

namespace {

// Each key multiplies the scale passed in, so a cake of any size ends where it began. At 0.12 s it
// is 1.25 times as wide and 0.55 times as high.
std::shared_ptr<AnimatorController> SquashController(Vector3 scale) {
  auto clip = std::make_shared<AnimationClip>("Squash");
  clip->SetScaleCurves("",
                       AnimationCurve({{0, scale.x}, {0.12f, scale.x * 1.25f}, {0.3f, scale.x * 0.92f},
                                       {0.45f, scale.x * 1.04f}, {0.6f, scale.x}}),
                       AnimationCurve({{0, scale.y}, {0.12f, scale.y * 0.55f}, {0.3f, scale.y * 1.12f},
                                       {0.45f, scale.y * 0.96f}, {0.6f, scale.y}}),
                       AnimationCurve({{0, scale.z}, {0.12f, scale.z * 1.25f}, {0.3f, scale.z * 0.92f},
                                       {0.45f, scale.z * 1.04f}, {0.6f, scale.z}}));
  auto controller = std::make_shared<AnimatorController>("CakeSquash");
  controller->AddLayer("Base").AddState("Squash", clip);
  return controller;
}

std::shared_ptr<AnimatorController> FlightController(Vector3 from, Vector3 to, Vector3 scale, float time,
                                                     float arc) {
  // Keeps the divisions by t below finite when flightTime is zero or negative.
  const float t = std::max(time, 0.05f);
  // A thrown arc: steady across, a parabola up and down (the keys' tangents
  // make the cubic pieces exactly that), so the cake hits the face at speed.
  auto across = [t](float a, float b) {
    const float v = (b - a) / t;
    return AnimationCurve({{0, a, v, v}, {t, b, v, v}});
  };
  const float rise = to.y - from.y;
  // Slopes of the parabola at start, middle and end. For a rise of 0.2, an arc of 0.35 and t = 0.5
  // they are 3.2, 0.4 and -2.4 metres per second.
  const float vStart = (rise + 4 * arc) / t, vMid = rise / t, vEnd = (rise - 4 * arc) / t;
  const AnimationCurve up({{0, from.y, vStart, vStart},
                           {t * 0.5f, (from.y + to.y) * 0.5f + arc, vMid, vMid},
                           {t, to.y, vEnd, vEnd}});
  auto clip = std::make_shared<AnimationClip>("Fly");
  clip->SetPositionCurves("", across(from.x, to.x), up, across(from.z, to.z));
  clip->SetCurve("", ClipProperty::EulerY, AnimationCurve::Linear(0, 0, t, 300));
  // Full size for 90% of the flight, then down to zero 0.08 s after landing: from 0.45 s to 0.58 s
  // when t is 0.5.
  auto shrink = [t](float s) { return AnimationCurve({{0, s}, {t * 0.9f, s}, {t + 0.08f, 0}}); };
  clip->SetScaleCurves("", shrink(scale.x), shrink(scale.y), shrink(scale.z));

  auto controller = std::make_shared<AnimatorController>("CakeFlight");
  controller->AddTrigger("Cake");
  AnimatorControllerLayer& layer = controller->AddLayer("Base");
  AnimatorState& rest = layer.AddState("Rest");
  layer.AddState("Fly", clip);
  AnimatorStateTransition& go = rest.AddTransition("Fly").AddCondition(AnimatorConditionMode::If, "Cake");
  // No blend, so the throw starts at its full speed instead of easing out of Rest.
  go.duration = 0;
  return controller;
}

}  // namespace

void CakeProp::Start() {
  CakeReward* reward = GetComponent<CakeReward>();
  if (!reward) {
    Debug::LogError("CakeProp '" + name() + "': no CakeReward on its object; the cake has no animations");
    return;
  }
  if (Animator* placed = reward->cakeStaticAnimator.Get())
    placed->SetController(SquashController(placed->transform().localScale()));
  Animator* flying = reward->cakeAnimator.Get();
  if (!flying) return;
  Transform& cake = flying->transform();
  const Vector3 from = cake.localPosition();
  Vector3 to = from;
  if (const Transform* face = faceTarget.Get()) {
    const Vector3 landing = face->position() + face->forward() * 0.04f;
    // The landing point is in world space, but the curves drive the local position, so it is
    // converted into the parent's space.
    to = cake.parent() ? cake.parent()->InverseTransformPoint(landing) : landing;
  }  // faceTarget is a required field; without one the cake stays put
  flying->SetController(FlightController(from, to, cake.localScale(), flightTime, arcHeight));
}

QUORVEL_TYPE(CakeProp, "CakeProp") {
  QUORVEL_REQUIRED_FIELDS(type, faceTarget);
  QUORVEL_FIELDS(type, flightTime, arcHeight);
  type.UnitOf("flightTime", "s").UnitOf("arcHeight", "m");
}
