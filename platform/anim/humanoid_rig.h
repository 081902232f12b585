#pragma once
// The humanoid rig the levels share: a skeleton of child objects (hips,
// spine, chest, neck, head, upper and lower arms, hands, upper and lower
// legs, feet) standing on its root's origin, facing +z, arms hanging
// straight down, built from code so templates can reuse it. Each bone can
// carry a primitive visual (a child object called "Visual" with a mesh
// renderer and one shared neutral material), so the bones themselves keep
// scale 1 and animation and IK act on bare transforms.
//
// Clips address the bones by HumanoidBonePath ("Hips/Spine/Chest/Head" ...)
// from the rig's root; BipedReferences::FindByNames finds them again in a
// copy of the rig.

#include <string>

#include "platform/anim/biped_ik.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/transform.h"

namespace engine {

class GameObject;

enum class HumanoidBone {
  Hips, Spine, Chest, Neck, Head,
  LeftUpperArm, LeftLowerArm, LeftHand,
  RightUpperArm, RightLowerArm, RightHand,
  LeftUpperLeg, LeftLowerLeg, LeftFoot,
  RightUpperLeg, RightLowerLeg, RightFoot,
  Count
};

// Object name of a bone ("LeftFoot").
const char* HumanoidBoneName(HumanoidBone bone);
// Path of a bone below the rig's root ("Hips/LeftUpperLeg/LeftLowerLeg/LeftFoot").
std::string HumanoidBonePath(HumanoidBone bone);

struct HumanoidRigOptions {
  float height = 1.8f;       // metres from the soles to the top of the head, default 1.8
  bool visuals = true;       // add primitive meshes under the bones
  Color color{0.72f, 0.72f, 0.74f, 1};  // the neutral material's colour
};

struct HumanoidRig {
  Ref<Transform> root;
  Ref<Transform> bones[static_cast<int>(HumanoidBone::Count)];

  Transform* bone(HumanoidBone b) const { return bones[static_cast<int>(b)].Get(); }
  BipedReferences ToBipedReferences() const;
};

// Builds the skeleton as children of `root` (a live object or a detached
// template) and returns the bone handles.
HumanoidRig BuildHumanoidRig(GameObject& root, const HumanoidRigOptions& options = {});

}  // namespace engine
