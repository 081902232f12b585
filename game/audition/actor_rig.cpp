#include "game/audition/actor_rig.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <tuple>
#include <utility>

#include "game/audition/idle_controller.h"
#include "platform/anim/animation_clip.h"
#include "platform/anim/animator.h"
#include "platform/anim/animator_controller.h"
#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/core/transform.h"
#include "platform/physics/capsule_collider.h"
#include "platform/reflect/type_builder.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"

QUORVEL_ENUM(ActorRig::Hat, "ActorRig.Hat", None, TopHat, Cap, Beanie, Crown, Chef, Cowboy, Bun);
QUORVEL_TYPE(ActorRig, "ActorRig") { QUORVEL_FIELDS(type, color, skinColor, hatColor, hat, headProps); }

namespace {

using engine::Color;
using engine::PrimitiveType;
using engine::Vector3;

// Pivot heights and offsets, metres, in the actor's rest pose.
constexpr float kHipHeight = 0.42f;
constexpr Vector3 kNeck{0, 0.74f, 0};
constexpr Vector3 kLeftShoulder{-0.24f, 0.58f, 0};
constexpr Vector3 kRightShoulder{0.24f, 0.58f, 0};
constexpr Vector3 kLeftHip{-0.12f, kHipHeight, 0};
constexpr Vector3 kRightHip{0.12f, kHipHeight, 0};
constexpr float kArmRest = 10.0f;  // degrees the arms hang away from the body

const Color kEyeColor{0.22f, 0.19f, 0.25f, 1};
const Color kBlushColor{0.98f, 0.62f, 0.64f, 1};
const Color kShoeColor{0.36f, 0.31f, 0.33f, 1};

Color Shade(Color c, float k) {
  return {std::min(c.r * k, 1.0f), std::min(c.g * k, 1.0f), std::min(c.b * k, 1.0f), c.a};
}

std::shared_ptr<engine::Material> Paint(Color color) {
  std::shared_ptr<engine::Material> material = engine::Material::Create("Quorvel/Lit");
  if (material) material->SetColor(color);
  return material;
}

// One primitive visual under `parent`. Spheres and cubes are 1 m at scale
// 1; capsules and cylinders 2 m tall and 1 m wide.
engine::Transform& Part(engine::Transform& parent, std::string name, PrimitiveType shape, Vector3 position,
                        Vector3 scale, const std::shared_ptr<engine::Material>& material, Vector3 euler = Vector3(0)) {
  engine::GameObject& part = engine::GameObject::Create(std::move(name), &parent);
  part.transform().SetLocalPosition(position);
  part.transform().SetLocalEulerAngles(euler);
  part.transform().SetLocalScale(scale);
  part.AddComponent<engine::MeshFilter>(engine::Mesh::Primitive(shape));
  if (material) part.AddComponent<engine::MeshRenderer>(material);
  return part.transform();
}

engine::Transform& Pivot(engine::Transform& parent, std::string name, Vector3 position) {
  engine::GameObject& pivot = engine::GameObject::Create(std::move(name), &parent);
  pivot.transform().SetLocalPosition(position);
  return pivot.transform();
}

void BuildHat(engine::Transform& head, ActorRig::Hat hat, Color color) {
  using Hat = ActorRig::Hat;
  if (hat == Hat::None) return;
  auto main = Paint(color);
  auto accent = Paint(hat == Hat::Chef ? Shade(color, 0.9f) : Shade(color, 0.6f));
  switch (hat) {
    case Hat::None: break;
    case Hat::TopHat:
      Part(head, "HatBrim", PrimitiveType::Cylinder, {0, 0.40f, 0}, {0.52f, 0.012f, 0.52f}, main);
      Part(head, "HatCrown", PrimitiveType::Cylinder, {0, 0.55f, 0}, {0.32f, 0.15f, 0.32f}, main);
      Part(head, "HatBand", PrimitiveType::Cylinder, {0, 0.445f, 0}, {0.33f, 0.03f, 0.33f}, accent);
      break;
    case Hat::Cap:
      Part(head, "CapDome", PrimitiveType::Sphere, {0, 0.30f, -0.01f}, {0.49f, 0.32f, 0.49f}, main);
      Part(head, "CapVisor", PrimitiveType::Cube, {0, 0.33f, 0.24f}, {0.3f, 0.025f, 0.18f}, accent, {-8, 0, 0});
      Part(head, "CapButton", PrimitiveType::Sphere, {0, 0.46f, -0.01f}, {0.05f, 0.05f, 0.05f}, accent);
      break;
    case Hat::Beanie:
      Part(head, "Beanie", PrimitiveType::Sphere, {0, 0.29f, -0.01f}, {0.5f, 0.38f, 0.5f}, main);
      Part(head, "BeanieRim", PrimitiveType::Cylinder, {0, 0.25f, -0.01f}, {0.5f, 0.04f, 0.5f}, accent);
      Part(head, "Pompom", PrimitiveType::Sphere, {0, 0.5f, -0.01f}, {0.13f, 0.13f, 0.13f}, accent);
      break;
    case Hat::Crown: {
      Part(head, "CrownBand", PrimitiveType::Cylinder, {0, 0.42f, 0}, {0.32f, 0.06f, 0.32f}, main);
      for (int i = 0; i < 5; ++i) {
        const float a = glm::radians(72.0f * static_cast<float>(i));
        Part(head, "CrownPoint", PrimitiveType::Sphere, {0.15f * std::sin(a), 0.5f, 0.15f * std::cos(a)},
             {0.07f, 0.07f, 0.07f}, main);
      }
      Part(head, "CrownGem", PrimitiveType::Sphere, {0, 0.42f, 0.16f}, {0.06f, 0.06f, 0.03f}, Paint(kBlushColor));
      break;
    }
    case Hat::Chef:
      Part(head, "ChefBand", PrimitiveType::Cylinder, {0, 0.41f, 0}, {0.4f, 0.07f, 0.4f}, accent);
      Part(head, "ChefPuff", PrimitiveType::Sphere, {0, 0.6f, 0}, {0.5f, 0.32f, 0.5f}, main);
      Part(head, "ChefPuffLeft", PrimitiveType::Sphere, {-0.12f, 0.58f, 0}, {0.28f, 0.26f, 0.28f}, main);
      Part(head, "ChefPuffRight", PrimitiveType::Sphere, {0.12f, 0.58f, 0}, {0.28f, 0.26f, 0.28f}, main);
      break;
    case Hat::Cowboy:
      Part(head, "CowboyBrim", PrimitiveType::Cylinder, {0, 0.37f, 0}, {0.72f, 0.012f, 0.72f}, main);
      Part(head, "CowboyCrown", PrimitiveType::Sphere, {0, 0.46f, 0}, {0.32f, 0.26f, 0.36f}, main);
      Part(head, "CowboyBand", PrimitiveType::Cylinder, {0, 0.4f, 0}, {0.31f, 0.03f, 0.31f}, accent);
      break;
    case Hat::Bun:
      Part(head, "Hair", PrimitiveType::Sphere, {0, 0.25f, -0.045f}, {0.49f, 0.42f, 0.48f}, main);
      Part(head, "HairBun", PrimitiveType::Sphere, {0, 0.49f, -0.06f}, {0.2f, 0.2f, 0.2f}, main);
      break;
  }
}

// One moment of an actor's animation: offsets from the rest pose.
struct Pose {
  float hop = 0;  // metres the body rises
  float bodyPitch = 0, bodyYaw = 0, bodyRoll = 0;  // degrees; pitch > 0 leans forward
  float headPitch = 0, headYaw = 0, headRoll = 0;  // pitch > 0 looks down
  float leftArmPitch = 0, leftArmRaise = 0;        // raise > 0 lifts the arm sideways
  float rightArmPitch = 0, rightArmRaise = 0;      // pitch < 0 swings the arm forward
  float leftLeg = 0, rightLeg = 0;                 // degrees; > 0 swings the leg back
};

struct Key {
  float time;
  Pose pose;
};

// Every clip drives every channel of the rig, so any two blend cleanly.
std::shared_ptr<const engine::AnimationClip> MakeClip(std::string name, engine::AnimationWrapMode wrap,
                                                      std::initializer_list<Key> keys) {
  using engine::AnimationCurve;
  using engine::ClipProperty;
  auto clip = std::make_shared<engine::AnimationClip>(std::move(name));
  clip->wrapMode = wrap;
  auto curve = [&](auto value) {
    AnimationCurve c;
    for (const Key& k : keys) c.AddKey(k.time, value(k.pose));
    return c;
  };
  const AnimationCurve zero = curve([](const Pose&) { return 0.0f; });
  clip->SetCurve("Figure", ClipProperty::PositionY, curve([](const Pose& p) { return p.hop; }));
  clip->SetEulerCurves("Figure/Body", curve([](const Pose& p) { return p.bodyPitch; }),
                       curve([](const Pose& p) { return p.bodyYaw; }), curve([](const Pose& p) { return p.bodyRoll; }));
  clip->SetEulerCurves("Figure/Body/Head", curve([](const Pose& p) { return p.headPitch; }),
                       curve([](const Pose& p) { return p.headYaw; }), curve([](const Pose& p) { return p.headRoll; }));
  clip->SetEulerCurves("Figure/Body/LeftArm", curve([](const Pose& p) { return p.leftArmPitch; }), zero,
                       curve([](const Pose& p) { return -(kArmRest + p.leftArmRaise); }));
  clip->SetEulerCurves("Figure/Body/RightArm", curve([](const Pose& p) { return p.rightArmPitch; }), zero,
                       curve([](const Pose& p) { return kArmRest + p.rightArmRaise; }));
  clip->SetEulerCurves("Figure/LeftLeg", curve([](const Pose& p) { return p.leftLeg; }), zero, zero);
  clip->SetEulerCurves("Figure/RightLeg", curve([](const Pose& p) { return p.rightLeg; }), zero, zero);
  return clip;
}

std::shared_ptr<engine::AnimatorController> BuildController() {
  using engine::AnimationWrapMode;
  using engine::AnimatorConditionMode;
  auto controller = std::make_shared<engine::AnimatorController>("Actor");
  controller->AddFloat("IdleBlend");
  controller->AddBool("Walking");
  engine::AnimatorControllerLayer& layer = controller->AddLayer("Base");
  layer.defaultState = "Idle";

  const Pose rest;
  engine::AnimatorState& idle = layer.AddState("Idle");
  idle.blendParameter = "IdleBlend";
  idle.blendChildren = {
      {0.0f, MakeClip("IdleBreathe", AnimationWrapMode::Loop,
                      {{0, rest},
                       {1.2f, {.hop = 0.015f, .headPitch = -4, .leftArmRaise = 3, .rightArmRaise = 3}},
                       {2.4f, rest}})},
      {1.0f, MakeClip("IdleLookAround", AnimationWrapMode::Loop,
                      {{0, rest},
                       {0.6f, {.headYaw = 25, .headRoll = 4}},
                       {1.2f, rest},
                       {1.8f, {.headYaw = -25, .headRoll = -4}},
                       {2.4f, rest}})},
      {2.0f, MakeClip("IdleSway", AnimationWrapMode::Loop,
                      {{0, rest},
                       {0.6f, {.bodyRoll = 4, .headRoll = -4, .leftArmRaise = 6}},
                       {1.2f, rest},
                       {1.8f, {.bodyRoll = -4, .headRoll = 4, .rightArmRaise = 6}},
                       {2.4f, rest}})},
  };
  idle.AddBehaviour<IdleController>();

  const Pose stepLeft{.bodyRoll = 3, .leftArmPitch = -20, .rightArmPitch = 20, .leftLeg = -25, .rightLeg = 25};
  const Pose stepRight{.bodyRoll = -3, .leftArmPitch = 20, .rightArmPitch = -20, .leftLeg = 25, .rightLeg = -25};
  const Pose passing{.hop = 0.04f};
  layer.AddState("Walk", MakeClip("Walk", AnimationWrapMode::Loop,
                                  {{0, stepLeft}, {0.15f, passing}, {0.3f, stepRight}, {0.45f, passing},
                                   {0.6f, stepLeft}}));
  idle.AddTransition("Walk").AddCondition(AnimatorConditionMode::If, "Walking").duration = 0.15f;
  layer.states[static_cast<std::size_t>(layer.FindState("Walk"))]
      .AddTransition("Idle")
      .AddCondition(AnimatorConditionMode::IfNot, "Walking")
      .duration = 0.2f;

  const Pose armsUp{.hop = 0.3f, .headPitch = -12, .leftArmRaise = 155, .rightArmRaise = 155};
  const Pose landed{.leftArmRaise = 145, .rightArmRaise = 145};
  const Pose bowed{.bodyPitch = 45, .headPitch = 10, .leftArmPitch = -15, .rightArmPitch = -15};
  const Pose sulking{.bodyPitch = 12, .headPitch = 28, .headRoll = 6, .leftArmRaise = -8,
                     .rightArmRaise = -8};
  const Pose danceLeft{.hop = 0.08f, .bodyYaw = 15, .bodyRoll = 10, .headRoll = -8, .leftArmRaise = 140,
                       .rightArmRaise = 20, .leftLeg = -15};
  const Pose danceRight{.hop = 0.08f, .bodyYaw = -15, .bodyRoll = -10, .headRoll = 8, .leftArmRaise = 20,
                        .rightArmRaise = 140, .rightLeg = -15};
  const Pose danceMid{.leftArmRaise = 80, .rightArmRaise = 80};
  const std::pair<const char*, std::shared_ptr<const engine::AnimationClip>> oneShots[] = {
      {"Wave", MakeClip("Wave", AnimationWrapMode::Once,
                        {{0, rest},
                         {0.3f, {.headRoll = 6, .rightArmRaise = 150}},
                         {0.5f, {.headRoll = 6, .rightArmRaise = 128}},
                         {0.7f, {.headRoll = 6, .rightArmRaise = 155}},
                         {0.9f, {.headRoll = 6, .rightArmRaise = 128}},
                         {1.1f, {.headRoll = 6, .rightArmRaise = 155}},
                         {1.6f, rest}})},
      {"Cheer", MakeClip("Cheer", AnimationWrapMode::Once,
                         {{0, rest},
                          {0.15f, {.bodyPitch = 8, .leftArmRaise = 20, .rightArmRaise = 20}},
                          {0.35f, armsUp},
                          {0.55f, landed},
                          {0.75f, armsUp},
                          {0.95f, landed},
                          {1.4f, rest}})},
      {"Bow", MakeClip("Bow", AnimationWrapMode::Once, {{0, rest}, {0.5f, bowed}, {1.0f, bowed}, {1.6f, rest}})},
      {"Sulk", MakeClip("Sulk", AnimationWrapMode::Once,
                        {{0, rest}, {0.4f, sulking}, {1.6f, sulking}, {2.0f, rest}})},
      {"Dance", MakeClip("Dance", AnimationWrapMode::Once,
                         {{0, rest},
                          {0.3f, danceLeft},
                          {0.6f, danceMid},
                          {0.9f, danceRight},
                          {1.2f, danceMid},
                          {1.5f, danceLeft},
                          {1.8f, danceMid},
                          {2.1f, danceRight},
                          {2.4f, rest}})},
      {"Spin", MakeClip("Spin", AnimationWrapMode::Once,
                        {{0, rest},
                         {0.15f, {.bodyPitch = 8}},
                         {0.5f, {.hop = 0.3f, .bodyYaw = 180, .leftArmRaise = 90, .rightArmRaise = 90}},
                         {0.85f, {.bodyYaw = 360, .leftArmRaise = 40, .rightArmRaise = 40}},
                         {1.2f, {.bodyYaw = 360}}})},
  };
  for (const auto& [name, clip] : oneShots) {
    controller->AddTrigger(name);
    engine::AnimatorState& state = layer.AddState(name, clip);
    engine::AnimatorStateTransition& back = state.AddTransition("Idle");
    back.hasExitTime = true;
    back.exitTime = 1.0f;
    back.duration = 0.25f;
    engine::AnimatorStateTransition& into = layer.AddAnyStateTransition(name);
    into.AddCondition(AnimatorConditionMode::If, name);
    into.duration = 0.15f;
    into.canTransitionToSelf = false;
  }
  return controller;
}

}  // namespace

std::shared_ptr<engine::AnimatorController> ActorRig::SharedController() {
  static const std::shared_ptr<engine::AnimatorController> controller = BuildController();
  return controller;
}

void ActorRig::Awake() {
  // A copy of an actor that was already built carries its rig.
  if (!transform().Find("Figure")) Build();
  auto* animator = GetComponent<engine::Animator>();
  if (!animator) animator = &gameObject().AddComponent<engine::Animator>();
  animator->SetController(SharedController());
  // Actors of a queue should not breathe in step.
  animator->speed = engine::Random::Range(0.9f, 1.1f);
  if (!GetComponent<engine::Collider>()) {
    auto& collider = gameObject().AddComponent<engine::CapsuleCollider>();
    collider.radius = 0.34f;
    collider.height = 1.7f;
    collider.center = Vector3(0, 0.85f, 0);
  }
  _lastPosition = transform().position();
}

void ActorRig::Update() {
  const Vector3 position = transform().position();
  const bool walking = glm::distance(position, _lastPosition) > kWalkEpsilon;
  _lastPosition = position;
  if (walking == _walking) return;
  _walking = walking;
  if (auto* animator = GetComponent<engine::Animator>()) animator->SetBool("Walking", walking);
}

void ActorRig::Build() {
  engine::Transform& figure = Pivot(transform(), "Figure", Vector3(0));
  const auto outfit = Paint(color);
  const auto trousers = Paint(Shade(color, 0.78f));
  const auto skin = Paint(skinColor);
  const auto eyes = Paint(kEyeColor);
  const auto blush = Paint(kBlushColor);
  const auto shoes = Paint(kShoeColor);

  for (const auto& [name, hip] : {std::pair{"LeftLeg", kLeftHip}, std::pair{"RightLeg", kRightHip}}) {
    engine::Transform& leg = Pivot(figure, name, hip);
    Part(leg, "Leg", PrimitiveType::Capsule, {0, -0.19f, 0}, {0.15f, 0.19f, 0.15f}, trousers);
    Part(leg, "Shoe", PrimitiveType::Sphere, {0, -0.37f, 0.04f}, {0.17f, 0.1f, 0.24f}, shoes);
  }

  engine::Transform& body = Pivot(figure, "Body", {0, kHipHeight, 0});
  Part(body, "Torso", PrimitiveType::Capsule, {0, 0.32f, 0}, {0.5f, 0.36f, 0.42f}, outfit);
  Part(body, "Belly", PrimitiveType::Sphere, {0, 0.28f, 0.12f}, {0.32f, 0.36f, 0.2f}, Paint(Shade(color, 1.12f)));

  engine::Transform& head = Pivot(body, "Head", kNeck);
  Part(head, "Skull", PrimitiveType::Sphere, {0, 0.2f, 0}, {0.46f, 0.44f, 0.44f}, skin);
  for (float side : {-1.0f, 1.0f}) {
    Part(head, side < 0 ? "LeftEye" : "RightEye", PrimitiveType::Sphere, {0.085f * side, 0.23f, 0.2f},
         {0.06f, 0.08f, 0.04f}, eyes);
    Part(head, side < 0 ? "LeftCheek" : "RightCheek", PrimitiveType::Sphere, {0.14f * side, 0.15f, 0.175f},
         {0.08f, 0.045f, 0.03f}, blush);
  }
  BuildHat(head, hat, hatColor);

  for (const auto& [name, shoulder, side] :
       {std::tuple{"LeftArm", kLeftShoulder, -1.0f}, std::tuple{"RightArm", kRightShoulder, 1.0f}}) {
    engine::Transform& arm = Pivot(body, name, shoulder);
    arm.SetLocalEulerAngles({0, 0, kArmRest * side});
    Part(arm, "Sleeve", PrimitiveType::Capsule, {0, -0.17f, 0}, {0.13f, 0.2f, 0.13f}, outfit);
    Part(arm, "Hand", PrimitiveType::Sphere, {0, -0.37f, 0}, {0.12f, 0.12f, 0.12f}, skin);
  }

  for (const engine::Ref<engine::Transform>& prop : headProps)
    if (engine::Transform* t = prop.Get()) t->SetParent(&head, true);
}
