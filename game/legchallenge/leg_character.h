#pragma once
// LegCharacter: builds the stepping character of a leg challenge level file
// at creation (Awake), on the object that carries the LegIKController:
//   * the humanoid rig: a copy of the template `rig` (humanoid_rig.h,
//     assets/actors/humanoid.json) scaled to `height`, dressed by
//     DressLegCharacter (leg_character_look.h) in the shirt, skin,
//     trousers, shoe and hair colours;
//   * a BipedIK (the one on the object, or a new one) whose left foot
//     effector follows the controller's leftIKTransform at full position
//     weight;
//   * the leg body on the controller's leftIKTransform (the point the foot
//     follows; the left foot bone when there is none): a kinematic
//     Rigidbody with a trigger sphere of footRadius and the FootController,
//     handed to the controller when its legTransform / footController are
//     empty (the controller lets it go for a step, leg_ik_controller.h);
//   * a trigger sphere on the head with a BodyEffector that dips the neck
//     when the cake hits;
//   * the object's Animator plays the controller file `controller` (unless
//     the level gave it one): the shipped one has "Idle" (breathing) and
//     "Cheer" (arms up, hopping) entered on the trigger "Money";
//   * `face`, moved onto the head, gets eyes, a mouth and a cake smear, and
//     its Animation the clip file `faceClip` as its default clip (the
//     shipped "CakeFace": gasp, the hit at 0.5 s, eyes shut); the shipped
//     clips are authored for the default height of 1.8 m;
//   * `handProp`, moved into the right hand (keeping its local pose).
// The helper objects lie on the layer "Ignore Raycast", so the step's
// downward probes never see the character itself.

#include <string>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace engine {
class Transform;
}

class LegCharacter : public engine::Component {
 public:
  float height = 1.8f;                                   // metres, default 1.8
  engine::Color shirtColor{0.30f, 0.55f, 0.85f, 1};      // default soft blue
  engine::Color skinColor{0.96f, 0.78f, 0.64f, 1};       // default light skin
  engine::Color trousersColor{0.22f, 0.24f, 0.32f, 1};   // default dark slate
  engine::Color shoeColor{0.92f, 0.92f, 0.92f, 1};       // default white
  engine::Color hairColor{0.36f, 0.22f, 0.14f, 1};       // default chestnut
  float footRadius = 0.09f;    // metres, the foot trigger's radius, default 0.09
  engine::Ref<engine::Transform> face;      // optional: put on the head
  engine::Ref<engine::Transform> handProp;  // optional: put into the right hand
  std::string rig = "actors/humanoid";                     // rig template asset name, default "actors/humanoid"
  std::string controller = "anim/humanoid";                // AnimatorController asset name, default "anim/humanoid"
  std::string faceClip = "anim/humanoid/cake_face_smear";  // AnimationClip asset name of the face's CakeFace

  void Awake() override;
};
