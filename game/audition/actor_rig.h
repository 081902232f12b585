#pragma once
// ActorRig: builds an audition actor when it wakes, so a level template
// only places actors and picks their looks. The figure is the template
// `figure` (assets/actors/actor_figure.json), copied under the actor's
// object: it stands on the object's origin facing +z, about 1.6 m tall,
// legs, a capsule body, arms, a big round head with eyes and cheeks; the
// hat is the template of `hat` (assets/actors/hats/), its parts copied under
// the head. Parts carrying an ActorPaint take their colour from `color`,
// `skinColor` or `hatColor` (actor_paint.h).
//
// Rig (the figure's pivots, built once; a copy of an actor that already
// carries its rig is left as it is):
//   Figure                          the whole figure; it rises for hops
//   Figure/Body                     hip pivot, 0.42 m up
//   Figure/Body/Head                neck pivot
//   Figure/Body/LeftArm, .../RightArm   shoulder pivots
//   Figure/LeftLeg, Figure/RightLeg     hip joints
// Each pivot holds its primitive visuals, so animation acts on bare pivots.
//
// The Animator on the same object (added when the template has none) plays
// the controller file `controller` (assets/anim/actor.json, shared by every
// actor), unless the template gave the animator a controller of its own.
// The shipped controller's triggers are meant for designer events
// ({"component": "Animator", "method": "SetTrigger", "argument": "Cheer"}):
//   "Wave", "Cheer", "Bow", "Sulk", "Dance", "Spin"   one-shots, then back to idle
// Its idle state blends three idle variations by the float "IdleBlend",
// which IdleController picks at random each time the state is entered;
// the bool "Walking" is kept by the rig itself: true while the actor's
// world position moves (an ActorController walk), which plays a waddle.
// Clips address the pivots by the paths above.
//
// A capsule collider around the figure lets ChracterRotator grab it when
// the object is on the "Player" layer.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace engine {
class Transform;
}  // namespace engine

class ActorRig : public engine::Component {
 public:
  enum class Hat : std::int32_t { None, TopHat, Cap, Beanie, Crown, Chef, Cowboy, Bun };

  engine::Color color{0.55f, 0.70f, 0.92f, 1};      // outfit: body and arms, default soft blue
  engine::Color skinColor{0.98f, 0.82f, 0.70f, 1};  // head and hands, default warm peach
  engine::Color hatColor{0.30f, 0.30f, 0.36f, 1};   // hat (or hair for Bun), default charcoal
  Hat hat = Hat::None;
  // Props placed on the actor in the template (a helmet, glasses...):
  // re-parented under the head when the rig is built, keeping their world
  // pose, so they follow its animation.
  std::vector<engine::Ref<engine::Transform>> headProps;
  // Asset name of the AnimatorController file the actor plays, default "anim/actor".
  std::string controller = "anim/actor";
  // Asset name of the figure template, default "actors/actor_figure".
  std::string figure = "actors/actor_figure";

  void Awake() override;
  void Update() override;

  // Metres per frame below which the actor counts as standing still.
  static constexpr float kWalkEpsilon = 1e-4f;

 private:
  void Build();

  engine::Vector3 _lastPosition{0.0f};
  bool _walking = false;
};
