/*
 * Assembles the playable figure in one pass when the component wakes. The rig comes first, because
 * the foot target, the triggers, the face and the hand prop all attach to its bones or to the
 * controller's IK target. References the level already filled in are kept, and empty ones on the
 * leg controller are pointed at the objects made here. A missing rig template stops the build,
 * while a missing controller or clip only leaves that part out.
 */
#include "game/legchallenge/leg_character.h"

#include <memory>
#include <string>

#include "game/legchallenge/body_effector.h"
#include "game/legchallenge/foot_controller.h"
#include "game/legchallenge/leg_character_look.h"
#include "game/legchallenge/leg_ik_controller.h"
#include "platform/anim/animation.h"
#include "platform/anim/animation_clip_asset.h"
#include "platform/anim/animator.h"
#include "platform/anim/animator_controller_asset.h"
#include "platform/anim/biped_ik.h"
#include "platform/anim/humanoid_rig.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/reflect/type_builder.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/services/resources.h"

using namespace engine;

namespace {

// The index of the layer "Ignore Raycast", given to the helper objects made here.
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

// Position and scale are relative to the face object. If the material cannot be created, the part
// gets no renderer and stays invisible. No collider is added, so face parts cause no contacts.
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

// Returns null after logging which asset of which kind was not found, so callers need only skip
// the step.
template <class T>
T* LoadAsset(const LegCharacter& self, const std::string& name, const char* kind) {
  T* asset = Resources::Load<T>(name);
  if (!asset) Debug::LogError("LegCharacter '" + self.name() + "': no " + kind + " named '" + name + "'");
  return asset;
}

}  // namespace

void LegCharacter::Awake() {
  using B = HumanoidBone;
  // Sizes written for a 1.8 m figure are multiplied by this ratio. At a height of 0.9 it is 0.5,
  // so the head trigger's radius of 0.14 becomes 0.07.
  const float k = height / 1.8f;
  HumanoidRigOptions options;
  options.height = height;
  options.color = shirtColor;
  auto* figure = LoadAsset<GameObject>(*this, rig, "rig template");
  // Everything below needs the bones, and LoadAsset has already logged the error.
  if (!figure) return;
  HumanoidRig bones = InstantiateHumanoidRig(*figure, gameObject(), options);
  DressLegCharacter(bones, {shirtColor, skinColor, trousersColor, shoeColor, hairColor}, k);

  LegIKController* legs = GetComponent<LegIKController>();
  BipedIK* ik = GetComponent<BipedIK>();
  // A BipedIK already on the object is reused, so the figure never ends up with a second solver
  // from here.
  if (!ik) ik = &gameObject().AddComponent<BipedIK>();
  ik->SetReferences(bones.ToBipedReferences());
  if (legs && legs->leftIKTransform) {
    ik->leftFootEffector.target = legs->leftIKTransform;
    ik->leftFootEffector.positionWeight = 1;
    // With no rotation weight the target steers only where the foot is, not how it is turned.
    ik->leftFootEffector.rotationWeight = 0;
  }

  // The leg body rides on the IK target, which the foot follows: the probes
  // then start where the foot is meant to be, steady however the limb bends.
  Transform* legParent = legs && legs->leftIKTransform ? legs->leftIKTransform.Get() : bones.bone(B::LeftFoot);
  // footRadius is already in metres and is not multiplied by k, so a taller or shorter figure
  // keeps the same trigger size.
  GameObject& legBody = TriggerSphere("LegBody", *legParent, Vector3(0), footRadius);
  Rigidbody& body = legBody.AddComponent<Rigidbody>();
  // Kinematic and without gravity, the body is carried by its parent instead of falling away from
  // it, yet still counts as the Rigidbody that trigger entry needs.
  body.isKinematic = true;
  body.useGravity = false;
  FootController& foot = legBody.AddComponent<FootController>();
  // Only empty references are filled, so a body or foot controller assigned in the level file
  // stays in use.
  if (legs && !legs->legTransform) legs->legTransform = Ref<Rigidbody>(body);
  if (legs && !legs->footController) legs->footController = Ref<FootController>(foot);

  // This trigger has no Rigidbody of its own and relies on the one the flying cake carries.
  GameObject& headTrigger = TriggerSphere("HeadTrigger", *bones.bone(B::Head), Vector3(0, 0.1f, 0.02f) * k, 0.14f * k);
  headTrigger.AddComponent<BodyEffector>().rotated = bones.bones[static_cast<int>(B::Neck)];

  // The asset is loaded only when the animator has no controller yet, so a level with its own
  // causes no load and no error line.
  if (Animator* animator = GetComponent<Animator>(); animator && !animator->controllerAsset())
    if (auto* asset = LoadAsset<AnimatorControllerAsset>(*this, controller, "AnimatorController"))
      animator->SetController(asset);

  if (Transform* faceObject = face.Get()) {
    // Passing false keeps the local pose, so the offset authored on the face object now counts
    // from the head bone.
    faceObject->SetParent(bones.bone(B::Head), false);
    const Color dark{0.12f, 0.10f, 0.10f, 1};
    FacePart("EyeL", *faceObject, PrimitiveType::Sphere, Vector3(-0.045f, 0.022f, 0) * k,
             Vector3(0.035f, 0.045f, 0.025f) * k, dark);
    FacePart("EyeR", *faceObject, PrimitiveType::Sphere, Vector3(0.045f, 0.022f, 0) * k,
             Vector3(0.035f, 0.045f, 0.025f) * k, dark);
    FacePart("Mouth", *faceObject, PrimitiveType::Sphere, Vector3(0, -0.05f, -0.004f) * k, Vector3(0.07f, 0.02f, 0.03f) * k,
             Color{0.45f, 0.10f, 0.14f, 1});
    // Starts at zero scale and is therefore invisible until something, such as an animation,
    // enlarges it.
    FacePart("Smear", *faceObject, PrimitiveType::Sphere, Vector3(0, 0, 0.012f) * k, Vector3(0),
             Color{0.98f, 0.86f, 0.90f, 1});
    if (Animation* animation = faceObject->GetComponent<Animation>()) {
      // Keeps the clip from running as soon as the level starts; it waits for an explicit Play,
      // like the one CakeReward gives its face animation.
      animation->playAutomatically = false;
      if (auto* clip = LoadAsset<AnimationClipAsset>(*this, faceClip, "AnimationClip"))
        animation->SetClip(clip->clip());
    }
  }
  // As with the face, the prop's local pose is kept and now counts from the hand bone.
  if (Transform* prop = handProp.Get()) prop->SetParent(bones.bone(B::RightHand), false);
}

QUORVEL_TYPE(LegCharacter, "LegCharacter") {
  QUORVEL_FIELDS(type, height, shirtColor, skinColor, trousersColor, shoeColor, hairColor, footRadius, face,
                 handProp, rig, controller, faceClip);
  type.UnitOf("height", "m");
  type.UnitOf("footRadius", "m");
}
