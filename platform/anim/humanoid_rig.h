#pragma once
// The humanoid rig the levels share: a skeleton of child objects (hips,
// spine, chest, neck, head, upper and lower arms, hands, upper and lower
// legs, feet) standing on its root's origin, facing +z, arms hanging
// straight down. Its joints and primitive visuals are the template
// assets/actors/humanoid.json (a 1.8 m figure): the template root's
// children ("Hips" and below) are copied under the rig's root. Each bone
// carries its visual in a child object called "Visual" (a mesh renderer in
// one neutral colour), so the bones themselves keep scale 1 and animation
// and IK act on bare transforms.
//
// Clips address the bones by HumanoidBonePath ("Hips/Spine/Chest/Head" ...)
// from the rig's root; BipedReferences::FindByNames finds them again in a
// copy of the rig.

#include <optional>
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
  float height = 1.8f;    // metres from the soles to the top of the head, default 1.8: joints and visuals scale
  bool visuals = true;    // keep the template's primitive meshes under the bones
  std::optional<Color> color;  // every visual's colour; default: the template's
};

// Height of the figure in the rig template, metres.
inline constexpr float kTemplateHeight = 1.8f;

struct HumanoidRig {
  Ref<Transform> root;
  Ref<Transform> bones[static_cast<int>(HumanoidBone::Count)];

  Transform* bone(HumanoidBone b) const { return bones[static_cast<int>(b)].Get(); }
  BipedReferences ToBipedReferences() const;
};

// Copies the rig template `figure` (a loaded template root; its children
// become the rig) under `root` (a live object or a detached template),
// scaled and coloured by `options`, and returns the bone handles.
HumanoidRig InstantiateHumanoidRig(const GameObject& figure, GameObject& root, const HumanoidRigOptions& options = {});
// The bones already below `root`, by their paths; missing ones stay empty.
HumanoidRig FindHumanoidRig(Transform& root);
// InstantiateHumanoidRig with the shipped template read straight from the
// assets folder (tools, tests, benchmarks; the game loads it through the
// resource cache). A template that cannot be read gives a rig without
// bones and one error line.
HumanoidRig BuildHumanoidRig(GameObject& root, const HumanoidRigOptions& options = {});

}  // namespace engine
