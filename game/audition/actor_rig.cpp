/*
 * Assembles an actor at Awake, then switches its walk animation by watching how far it moves.
 * Awake builds the figure from templates unless one is already there, and fills in an animator,
 * controller and collider where they are missing. Update compares positions between frames, so
 * whatever moves the transform, such as ActorController's tween, drives the Walking flag without
 * calling this component.
 */
#include "game/audition/actor_rig.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "game/audition/actor_paint.h"
#include "platform/anim/animator.h"
#include "platform/anim/animator_controller_asset.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/transform.h"
#include "platform/physics/capsule_collider.h"
#include "platform/reflect/type_builder.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/services/resources.h"

QUORVEL_ENUM(ActorRig::Hat, "ActorRig.Hat", None, TopHat, Cap, Beanie, Crown, Chef, Cowboy, Bun);
QUORVEL_TYPE(ActorRig, "ActorRig") { QUORVEL_FIELDS(type, color, skinColor, hatColor, hat, headProps, controller, figure); }

namespace {

using engine::Color;
using engine::Vector3;

// Asset names of the hat templates, by ActorRig::Hat.
constexpr const char* kHatTemplates[] = {
    nullptr, "actors/hats/top_hat", "actors/hats/cap", "actors/hats/beanie", "actors/hats/crown",
    "actors/hats/chef", "actors/hats/cowboy", "actors/hats/bun",
};

// Alpha passes through unscaled. With k = 1.5, a channel of 0.4 becomes 0.6 and one of 0.8 stops
// at 1 instead of 1.2.
Color Shade(Color c, float k) {
  return {std::min(c.r * k, 1.0f), std::min(c.g * k, 1.0f), std::min(c.b * k, 1.0f), c.a};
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
  // Without this start value the first Update could take the spawn position for a step and report
  // walking.
  _lastPosition = transform().position();
}

void ActorRig::Update() {
  const Vector3 position = transform().position();
  // This is distance per frame, not speed: one unit per second at 60 frames per second is about
  // 0.017, and a higher frame rate makes it smaller.
  const bool walking = glm::distance(position, _lastPosition) > kWalkEpsilon;
  _lastPosition = position;
  if (walking == _walking) return;
  _walking = walking;
  if (auto* animator = GetComponent<engine::Animator>()) animator->SetBool("Walking", walking);
}

void ActorRig::Build() {
  auto* figureTemplate = engine::Resources::Load<engine::GameObject>(figure);
  if (!figureTemplate) {
    engine::Debug::LogError("ActorRig '" + gameObject().name() + "': no template named '" + figure + "'");
    return;
  }
  engine::GameObject* built = engine::Instantiate(*figureTemplate, &transform());
  // Awake looks for this name to decide whether to build; with another name a copied actor would
  // get a second figure.
  built->SetName("Figure");
  engine::Transform* head = built->transform().Find("Body/Head");
  const auto index = static_cast<std::size_t>(hat);
  // None has a null entry and the bounds check rejects values outside the table; both add no hat.
  if (head && index < std::size(kHatTemplates) && kHatTemplates[index]) {
    if (auto* hatTemplate = engine::Resources::Load<engine::GameObject>(kHatTemplates[index])) {
      // Only the template's children are copied, so its root object and transform don't reach the
      // head.
      for (int i = 0; i < hatTemplate->transform().childCount(); ++i)
        engine::Instantiate(hatTemplate->transform().GetChild(i).gameObject(), head);
    } else {
      engine::Debug::LogError("ActorRig '" + gameObject().name() + "': no template named '" +
                              kHatTemplates[index] + "'");
    }
  }
  // Runs after the hat is attached, so its painted parts are found too, and before the props join
  // the head, so they are not recoloured here.
  for (ActorPaint* paint : built->GetComponentsInChildren<ActorPaint>(true)) {
    auto* renderer = paint->GetComponent<engine::MeshRenderer>();
    engine::Material* material = renderer ? renderer->material() : nullptr;
    if (!material) continue;
    const Color base = paint->role == ActorPaint::Role::Outfit ? color
                       : paint->role == ActorPaint::Role::Skin ? skinColor
                                                               : hatColor;
    material->SetColor(Shade(base, paint->shade));
  }
  if (head)
    for (const engine::Ref<engine::Transform>& prop : headProps)
      if (engine::Transform* t = prop.Get()) t->SetParent(head, true);
}
