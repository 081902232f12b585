#include "platform/anim/humanoid_rig.h"

#include <memory>

#include "platform/core/game_object.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"

namespace engine {

namespace {

struct BoneDef {
  HumanoidBone bone;
  HumanoidBone parent;  // Count: the rig's root
  const char* name;
  Vector3 offset;  // from the parent joint, metres for a 1.8 m rig
};

constexpr HumanoidBone kRoot = HumanoidBone::Count;

// Joint positions of a 1.8 m figure: soles at y 0, ankles at 0.08, knees at
// 0.5, hips at 0.95, shoulders at 1.42, head joint at 1.58, crown at 1.8.
const BoneDef kBones[] = {
    {HumanoidBone::Hips, kRoot, "Hips", {0, 0.95f, 0}},
    {HumanoidBone::Spine, HumanoidBone::Hips, "Spine", {0, 0.1f, 0}},
    {HumanoidBone::Chest, HumanoidBone::Spine, "Chest", {0, 0.2f, 0}},
    {HumanoidBone::Neck, HumanoidBone::Chest, "Neck", {0, 0.22f, 0}},
    {HumanoidBone::Head, HumanoidBone::Neck, "Head", {0, 0.11f, 0}},
    {HumanoidBone::LeftUpperArm, HumanoidBone::Chest, "LeftUpperArm", {-0.2f, 0.17f, 0}},
    {HumanoidBone::LeftLowerArm, HumanoidBone::LeftUpperArm, "LeftLowerArm", {0, -0.29f, 0}},
    {HumanoidBone::LeftHand, HumanoidBone::LeftLowerArm, "LeftHand", {0, -0.26f, 0}},
    {HumanoidBone::RightUpperArm, HumanoidBone::Chest, "RightUpperArm", {0.2f, 0.17f, 0}},
    {HumanoidBone::RightLowerArm, HumanoidBone::RightUpperArm, "RightLowerArm", {0, -0.29f, 0}},
    {HumanoidBone::RightHand, HumanoidBone::RightLowerArm, "RightHand", {0, -0.26f, 0}},
    {HumanoidBone::LeftUpperLeg, HumanoidBone::Hips, "LeftUpperLeg", {-0.1f, -0.03f, 0}},
    {HumanoidBone::LeftLowerLeg, HumanoidBone::LeftUpperLeg, "LeftLowerLeg", {0, -0.42f, 0}},
    {HumanoidBone::LeftFoot, HumanoidBone::LeftLowerLeg, "LeftFoot", {0, -0.42f, 0}},
    {HumanoidBone::RightUpperLeg, HumanoidBone::Hips, "RightUpperLeg", {0.1f, -0.03f, 0}},
    {HumanoidBone::RightLowerLeg, HumanoidBone::RightUpperLeg, "RightLowerLeg", {0, -0.42f, 0}},
    {HumanoidBone::RightFoot, HumanoidBone::RightLowerLeg, "RightFoot", {0, -0.42f, 0}},
};

struct VisualDef {
  HumanoidBone bone;
  PrimitiveType type;
  Vector3 position;  // of the visual in the bone's space, 1.8 m figure
  Vector3 scale;
};

// Capsules are 2 m tall and 1 m wide at scale 1, cubes and spheres 1 m.
const VisualDef kVisuals[] = {
    {HumanoidBone::Hips, PrimitiveType::Cube, {0, 0.02f, 0}, {0.32f, 0.16f, 0.2f}},
    {HumanoidBone::Spine, PrimitiveType::Cube, {0, 0.1f, 0}, {0.3f, 0.2f, 0.18f}},
    {HumanoidBone::Chest, PrimitiveType::Cube, {0, 0.1f, 0}, {0.38f, 0.26f, 0.22f}},
    {HumanoidBone::Neck, PrimitiveType::Cylinder, {0, 0.05f, 0}, {0.09f, 0.05f, 0.09f}},
    {HumanoidBone::Head, PrimitiveType::Sphere, {0, 0.1f, 0.01f}, {0.2f, 0.23f, 0.22f}},
    {HumanoidBone::LeftUpperArm, PrimitiveType::Capsule, {0, -0.145f, 0}, {0.09f, 0.16f, 0.09f}},
    {HumanoidBone::LeftLowerArm, PrimitiveType::Capsule, {0, -0.13f, 0}, {0.08f, 0.145f, 0.08f}},
    {HumanoidBone::LeftHand, PrimitiveType::Cube, {0, -0.07f, 0}, {0.05f, 0.14f, 0.09f}},
    {HumanoidBone::RightUpperArm, PrimitiveType::Capsule, {0, -0.145f, 0}, {0.09f, 0.16f, 0.09f}},
    {HumanoidBone::RightLowerArm, PrimitiveType::Capsule, {0, -0.13f, 0}, {0.08f, 0.145f, 0.08f}},
    {HumanoidBone::RightHand, PrimitiveType::Cube, {0, -0.07f, 0}, {0.05f, 0.14f, 0.09f}},
    {HumanoidBone::LeftUpperLeg, PrimitiveType::Capsule, {0, -0.21f, 0}, {0.13f, 0.23f, 0.13f}},
    {HumanoidBone::LeftLowerLeg, PrimitiveType::Capsule, {0, -0.21f, 0}, {0.11f, 0.23f, 0.11f}},
    {HumanoidBone::LeftFoot, PrimitiveType::Cube, {0, -0.045f, 0.06f}, {0.1f, 0.07f, 0.25f}},
    {HumanoidBone::RightUpperLeg, PrimitiveType::Capsule, {0, -0.21f, 0}, {0.13f, 0.23f, 0.13f}},
    {HumanoidBone::RightLowerLeg, PrimitiveType::Capsule, {0, -0.21f, 0}, {0.11f, 0.23f, 0.11f}},
    {HumanoidBone::RightFoot, PrimitiveType::Cube, {0, -0.045f, 0.06f}, {0.1f, 0.07f, 0.25f}},
};

const BoneDef& Def(HumanoidBone bone) { return kBones[static_cast<int>(bone)]; }

}  // namespace

const char* HumanoidBoneName(HumanoidBone bone) { return Def(bone).name; }

std::string HumanoidBonePath(HumanoidBone bone) {
  std::string path = Def(bone).name;
  for (HumanoidBone p = Def(bone).parent; p != kRoot; p = Def(p).parent) path = std::string(Def(p).name) + "/" + path;
  return path;
}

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

HumanoidRig BuildHumanoidRig(GameObject& root, const HumanoidRigOptions& options) {
  const float k = options.height / 1.8f;
  HumanoidRig rig;
  rig.root = Ref<Transform>(root.transform());
  for (const BoneDef& def : kBones) {
    Transform* parent = def.parent == kRoot ? &root.transform() : rig.bone(def.parent);
    GameObject& bone = GameObject::Create(def.name, parent);
    bone.transform().SetLocalPosition(def.offset * k);
    rig.bones[static_cast<int>(def.bone)] = Ref<Transform>(bone.transform());
  }
  if (options.visuals) {
    std::shared_ptr<Material> material = Material::Create("Quorvel/Lit");
    if (material) {
      material->name = "Humanoid";
      material->SetColor(options.color);
    }
    for (const VisualDef& v : kVisuals) {
      GameObject& visual = GameObject::Create("Visual", rig.bone(v.bone));
      visual.transform().SetLocalPosition(v.position * k);
      visual.transform().SetLocalScale(v.scale * k);
      visual.AddComponent<MeshFilter>(Mesh::Primitive(v.type));
      if (material) visual.AddComponent<MeshRenderer>(material);
    }
  }
  return rig;
}

}  // namespace engine
