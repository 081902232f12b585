#include "game/legchallenge/leg_character.h"

#include <algorithm>
#include <memory>

#include "game/legchallenge/body_effector.h"
#include "game/legchallenge/foot_controller.h"
#include "game/legchallenge/leg_character_look.h"
#include "game/legchallenge/leg_ik_controller.h"
#include "platform/anim/animation.h"
#include "platform/anim/animation_clip.h"
#include "platform/anim/animator.h"
#include "platform/anim/animator_controller.h"
#include "platform/anim/biped_ik.h"
#include "platform/anim/humanoid_rig.h"
#include "platform/core/game_object.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/reflect/type_builder.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"

using namespace engine;

namespace {

constexpr int kIgnoreRaycastLayer = 2;

// A trigger sphere that never shows up in the step's probes.
GameObject& TriggerSphere(const char* name, Transform& parent, Vector3 localPosition, float radius) {
  GameObject& object = GameObject::Create(name, &parent);
  object.SetLayer(kIgnoreRaycastLayer);
  object.transform().SetLocalPosition(localPosition);
  SphereCollider& sphere = object.AddComponent<SphereCollider>();
  sphere.radius = radius;
  sphere.isTrigger = true;
  return object;
}

GameObject& FacePart(const char* name, Transform& face, PrimitiveType shape, Vector3 position, Vector3 scale,
                     Color color) {
  GameObject& part = GameObject::Create(name, &face);
  part.SetLayer(kIgnoreRaycastLayer);
  part.transform().SetLocalPosition(position);
  part.transform().SetLocalScale(scale);
  part.AddComponent<MeshFilter>(Mesh::Primitive(shape));
  if (auto material = Material::Create("Quorvel/Lit")) {
    material->SetColor(color);
    part.AddComponent<MeshRenderer>(std::move(material));
  }
  return part;
}

AnimationCurve Keys(std::initializer_list<Keyframe> keys) { return AnimationCurve(keys); }

std::shared_ptr<AnimatorController> CharacterController(float k) {
  using B = HumanoidBone;
  auto idle = std::make_shared<AnimationClip>("Idle");
  idle->wrapMode = AnimationWrapMode::Loop;
  idle->SetCurve(HumanoidBonePath(B::Chest), ClipProperty::EulerX, Keys({{0, 0}, {1.0f, 2.5f}, {2.0f, 0}}));
  idle->SetCurve(HumanoidBonePath(B::LeftUpperArm), ClipProperty::EulerZ, Keys({{0, -7}, {1.0f, -10}, {2.0f, -7}}));
  idle->SetCurve(HumanoidBonePath(B::RightUpperArm), ClipProperty::EulerZ, Keys({{0, 7}, {1.0f, 10}, {2.0f, 7}}));

  auto cheer = std::make_shared<AnimationClip>("Cheer");
  cheer->wrapMode = AnimationWrapMode::Loop;
  cheer->SetCurve(HumanoidBonePath(B::LeftUpperArm), ClipProperty::EulerZ,
                  Keys({{0, -150}, {0.3f, -165}, {0.6f, -150}}));
  cheer->SetCurve(HumanoidBonePath(B::RightUpperArm), ClipProperty::EulerZ,
                  Keys({{0, 150}, {0.3f, 165}, {0.6f, 150}}));
  cheer->SetCurve(HumanoidBonePath(B::LeftLowerArm), ClipProperty::EulerZ, Keys({{0, -15}, {0.6f, -15}}));
  cheer->SetCurve(HumanoidBonePath(B::RightLowerArm), ClipProperty::EulerZ, Keys({{0, 15}, {0.6f, 15}}));
  cheer->SetCurve(HumanoidBonePath(B::Chest), ClipProperty::EulerX, Keys({{0, -3}, {0.3f, -6}, {0.6f, -3}}));
  cheer->SetCurve(HumanoidBonePath(B::Hips), ClipProperty::PositionY,
                  Keys({{0, 0.95f * k}, {0.15f, 1.03f * k}, {0.3f, 0.95f * k}, {0.6f, 0.95f * k}}));

  auto controller = std::make_shared<AnimatorController>("LegCharacter");
  controller->AddTrigger("Money");
  AnimatorControllerLayer& layer = controller->AddLayer("Base");
  AnimatorState& idleState = layer.AddState("Idle", idle);
  layer.AddState("Cheer", cheer);
  idleState.AddTransition("Cheer").AddCondition(AnimatorConditionMode::If, "Money").duration = 0.2f;
  return controller;
}

// Scale keys are for a 1.8 m figure, times k.
std::shared_ptr<AnimationClip> CakeFaceClip(float hit, float k) {
  auto clip = std::make_shared<AnimationClip>("CakeFace");
  clip->wrapMode = AnimationWrapMode::Once;
  for (const char* eye : {"EyeL", "EyeR"})
    clip->SetCurve(eye, ClipProperty::ScaleY,
                   Keys({{0, 0.045f * k}, {hit * 0.6f, 0.06f * k}, {hit, 0.06f * k}, {hit + 0.08f, 0.006f * k},
                         {hit + 1.4f, 0.006f * k}, {hit + 1.7f, 0.045f * k}}));
  clip->SetCurve("Mouth", ClipProperty::ScaleY,
                 Keys({{0, 0.02f * k}, {hit * 0.7f, 0.06f * k}, {hit, 0.06f * k}, {hit + 0.1f, 0.015f * k},
                       {hit + 1.7f, 0.02f * k}}));
  for (ClipProperty axis : {ClipProperty::ScaleX, ClipProperty::ScaleY, ClipProperty::ScaleZ}) {
    const float full = k * (axis == ClipProperty::ScaleX ? 0.2f : axis == ClipProperty::ScaleY ? 0.15f : 0.06f);
    clip->SetCurve("Smear", axis, Keys({{0, 0}, {hit - 0.01f, 0}, {hit + 0.06f, full * 1.15f}, {hit + 0.2f, full}}));
  }
  return clip;
}

}  // namespace

void LegCharacter::Awake() {
  using B = HumanoidBone;
  const float k = height / 1.8f;
  HumanoidRigOptions options;
  options.height = height;
  options.color = shirtColor;
  HumanoidRig rig = BuildHumanoidRig(gameObject(), options);
  DressLegCharacter(rig, {shirtColor, skinColor, trousersColor, shoeColor, hairColor}, k);

  LegIKController* legs = GetComponent<LegIKController>();
  BipedIK* ik = GetComponent<BipedIK>();
  if (!ik) ik = &gameObject().AddComponent<BipedIK>();
  ik->SetReferences(rig.ToBipedReferences());
  if (legs && legs->leftIKTransform) {
    ik->leftFootEffector.target = legs->leftIKTransform;
    ik->leftFootEffector.positionWeight = 1;
    ik->leftFootEffector.rotationWeight = 0;
  }

  // The leg body rides on the IK target, which the foot follows: the probes
  // then start where the foot is meant to be, steady however the limb bends.
  Transform* legParent = legs && legs->leftIKTransform ? legs->leftIKTransform.Get() : rig.bone(B::LeftFoot);
  GameObject& legBody = TriggerSphere("LegBody", *legParent, Vector3(0), footRadius);
  Rigidbody& body = legBody.AddComponent<Rigidbody>();
  body.isKinematic = true;
  body.useGravity = false;
  FootController& foot = legBody.AddComponent<FootController>();
  if (legs && !legs->legTransform) legs->legTransform = Ref<Rigidbody>(body);
  if (legs && !legs->footController) legs->footController = Ref<FootController>(foot);

  GameObject& headTrigger = TriggerSphere("HeadTrigger", *rig.bone(B::Head), Vector3(0, 0.1f, 0.02f) * k, 0.14f * k);
  headTrigger.AddComponent<BodyEffector>().rotated = rig.bones[static_cast<int>(B::Neck)];

  if (Animator* animator = GetComponent<Animator>()) animator->SetController(CharacterController(k));

  if (Transform* faceObject = face.Get()) {
    faceObject->SetParent(rig.bone(B::Head), false);
    const Color dark{0.12f, 0.10f, 0.10f, 1};
    FacePart("EyeL", *faceObject, PrimitiveType::Sphere, Vector3(-0.045f, 0.022f, 0) * k,
             Vector3(0.035f, 0.045f, 0.025f) * k, dark);
    FacePart("EyeR", *faceObject, PrimitiveType::Sphere, Vector3(0.045f, 0.022f, 0) * k,
             Vector3(0.035f, 0.045f, 0.025f) * k, dark);
    FacePart("Mouth", *faceObject, PrimitiveType::Sphere, Vector3(0, -0.05f, -0.004f) * k, Vector3(0.07f, 0.02f, 0.03f) * k,
             Color{0.45f, 0.10f, 0.14f, 1});
    FacePart("Smear", *faceObject, PrimitiveType::Sphere, Vector3(0, 0, 0.012f) * k, Vector3(0),
             Color{0.98f, 0.86f, 0.90f, 1});
    if (Animation* animation = faceObject->GetComponent<Animation>()) {
      animation->playAutomatically = false;
      animation->SetClip(CakeFaceClip(std::max(cakeHitTime, 0.05f), k));
    }
  }
  if (Transform* prop = handProp.Get()) prop->SetParent(rig.bone(B::RightHand), false);
}

QUORVEL_TYPE(LegCharacter, "LegCharacter") {
  QUORVEL_FIELDS(type, height, shirtColor, skinColor, trousersColor, shoeColor, hairColor, footRadius, cakeHitTime, face,
                 handProp);
}
