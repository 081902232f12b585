#include "game/audition/actor_rig.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <utility>

#include "platform/anim/animator.h"
#include "platform/anim/animator_controller_asset.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/transform.h"
#include "platform/physics/capsule_collider.h"
#include "platform/reflect/type_builder.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/services/resources.h"

QUORVEL_ENUM(ActorRig::Hat, "ActorRig.Hat", None, TopHat, Cap, Beanie, Crown, Chef, Cowboy, Bun);
QUORVEL_TYPE(ActorRig, "ActorRig") { QUORVEL_FIELDS(type, color, skinColor, hatColor, hat, headProps, controller); }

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

}  // namespace

void ActorRig::Awake() {
  // A copy of an actor that was already built carries its rig.
  if (!transform().Find("Figure")) Build();
  auto* animator = GetComponent<engine::Animator>();
  if (!animator) animator = &gameObject().AddComponent<engine::Animator>();
  if (!animator->controllerAsset()) {
    if (auto* asset = engine::Resources::Load<engine::AnimatorControllerAsset>(controller))
      animator->SetController(asset);
    else
      engine::Debug::LogError("ActorRig '" + gameObject().name() + "': no AnimatorController named '" + controller +
                              "'; the actor stands still");
  }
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
