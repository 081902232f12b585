#pragma once
// BipedIK: limb IK for a biped rig. Each of the four limbs (two arms, two
// legs) has an effector at its end (hand or foot), a mapping that says how
// much of the solved limb reaches the bones, and a bend hint for its middle
// joint. The solver runs after animation, in FramePhase::AfterLateUpdate
// (see world.h and animation_system.h), so it works on the animated pose of
// the frame, including changes made in LateUpdate:
//   goal      = mix(animated end position, effector position, positionWeight * weight)
//   limb      = two-bone solve towards goal (two_bone_ik.h); a goal beyond
//               reach leaves the limb straight, pointing at it
//   end turn  = its rotation after the limb moved, turned back towards its
//               animated world rotation by maintainRotationWeight, then
//               towards the effector rotation by rotationWeight * weight
//   bones     = local rotations mixed from animated to solved by the
//               mapping's weight
// A limb whose effector weights are both 0, or whose mapping weight is 0,
// is not touched at all: the animated pose stays exactly.
//
// Each frame, before the animators run (FramePhase::Animation, order
// AnimationSystem::kFixOrder), the bones the solver turned get their
// animated local rotations back, unless something else has changed them
// since, so IK never piles up on bones that no clip drives. Disabling the
// component does the same at once.
//
// Weights are clamped to [0, 1] when read (a routine may push them a little
// below 0). Main thread only.

#include <string>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/transform.h"

namespace engine {

// The bones of a biped. `root` (the character's root; defaults to the
// BipedIK's own object) gives the frame of the default bend directions.
struct BipedReferences {
  Ref<Transform> root;
  Ref<Transform> pelvis, spine, head;
  Ref<Transform> leftUpperArm, leftForearm, leftHand;
  Ref<Transform> rightUpperArm, rightForearm, rightHand;
  Ref<Transform> leftThigh, leftCalf, leftFoot;
  Ref<Transform> rightThigh, rightCalf, rightFoot;

  // Finds the bones below `root` by the humanoid rig's names
  // (humanoid_rig.h). Bones not found stay empty.
  static BipedReferences FindByNames(Transform& root);
  // Names of the limb bones that are missing or not each other's
  // descendants ("left leg", ...), separated by ", "; empty when all four
  // limbs are sound.
  std::string LimbProblems() const;
};

struct IKEffector {
  // When set, the effector follows this transform's world position and
  // rotation at each solve; otherwise `position` and `rotation` are used.
  Ref<Transform> target;
  Vector3 position{0};                  // world
  Quaternion rotation{1, 0, 0, 0};      // world
  float positionWeight = 0;             // 0..1, default 0: the animated position
  float rotationWeight = 0;             // 0..1, default 0: the animated rotation
};

struct IKMappingLimb {
  float weight = 1;                  // 0..1, default 1: share of the solved limb applied to the bones
  float maintainRotationWeight = 0;  // 0..1, default 0: the hand/foot keeps its animated world rotation
};

struct IKBendGoal {
  Ref<Transform> bendGoal;  // the knee/elbow points towards this object
  float weight = 0;         // 0..1, default 0: share of bendGoal against the limb's own bend
  // Used when the animated limb is straight: direction of the knee/elbow
  // in the root's space. Defaults: knees forward (0, 0, 1), elbows back
  // (0, 0, -1).
  Vector3 defaultDirection{0, 0, 1};
};

enum class BipedLimb { LeftArm, RightArm, LeftLeg, RightLeg };

class BipedIK : public Component {
 public:
  BipedIK();
  // Copies references, effectors, mappings and bends (handles into a copied
  // tree follow the copy); the copy has no IK pose to undo.
  BipedIK(const BipedIK& other);
  ~BipedIK() override;

  // When no bone is set by the first solve, they are found by name below
  // this object (BipedReferences::FindByNames).
  BipedReferences references;
  float weight = 1;  // 0..1, default 1: master weight of every effector

  IKEffector leftHandEffector, rightHandEffector, leftFootEffector, rightFootEffector;
  IKMappingLimb leftArmMapping, rightArmMapping, leftLegMapping, rightLegMapping;
  IKBendGoal leftArmBend, rightArmBend, leftLegBend, rightLegBend;

  IKEffector& effector(BipedLimb limb);
  IKMappingLimb& mapping(BipedLimb limb);
  IKBendGoal& bend(BipedLimb limb);

  // Sets the references and reports (one warning line) limbs that cannot
  // be solved; those are skipped.
  void SetReferences(const BipedReferences& refs);

  // Run by the AnimationSystem; public for tools that drive the rig by hand.
  void Solve();
  void FixTransforms();

  void OnEnable() override;
  void OnDisable() override;

 private:
  struct Bones {
    Transform *upper, *lower, *end;
  };
  struct Fixed {
    Ref<Transform> bone;
    Quaternion animated;
    Quaternion solved;
  };
  bool Resolve(BipedLimb limb, Bones& out) const;
  void SolveLimb(BipedLimb limb);
  void Record(Transform& bone, Quaternion animated);
  void CheckReferences();

  static constexpr int kMaxFixed = 12;
  Fixed _fixed[kMaxFixed];
  int _fixedCount = 0;
  bool _checked = false;
  bool _registered = false;  // in the AnimationSystem's list
};

}  // namespace engine
