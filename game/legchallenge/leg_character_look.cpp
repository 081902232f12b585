/*
 * Gives a plain humanoid rig its clothed, cartoon look. Bones that already have a visual get a new
 * mesh, pose and colour through Reshape, and details such as ears, hair and soles become new
 * children through Add. Both multiply positions and scales by the same factor, so one set of
 * numbers serves every height. No state is kept between calls, and a missing bone only loses its
 * own parts.
 */
#include "game/legchallenge/leg_character_look.h"

#include <algorithm>
#include <memory>
#include <string>

#include "platform/core/game_object.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"

using namespace engine;

namespace {

// Must match the layer used in leg_character.cpp, so that the added parts stay out of the step's
// downward probes too.
constexpr int kIgnoreRaycastLayer = 2;

// Factors below 1 darken and those above 1 lighten, with each channel capped at 1: 0.9 x 1.15 =
// 1.035 is stored as 1. Alpha is left alone.
Color Shade(Color c, float f) { return {std::min(c.r * f, 1.0f), std::min(c.g * f, 1.0f), std::min(c.b * f, 1.0f), c.a}; }

// Makes a new material on every call, so recolouring one part later does not touch another. The
// result is null when the material cannot be created.
std::shared_ptr<Material> Paint(Color color, float gloss = 0.2f) {
  auto material = Material::Create("Quorvel/Lit");
  if (material) {
    material->SetColor(color);
    material->SetFloat("_Glossiness", gloss);
  }
  return material;
}

// Gives the bone's visual another shape, pose and colour.
void Reshape(Transform* bone, PrimitiveType shape, Vector3 position, Vector3 scale, Color color, float k) {
  // A bone without a child named "Visual" is left as it is.
  Transform* visual = bone ? bone->Find("Visual") : nullptr;
  if (!visual) return;
  // Only position and scale are replaced; the visual keeps the rotation it had in the rig.
  visual->SetLocalPosition(position * k);
  visual->SetLocalScale(scale * k);
  if (auto* filter = visual->GetComponent<MeshFilter>()) filter->SetSharedMesh(Mesh::Primitive(shape));
  // Swaps in a new material instead of recolouring the present one, which other visuals may share.
  if (auto* renderer = visual->GetComponent<MeshRenderer>()) renderer->SetSharedMaterial(Paint(color));
}

// The part is a child of the bone and so follows its animation. Position and scale are multiplied
// by k, but the angles are not, since a tilt does not depend on size. No collider is added.
void Add(Transform* bone, const char* name, PrimitiveType shape, Vector3 position, Vector3 scale, Color color, float k,
         Vector3 euler = Vector3(0)) {
  if (!bone) return;
  GameObject& part = GameObject::Create(name, bone);
  part.SetLayer(kIgnoreRaycastLayer);
  part.transform().SetLocalPosition(position * k);
  part.transform().SetLocalEulerAngles(euler);
  part.transform().SetLocalScale(scale * k);
  part.AddComponent<MeshFilter>(Mesh::Primitive(shape));
  part.AddComponent<MeshRenderer>(Paint(color));
}

}  // namespace

// Meant to run once per figure: a second call would merely set the reshaped visuals again, but
// would add another copy of each detail.
void DressLegCharacter(const HumanoidRig& rig, const LegCharacterColors& c, float k) {
  using B = HumanoidBone;
  // A slightly lighter shirt tone, so the belly stands out from the torso. The default shirt
  // (0.30, 0.55, 0.85) gives about (0.35, 0.63, 0.98).
  const Color belly = Shade(c.shirt, 1.15f);
  Reshape(rig.bone(B::Hips), PrimitiveType::Sphere, {0, 0.03f, 0}, {0.36f, 0.22f, 0.26f}, c.trousers, k);
  Reshape(rig.bone(B::Spine), PrimitiveType::Capsule, {0, 0.1f, 0}, {0.35f, 0.14f, 0.27f}, c.shirt, k);
  Reshape(rig.bone(B::Chest), PrimitiveType::Sphere, {0, 0.1f, 0}, {0.44f, 0.36f, 0.3f}, c.shirt, k);
  Add(rig.bone(B::Spine), "Belly", PrimitiveType::Sphere, {0, 0.12f, 0.07f}, {0.28f, 0.3f, 0.18f}, belly, k);
  Add(rig.bone(B::Chest), "Collar", PrimitiveType::Cylinder, {0, 0.23f, 0}, {0.16f, 0.025f, 0.14f}, Shade(c.shirt, 0.8f), k);
  Add(rig.bone(B::Chest), "Pocket", PrimitiveType::Cube, {0.09f, 0.13f, 0.145f}, {0.07f, 0.06f, 0.01f}, Shade(c.shirt, 0.85f), k);

  Reshape(rig.bone(B::Neck), PrimitiveType::Cylinder, {0, 0.05f, 0}, {0.1f, 0.05f, 0.1f}, c.skin, k);
  Transform* head = rig.bone(B::Head);
  Reshape(head, PrimitiveType::Sphere, {0, 0.12f, 0.01f}, {0.28f, 0.29f, 0.27f}, c.skin, k);
  // The sign mirrors each pair across the head's middle: the ears sit at x = -0.138 and 0.138,
  // before scaling by k.
  for (float side : {-1.0f, 1.0f}) {
    Add(head, side < 0 ? "EarL" : "EarR", PrimitiveType::Sphere, {0.138f * side, 0.11f, 0.0f}, {0.04f, 0.07f, 0.05f},
        Shade(c.skin, 0.95f), k);
    // The blush is a fixed colour and does not follow the skin setting.
    Add(head, side < 0 ? "CheekL" : "CheekR", PrimitiveType::Sphere, {0.072f * side, 0.075f, 0.118f},
        {0.05f, 0.03f, 0.02f}, Color{0.98f, 0.58f, 0.60f, 1}, k);
  }
  Add(head, "Nose", PrimitiveType::Sphere, {0, 0.1f, 0.14f}, {0.035f, 0.03f, 0.03f}, Shade(c.skin, 0.9f), k);
  // Hair: a cap over the back and top of the head with a tuft in front.
  Add(head, "Hair", PrimitiveType::Sphere, {0, 0.165f, -0.025f}, {0.295f, 0.25f, 0.285f}, c.hair, k);
  // The two tufts sit on opposite sides of the middle and tilt opposite ways about z, so they do
  // not look like one mirrored shape.
  Add(head, "HairTuft", PrimitiveType::Sphere, {0.03f, 0.245f, 0.085f}, {0.12f, 0.06f, 0.09f}, c.hair, k, {20, 0, -15});
  Add(head, "HairTuft2", PrimitiveType::Sphere, {-0.04f, 0.25f, 0.07f}, {0.1f, 0.05f, 0.08f}, c.hair, k, {15, 0, 20});

  // The offsets of the limbs have x = 0, so left and right share the same numbers and need no
  // mirroring.
  for (B arm : {B::LeftUpperArm, B::RightUpperArm})
    Reshape(rig.bone(arm), PrimitiveType::Capsule, {0, -0.14f, 0}, {0.11f, 0.16f, 0.11f}, c.shirt, k);
  // The lower arms take the skin colour while the upper arms take the shirt's, which makes the
  // sleeves short.
  for (B arm : {B::LeftLowerArm, B::RightLowerArm})
    Reshape(rig.bone(arm), PrimitiveType::Capsule, {0, -0.13f, 0}, {0.085f, 0.145f, 0.085f}, c.skin, k);
  for (B hand : {B::LeftHand, B::RightHand})
    Reshape(rig.bone(hand), PrimitiveType::Sphere, {0, -0.05f, 0.01f}, {0.085f, 0.11f, 0.095f}, c.skin, k);
  for (B leg : {B::LeftUpperLeg, B::RightUpperLeg})
    Reshape(rig.bone(leg), PrimitiveType::Capsule, {0, -0.21f, 0}, {0.15f, 0.24f, 0.15f}, c.trousers, k);
  for (B leg : {B::LeftLowerLeg, B::RightLowerLeg})
    Reshape(rig.bone(leg), PrimitiveType::Capsule, {0, -0.21f, 0}, {0.12f, 0.23f, 0.12f}, c.trousers, k);
  for (B foot : {B::LeftFoot, B::RightFoot}) {
    // Shifted along positive z, the side the nose is on, so the shoe reaches forward from the
    // ankle.
    Reshape(rig.bone(foot), PrimitiveType::Sphere, {0, -0.04f, 0.06f}, {0.13f, 0.1f, 0.28f}, c.shoes, k);
    // A little wider and longer than the shoe, 0.135 against 0.13 and 0.29 against 0.28, so that a
    // rim shows around it. Its colour is fixed, whatever the shoe colour.
    Add(rig.bone(foot), "Sole", PrimitiveType::Sphere, {0, -0.07f, 0.06f}, {0.135f, 0.04f, 0.29f}, Color{0.96f, 0.95f, 0.92f, 1}, k);
    Add(rig.bone(foot), "Lace", PrimitiveType::Sphere, {0, -0.005f, 0.1f}, {0.07f, 0.03f, 0.09f}, Shade(c.shoes, 0.8f), k);
  }
}
