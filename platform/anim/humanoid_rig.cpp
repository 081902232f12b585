/*
 * Makes a humanoid skeleton under a root object and hands out its bones. One table of names and
 * parents yields the path of each bone, and those paths are how FindHumanoidRig locates bones in a
 * hierarchy. BuildHumanoidRig loads the template and passes it to InstantiateHumanoidRig, which
 * copies the children, finds the bones by path and then scales and colours them. A changed name or
 * parent in the table therefore has to be matched in the template and in clips.
 */
#include "platform/anim/humanoid_rig.h"

#include <filesystem>

#include "platform/core/asset_root.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/reflect/data_file.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"

namespace engine {

namespace {

struct BoneDef {
  HumanoidBone bone;
  HumanoidBone parent;  // Count: the rig's root
  const char* name;
};

// Doubles as the end mark when walking up parents. It is one past the last row of kBones, so it
// must not be passed to Def.
constexpr HumanoidBone kRoot = HumanoidBone::Count;

// The skeleton's names; the joints and visuals are the template's.
const BoneDef kBones[] = {
    {HumanoidBone::Hips, kRoot, "Hips"},
    {HumanoidBone::Spine, HumanoidBone::Hips, "Spine"},
    {HumanoidBone::Chest, HumanoidBone::Spine, "Chest"},
    {HumanoidBone::Neck, HumanoidBone::Chest, "Neck"},
    {HumanoidBone::Head, HumanoidBone::Neck, "Head"},
    {HumanoidBone::LeftUpperArm, HumanoidBone::Chest, "LeftUpperArm"},
    {HumanoidBone::LeftLowerArm, HumanoidBone::LeftUpperArm, "LeftLowerArm"},
    {HumanoidBone::LeftHand, HumanoidBone::LeftLowerArm, "LeftHand"},
    {HumanoidBone::RightUpperArm, HumanoidBone::Chest, "RightUpperArm"},
    {HumanoidBone::RightLowerArm, HumanoidBone::RightUpperArm, "RightLowerArm"},
    {HumanoidBone::RightHand, HumanoidBone::RightLowerArm, "RightHand"},
    {HumanoidBone::LeftUpperLeg, HumanoidBone::Hips, "LeftUpperLeg"},
    {HumanoidBone::LeftLowerLeg, HumanoidBone::LeftUpperLeg, "LeftLowerLeg"},
    {HumanoidBone::LeftFoot, HumanoidBone::LeftLowerLeg, "LeftFoot"},
    {HumanoidBone::RightUpperLeg, HumanoidBone::Hips, "RightUpperLeg"},
    {HumanoidBone::RightLowerLeg, HumanoidBone::RightUpperLeg, "RightLowerLeg"},
    {HumanoidBone::RightFoot, HumanoidBone::RightLowerLeg, "RightFoot"},
};

// Indexes by enum value, so the rows of kBones must stay in the order of HumanoidBone.
const BoneDef& Def(HumanoidBone bone) { return kBones[static_cast<int>(bone)]; }

}  // namespace

const char* HumanoidBoneName(HumanoidBone bone) { return Def(bone).name; }

std::string HumanoidBonePath(HumanoidBone bone) {
  std::string path = Def(bone).name;
  // Walks up and puts each parent in front: "LeftFoot", "LeftLowerLeg/LeftFoot", and so on until
  // "Hips/LeftUpperLeg/LeftLowerLeg/LeftFoot".
  for (HumanoidBone p = Def(bone).parent; p != kRoot; p = Def(p).parent) path = std::string(Def(p).name) + "/" + path;
  return path;
}

// Chest and neck are dropped, as BipedReferences has no place for them. Empty handles are passed
// on as they are.
BipedReferences HumanoidRig::ToBipedReferences() const {
  auto b = [&](HumanoidBone x) { return bones[static_cast<int>(x)]; };
  BipedReferences r;
  r.root = root;
  r.pelvis = b(HumanoidBone::Hips);
  r.spine = b(HumanoidBone::Spine);
  r.head = b(HumanoidBone::Head);
  r.leftUpperArm = b(HumanoidBone::LeftUpperArm);
  r.leftForearm = b(HumanoidBone::LeftLowerArm);
  r.leftHand = b(HumanoidBone::LeftHand);
  r.rightUpperArm = b(HumanoidBone::RightUpperArm);
  r.rightForearm = b(HumanoidBone::RightLowerArm);
  r.rightHand = b(HumanoidBone::RightHand);
  r.leftThigh = b(HumanoidBone::LeftUpperLeg);
  r.leftCalf = b(HumanoidBone::LeftLowerLeg);
  r.leftFoot = b(HumanoidBone::LeftFoot);
  r.rightThigh = b(HumanoidBone::RightUpperLeg);
  r.rightCalf = b(HumanoidBone::RightLowerLeg);
  r.rightFoot = b(HumanoidBone::RightFoot);
  return r;
}

HumanoidRig FindHumanoidRig(Transform& root) {
  HumanoidRig rig;
  rig.root = Ref<Transform>(root);
  for (const BoneDef& def : kBones) rig.bones[static_cast<int>(def.bone)] = Ref<Transform>(root.Find(HumanoidBonePath(def.bone)));
  return rig;
}

HumanoidRig InstantiateHumanoidRig(const GameObject& figure, GameObject& root, const HumanoidRigOptions& options) {
  // A height of 0.9 gives k = 0.5.
  const float k = options.height / kTemplateHeight;
  for (int i = 0; i < figure.transform().childCount(); ++i)
    Instantiate(figure.transform().GetChild(i).gameObject(), &root.transform());
  // The handles must come from the copy under `root`; those of `figure` would point at the
  // template.
  HumanoidRig rig = FindHumanoidRig(root.transform());
  for (const BoneDef& def : kBones) {
    Transform* bone = rig.bone(def.bone);
    if (!bone) continue;
    // Scaling each local offset scales the whole chain without touching bone scale: offsets of 0.9
    // and 0.4 become 0.45 and 0.2 at k = 0.5, together 0.65, half of 1.3.
    bone->SetLocalPosition(bone->localPosition() * k);
    Transform* visual = bone->Find("Visual");
    if (!visual) continue;
    if (!options.visuals) {
      // The visual is gone after this call, so the rest of the loop body must be skipped.
      DestroyImmediate(visual->gameObject());
      continue;
    }
    visual->SetLocalPosition(visual->localPosition() * k);
    // The mesh has to be scaled itself, because the bone above it passes on no scale.
    visual->SetLocalScale(visual->localScale() * k);
    if (options.color) {
      auto* renderer = visual->GetComponent<MeshRenderer>();
      if (Material* material = renderer ? renderer->material() : nullptr) material->SetColor(*options.color);
    }
  }
  return rig;
}

HumanoidRig BuildHumanoidRig(GameObject& root, const HumanoidRigOptions& options) {
  const std::filesystem::path file = DefaultAssetRoot() / "actors" / "humanoid.json";
  DataFileResult loaded = DataFile::Load(file, "actors/humanoid.json", nullptr);
  // On failure the rig still carries its root, so callers can tell it by its empty bones.
  if (!loaded.ok()) {
    Debug::LogError(loaded.error);
    HumanoidRig rig;
    rig.root = Ref<Transform>(root.transform());
    return rig;
  }
  // Only the first object of the file is used as the figure. Copying finishes before `loaded` goes
  // out of scope.
  return InstantiateHumanoidRig(*loaded.content.objects.front(), root, options);
}

}  // namespace engine
