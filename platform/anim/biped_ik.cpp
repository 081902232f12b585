/*
 * Turns the bones of four limbs towards their effectors and later takes those turns back. OnEnable
 * enters the component in the AnimationSystem's list. Solve first settles the references, then
 * runs SolveLimb per limb, which reads the animated pose, bends the limb, blends the result and
 * hands each bone to Record. The list Record fills is the state shared with FixTransforms, which
 * restores the animated rotations and empties it, so the two are meant to alternate.
 */
#include "platform/anim/biped_ik.h"

#include <algorithm>

#include "platform/anim/animation_system.h"
#include "platform/anim/humanoid_rig.h"
#include "platform/anim/two_bone_ik.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace engine {

namespace {

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// The order in which limbs are solved and in which LimbProblems names them.
constexpr BipedLimb kLimbs[] = {BipedLimb::LeftLeg, BipedLimb::RightLeg, BipedLimb::LeftArm, BipedLimb::RightArm};

const char* LimbName(BipedLimb limb) {
  switch (limb) {
    case BipedLimb::LeftArm: return "left arm";
    case BipedLimb::RightArm: return "right arm";
    case BipedLimb::LeftLeg: return "left leg";
    case BipedLimb::RightLeg: return "right leg";
  }
  return "limb";
}

struct LimbRefs {
  const Ref<Transform>*upper, *lower, *end;
};

// The result points into `r`, so it must not outlive it.
LimbRefs RefsOf(const BipedReferences& r, BipedLimb limb) {
  switch (limb) {
    case BipedLimb::LeftArm: return {&r.leftUpperArm, &r.leftForearm, &r.leftHand};
    case BipedLimb::RightArm: return {&r.rightUpperArm, &r.rightForearm, &r.rightHand};
    case BipedLimb::LeftLeg: return {&r.leftThigh, &r.leftCalf, &r.leftFoot};
    case BipedLimb::RightLeg: return {&r.rightThigh, &r.rightCalf, &r.rightFoot};
  }
  return {&r.leftThigh, &r.leftCalf, &r.leftFoot};
}

// The inequality tests refuse one transform used for two joints, whatever IsChildOf answers for a
// transform and itself. Descendants need not be direct children, so extra bones may lie between
// the joints.
bool LimbSound(const BipedReferences& r, BipedLimb limb) {
  LimbRefs refs = RefsOf(r, limb);
  Transform* u = refs.upper->Get();
  Transform* l = refs.lower->Get();
  Transform* e = refs.end->Get();
  return u && l && e && l->IsChildOf(*u) && e->IsChildOf(*l) && l != u && e != l;
}

}  // namespace

// Bones are looked up by full path from `root`, so `root` has to be the parent of Hips, not Hips
// itself.
BipedReferences BipedReferences::FindByNames(Transform& root) {
  auto find = [&](HumanoidBone bone) {
    Transform* t = root.Find(HumanoidBonePath(bone));
    return Ref<Transform>(t);
  };
  BipedReferences r;
  r.root = Ref<Transform>(root);
  r.pelvis = find(HumanoidBone::Hips);
  r.spine = find(HumanoidBone::Spine);
  r.head = find(HumanoidBone::Head);
  r.leftUpperArm = find(HumanoidBone::LeftUpperArm);
  r.leftForearm = find(HumanoidBone::LeftLowerArm);
  r.leftHand = find(HumanoidBone::LeftHand);
  r.rightUpperArm = find(HumanoidBone::RightUpperArm);
  r.rightForearm = find(HumanoidBone::RightLowerArm);
  r.rightHand = find(HumanoidBone::RightHand);
  r.leftThigh = find(HumanoidBone::LeftUpperLeg);
  r.leftCalf = find(HumanoidBone::LeftLowerLeg);
  r.leftFoot = find(HumanoidBone::LeftFoot);
  r.rightThigh = find(HumanoidBone::RightUpperLeg);
  r.rightCalf = find(HumanoidBone::RightLowerLeg);
  r.rightFoot = find(HumanoidBone::RightFoot);
  return r;
}

// One missing or unchained bone marks its whole limb: without leftFoot and rightHand the result is
// "left leg, right arm".
std::string BipedReferences::LimbProblems() const {
  std::string out;
  for (BipedLimb limb : kLimbs) {
    if (LimbSound(*this, limb)) continue;
    if (!out.empty()) out += ", ";
    out += LimbName(limb);
  }
  return out;
}

BipedIK::BipedIK() {
  leftArmBend.defaultDirection = rightArmBend.defaultDirection = Vector3(0, 0, -1);
}

// Members not listed here start at their defaults, so the copy checks its references at its own
// first solve and is not yet registered. A new setting must be added to this list or copies lose
// it.
BipedIK::BipedIK(const BipedIK& other)
    : Component(other),
      references(other.references),
      weight(other.weight),
      leftHandEffector(other.leftHandEffector),
      rightHandEffector(other.rightHandEffector),
      leftFootEffector(other.leftFootEffector),
      rightFootEffector(other.rightFootEffector),
      leftArmMapping(other.leftArmMapping),
      rightArmMapping(other.rightArmMapping),
      leftLegMapping(other.leftLegMapping),
      rightLegMapping(other.rightLegMapping),
      leftArmBend(other.leftArmBend),
      rightArmBend(other.rightArmBend),
      leftLegBend(other.leftLegBend),
      rightLegBend(other.rightLegBend) {}

// Looks the system up again instead of keeping a pointer, since the world or the service may be
// gone by now.
BipedIK::~BipedIK() {
  if (_registered)
    if (auto* system = World::Exists() ? World::Current().FindService<AnimationSystem>() : nullptr)
      system->Remove(*this);
}

IKEffector& BipedIK::effector(BipedLimb limb) {
  switch (limb) {
    case BipedLimb::LeftArm: return leftHandEffector;
    case BipedLimb::RightArm: return rightHandEffector;
    case BipedLimb::LeftLeg: return leftFootEffector;
    case BipedLimb::RightLeg: return rightFootEffector;
  }
  return leftFootEffector;
}

IKMappingLimb& BipedIK::mapping(BipedLimb limb) {
  switch (limb) {
    case BipedLimb::LeftArm: return leftArmMapping;
    case BipedLimb::RightArm: return rightArmMapping;
    case BipedLimb::LeftLeg: return leftLegMapping;
    case BipedLimb::RightLeg: return rightLegMapping;
  }
  return leftLegMapping;
}

IKBendGoal& BipedIK::bend(BipedLimb limb) {
  switch (limb) {
    case BipedLimb::LeftArm: return leftArmBend;
    case BipedLimb::RightArm: return rightArmBend;
    case BipedLimb::LeftLeg: return leftLegBend;
    case BipedLimb::RightLeg: return rightLegBend;
  }
  return leftLegBend;
}

void BipedIK::OnEnable() {
  if (!World::Exists()) return;
  World::Current().GetService<AnimationSystem>().Add(*this);
  _registered = true;
}

void BipedIK::OnDisable() {
  // Must come first: once out of the system's list, the component no longer has its turned bones
  // restored each frame.
  FixTransforms();
  if (auto* system = World::Exists() ? World::Current().FindService<AnimationSystem>() : nullptr)
    system->Remove(*this);
  _registered = false;
}

void BipedIK::SetReferences(const BipedReferences& refs) {
  references = refs;
  // Cleared so that the check runs again for the new bones, including the search by name if no
  // limb bone is set.
  _checked = false;
  CheckReferences();
}

// Does its work once per set of references, which keeps the warning from repeating every frame.
void BipedIK::CheckReferences() {
  if (_checked) return;
  _checked = true;
  const BipedReferences& r = references;
  // Pelvis, spine and head do not count here, and a single limb bone is enough to turn the search
  // off. When the search runs it replaces the whole struct, those three included; only a root that
  // was set is carried over.
  bool none = !r.leftThigh && !r.leftCalf && !r.leftFoot && !r.rightThigh && !r.rightCalf && !r.rightFoot &&
              !r.leftUpperArm && !r.leftForearm && !r.leftHand && !r.rightUpperArm && !r.rightForearm &&
              !r.rightHand;
  if (none) {
    Ref<Transform> root = references.root;
    references = BipedReferences::FindByNames(root ? *root : transform());
  }
  std::string problems = references.LimbProblems();
  if (!problems.empty())
    Debug::LogWarning("BipedIK on '" + gameObject().name() + "': bones missing or not chained for " + problems +
                      "; those limbs are not solved");
}

// Tests the chain at every solve, so a limb whose bone disappears or is moved elsewhere after the
// check is skipped.
bool BipedIK::Resolve(BipedLimb limb, Bones& out) const {
  if (!LimbSound(references, limb)) return false;
  LimbRefs refs = RefsOf(references, limb);
  out = {refs.upper->Get(), refs.lower->Get(), refs.end->Get()};
  return true;
}

// Call after the bone has its final rotation, which is read back here as `solved`. A bone already
// listed keeps its first `animated`: if a solve turns A to B and a second one, with no
// FixTransforms between, turns B to C, the entry is A and C, and the bone still returns to A.
void BipedIK::Record(Transform& bone, Quaternion animated) {
  for (int i = 0; i < _fixedCount; ++i)
    if (_fixed[i].bone.Id() == bone.GetInstanceId()) {
      _fixed[i].solved = bone.localRotation();
      return;
    }
  // Twelve entries hold three bones for each of four limbs. A further bone is not recorded and
  // keeps its solved rotation.
  if (_fixedCount == kMaxFixed) return;
  _fixed[_fixedCount++] = {Ref<Transform>(bone), animated, bone.localRotation()};
}

void BipedIK::FixTransforms() {
  for (int i = 0; i < _fixedCount; ++i) {
    Transform* t = _fixed[i].bone.Get();
    // The comparison is exact: a bone that differs at all from its recorded rotation has been
    // written by someone else and keeps that value.
    if (t && t->localRotation() == _fixed[i].solved) t->SetLocalRotation(_fixed[i].animated);
  }
  _fixedCount = 0;
}

void BipedIK::Solve() {
  CheckReferences();
  for (BipedLimb limb : kLimbs) SolveLimb(limb);
}

void BipedIK::SolveLimb(BipedLimb limb) {
  const IKEffector& fx = effector(limb);
  const IKMappingLimb& map = mapping(limb);
  const IKBendGoal& bendGoal = bend(limb);
  const float master = Clamp01(weight);
  // The master weight scales both effector weights, so 0.8 with a master of 0.5 gives 0.4. It does
  // not scale the mapping weights.
  const float positionWeight = Clamp01(fx.positionWeight) * master;
  const float rotationWeight = Clamp01(fx.rotationWeight) * master;
  const float mappingWeight = Clamp01(map.weight);
  if (mappingWeight <= 0 || (positionWeight <= 0 && rotationWeight <= 0)) return;
  Bones b;
  if (!Resolve(limb, b)) return;

  // Taken before anything moves. The local rotations serve the final blend and Record; the world
  // rotation is needed because turning the upper bones carries the end along.
  const Quaternion animUpper = b.upper->localRotation();
  const Quaternion animLower = b.lower->localRotation();
  const Quaternion animEnd = b.end->localRotation();
  const Quaternion animEndWorld = b.end->rotation();
  Vector3 targetPosition = fx.position;
  Quaternion targetRotation = fx.rotation;
  if (Transform* target = fx.target.Get()) {
    targetPosition = target->position();
    targetRotation = target->rotation();
  }

  if (positionWeight > 0) {
    const Vector3 a = b.upper->position();
    const Vector3 m = b.lower->position();
    const Vector3 e = b.end->position();
    // The limb's own bend: the middle joint's offset from the root-end line.
    Vector3 axis = e - a;
    float axisLen = glm::length(axis);
    Vector3 own(0);
    // With the end on top of the upper joint there is no line to measure from, and `own` stays
    // zero.
    if (axisLen > 1e-5f) {
      axis /= axisLen;
      // Removes the part of the offset that runs along the limb. With a = (0, 1, 0), m = (0, 0.5,
      // 0.1) and e at the origin, the part along the axis is 0.5, `off` is (0, 0, 0.1) and the
      // limb bends towards +z.
      Vector3 off = (m - a) - axis * glm::dot(m - a, axis);
      // An offset under a thousandth of the upper bone's length counts as straight, since its
      // direction would be mostly rounding error.
      if (glm::length(off) > 1e-3f * glm::length(m - a)) own = glm::normalize(off);
    }
    if (own == Vector3(0)) {
      Transform* root = references.root.Get();
      own = (root ? root->rotation() : transform().rotation()) * bendGoal.defaultDirection;
    }
    Vector3 bendDirection = own;
    float goalWeight = Clamp01(bendGoal.weight);
    if (Transform* goal = bendGoal.bendGoal.Get(); goal && goalWeight > 0) {
      // Measured from the upper joint, not from the knee or elbow. Normalizing makes the goal's
      // distance irrelevant; a goal on the joint itself gives no direction and is ignored.
      Vector3 toGoal = goal->position() - a;
      if (glm::length(toGoal) > 1e-6f) bendDirection = glm::mix(own, glm::normalize(toGoal), goalWeight);
    }
    // The position weight moves the goal, not the joints: at 0.25, a target 0.4 above the animated
    // end asks for a point 0.1 above it.
    SolveTwoBone(*b.upper, *b.lower, *b.end, glm::mix(e, targetPosition, positionWeight), bendDirection);
  }

  // Order matters: the effector's rotation is applied last, so a rotation weight of 1 overrides
  // maintainRotationWeight. With both at 0 the end keeps whatever the two-bone solve left it.
  const float maintain = Clamp01(map.maintainRotationWeight);
  if (maintain > 0 || rotationWeight > 0) {
    Quaternion r = b.end->rotation();
    if (maintain > 0) r = glm::slerp(r, animEndWorld, maintain);
    if (rotationWeight > 0) r = glm::slerp(r, glm::normalize(targetRotation), rotationWeight);
    b.end->SetRotation(glm::normalize(r));
  }

  // Mixes joint angles, not positions, so at 0.5 each joint makes half its turn, but the end need
  // not lie halfway to the goal.
  if (mappingWeight < 1) {
    b.upper->SetLocalRotation(glm::slerp(animUpper, b.upper->localRotation(), mappingWeight));
    b.lower->SetLocalRotation(glm::slerp(animLower, b.lower->localRotation(), mappingWeight));
    b.end->SetLocalRotation(glm::slerp(animEnd, b.end->localRotation(), mappingWeight));
  }
  // Has to follow the blend: a rotation recorded earlier would no longer match in FixTransforms,
  // and the IK turn would stay on the bone.
  Record(*b.upper, animUpper);
  Record(*b.lower, animLower);
  Record(*b.end, animEnd);
}

}  // namespace engine
