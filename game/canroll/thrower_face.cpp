/*
 * Builds a cartoon face from primitives on the head bone and poses it every frame to suit the
 * state of the throw. Awake builds the parts if the bone has none yet, Find looks them up by name,
 * and Show applies an expression to the eyes, brows, mouths and sweat drop. Update picks the
 * expression by asking ExpressionForLevel, which reads the hand, the can and the reward, and adds
 * the blinks. The parts' names join these steps, so a name changed in Build must change in Find or
 * Show as well. Sizes are fractions of the head's half width, which lets the face fit a head of
 * another size.
 */
#include "game/canroll/thrower_face.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "game/canroll/can_controller.h"
#include "game/canroll/hand_controller.h"
#include "game/rewards/reward.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/reflect/type_builder.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"

using namespace engine;

QUORVEL_ENUM(ThrowerFace::Expression, "ThrowerFace.Expression", Calm, Focused, Watching, Happy, Dismayed);
QUORVEL_TYPE(ThrowerFace, "ThrowerFace") {
  QUORVEL_REQUIRED_FIELDS(type, head, headShape);
  QUORVEL_FIELDS(type, hand, eyeColor, blushColor, hairColor, blinkInterval);
  type.UnitOf("blinkInterval", "s");
  type.Method("SetExpression", &ThrowerFace::SetExpression);
}

namespace {

constexpr float kBlinkTime = 0.12f;  // seconds the eyes stay shut in a blink
// Indexed by Mouth below, so both lists must keep the same order. Build names the groups from it
// and Find looks them up with it; a sixth mouth would also need the loops that count to 5 changed.
const char* const kMouthNames[] = {"Smile", "Pressed", "O", "Grin", "Frown"};
enum Mouth { kSmile, kPressed, kO, kGrin, kFrown };

std::shared_ptr<Material> Paint(Color color) {
  std::shared_ptr<Material> material = Material::Create("Quorvel/Lit");
  if (material) material->SetColor(color);
  return material;
}

Transform& Group(Transform& parent, const char* name) {
  return GameObject::Create(name, &parent).transform();
}

// Creates one primitive under `parent`, posed in the parent's space. With a null material the
// object still exists under its name, but gets no renderer and so is not drawn.
Transform& Part(Transform& parent, const std::string& name, PrimitiveType shape, Vector3 position, Vector3 scale,
                const std::shared_ptr<Material>& material, Quaternion rotation = Quaternion(1, 0, 0, 0)) {
  GameObject& part = GameObject::Create(name, &parent);
  part.transform().SetLocalPosition(position);
  part.transform().SetLocalRotation(rotation);
  part.transform().SetLocalScale(scale);
  part.AddComponent<MeshFilter>(Mesh::Primitive(shape));
  if (material) {
    auto& renderer = part.AddComponent<MeshRenderer>(material);
    renderer.castShadows = false;
  }
  return part.transform();
}

Transform* Child(Transform& parent, const std::string& path) { return parent.Find(path); }

}  // namespace

// Gives the point on the head's ellipsoid in front of (x, y), moved `out` along the surface
// normal; a negative `out` sinks it into the head. Coordinates are in the space of headShape's
// local position, which Build uses as the head bone's.
Vector3 ThrowerFace::OnHead(float x, float y, float out) const {
  const Transform* shape = headShape.Get();
  const Vector3 c = shape ? shape->localPosition() : Vector3(0);
  // Half the shape's scale gives the three radii. The fallback of 0.25 makes 0.125, the same half
  // width that Show falls back to.
  const Vector3 r = (shape ? shape->localScale() : Vector3(0.25f)) * 0.5f;
  const float dx = (x - c.x) / r.x, dy = (y - c.y) / r.y;
  // Solves the unit sphere for depth: at dx 0.6 and dy -0.22 it is sqrt(1 - 0.36 - 0.0484), about
  // 0.77 of the depth radius. Outside the outline the clamp gives 0, the depth of the head's
  // centre, instead of the root of a negative number.
  const float dz = std::sqrt(std::max(1.0f - dx * dx - dy * dy, 0.0f));
  // Dividing by the radii once more gives the ellipsoid's true normal; on a head that is not
  // round, the direction from the centre would lean away from it.
  const Vector3 normal = glm::normalize(Vector3(dx / r.x, dy / r.y, dz / r.z));
  return Vector3(x, y, c.z + r.z * dz) + normal * out;
}

void ThrowerFace::Awake() {
  Transform* bone = head.Get();
  if (!bone || !headShape) {
    Debug::LogError("ThrowerFace '" + name() + "': head and headShape must both be set; no face");
    return;
  }
  // A bone that already carries a Face, as in a copy of a built head, keeps it, so parts are never
  // doubled. Find must still run, because it fills the references that Show uses.
  if (!bone->Find("Face")) Build();
  Find();
  // Build leaves all five mouths and the sweat drop active; this first Show hides the ones that
  // Calm does not use.
  Show(Expression::Calm, 0);
}

void ThrowerFace::Build() {
  Transform& bone = *head.Get();
  Transform& face = Group(bone, "Face");
  const Transform* shape = headShape.Get();
  const Vector3 c = shape->localPosition();
  const Vector3 r = shape->localScale() * 0.5f;
  const float u = r.x;  // the face's unit: the head's half width
  const auto dark = Paint(eyeColor);
  const auto blush = Paint(blushColor);
  const auto white = Paint({0.98f, 0.98f, 0.98f, 1});
  const auto hair = Paint(hairColor);
  // The nose shares the head's own material, so the two match in colour; the painted tone serves
  // only a head without a renderer or material.
  const auto skin = shape->GetComponent<MeshRenderer>() && shape->GetComponent<MeshRenderer>()->sharedMaterial()
                        ? shape->GetComponent<MeshRenderer>()->sharedMaterial()
                        : Paint({0.91f, 0.72f, 0.59f, 1});
  // Turns a part's z axis along the surface normal, so parts that are thin in z lie flat on the
  // head. It takes coordinates in the bone's space, whereas `at` takes fractions of the radii,
  // hence the c.x + fx * u at its callers.
  auto facing = [&](float x, float y) {
    const float dx = (x - c.x) / r.x, dy = (y - c.y) / r.y;
    const float dz = std::sqrt(std::max(1.0f - dx * dx - dy * dy, 0.0f));
    return math::LookRotation(glm::normalize(Vector3(dx / r.x, dy / r.y, dz / r.z)));
  };
  // Here fx counts in half widths, fy in half heights and `out` in half widths: at(0.36, 0.12)
  // lies 36% of the way to the side and 12% of the way to the crown.
  auto at = [&](float fx, float fy, float out = 0.0f) { return OnHead(c.x + fx * u, c.y + fy * r.y, out * u); };

  for (int side = 0; side < 2; ++side) {
    const float s = side == 0 ? -1.0f : 1.0f;
    const char* lr = side == 0 ? "Left" : "Right";
    // Eyes: a dark oval with a glint; the oval is scaled per expression.
    Transform& eye = Group(face, (std::string(lr) + "Eye").c_str());
    eye.SetLocalPosition(at(0.36f * s, 0.12f));
    eye.SetLocalRotation(facing(c.x + 0.36f * s * u, c.y + 0.12f * r.y));
    Part(eye, "Pupil", PrimitiveType::Sphere, Vector3(0), Vector3(0.3f * u, 0.38f * u, 0.1f * u), dark);
    // Set forward to stay visible: its front reaches 0.04 + 0.045 = 0.085 u, beyond the pupil's
    // 0.05 u.
    Part(eye, "Glint", PrimitiveType::Sphere, Vector3(0.04f * u * s, 0.06f * u, 0.04f * u),
         Vector3(0.09f * u), white);
    // The happy eye: an upturned arc (two short bars meeting on top), shown instead of the oval.
    Transform& arc = Group(eye, "Arc");
    for (float k : {-1.0f, 1.0f})
      Part(arc, "Bar", PrimitiveType::Cube, Vector3(0.07f * u * k, -0.02f * u, 0.02f * u),
           Vector3(0.17f * u, 0.06f * u, 0.05f * u), dark, math::FromEuler({0, 0, -35.0f * k}));
    // Brows: a flat bar pivoting at its centre.
    Transform& brow = Group(face, (std::string(lr) + "Brow").c_str());
    brow.SetLocalPosition(at(0.38f * s, 0.4f, 0.02f));
    brow.SetLocalRotation(facing(c.x + 0.38f * s * u, c.y + 0.42f * r.y));
    Part(brow, "Bar", PrimitiveType::Cube, Vector3(0), Vector3(0.32f * u, 0.07f * u, 0.06f * u), dark);
    Part(face, std::string(lr) + "Cheek", PrimitiveType::Sphere, at(0.6f * s, -0.22f, -0.02f),
         Vector3(0.26f * u, 0.14f * u, 0.08f * u), blush, facing(c.x + 0.6f * s * u, c.y - 0.22f * r.y));
  }
  Part(face, "Nose", PrimitiveType::Sphere, at(0, -0.06f, -0.04f), Vector3(0.16f * u, 0.14f * u, 0.14f * u), skin);

  // Mouths, each a group centred on the mouth's place.
  const Vector3 mouthAt = at(0, -0.42f);
  const Quaternion mouthFacing = facing(c.x, c.y - 0.42f * r.y);
  auto mouth = [&](int which) -> Transform& {
    Transform& m = Group(face, kMouthNames[which]);
    m.SetLocalPosition(mouthAt);
    m.SetLocalRotation(mouthFacing);
    return m;
  };
  // A curve of beads: `bend` > 0 smiles, < 0 frowns.
  auto curve = [&](Transform& m, float halfWidth, float bend, float bead) {
    for (int i = -3; i <= 3; ++i) {
      const float t = static_cast<float>(i) / 3.0f;
      // The parabola is centred on the group: with bend 0.14 the end beads (t = ±1) sit 0.07 u
      // above it and the middle one 0.07 u below.
      Part(m, "Bead", PrimitiveType::Sphere, Vector3(t * halfWidth * u, bend * u * (t * t - 0.5f), 0),
           Vector3(bead * u), dark);
    }
  };
  curve(mouth(kSmile), 0.3f, 0.14f, 0.08f);
  {
    Transform& m = mouth(kPressed);
    Part(m, "Line", PrimitiveType::Cube, Vector3(-0.04f * u, 0, 0), Vector3(0.38f * u, 0.07f * u, 0.06f * u), dark,
         math::FromEuler({0, 0, -6}));
    Part(m, "Tongue", PrimitiveType::Sphere, Vector3(0.14f * u, -0.05f * u, 0.01f * u),
         Vector3(0.14f * u, 0.12f * u, 0.07f * u), blush);
  }
  Part(mouth(kO), "Hole", PrimitiveType::Sphere, Vector3(0), Vector3(0.2f * u, 0.24f * u, 0.06f * u), dark);
  {
    Transform& m = mouth(kGrin);
    Part(m, "Hole", PrimitiveType::Sphere, Vector3(0, -0.03f * u, 0), Vector3(0.54f * u, 0.34f * u, 0.06f * u), dark);
    // The front of the teeth is at 0.02 + 0.02 = 0.04 u, just ahead of the hole's 0.03 u; set
    // further back they would be buried in it.
    Part(m, "Teeth", PrimitiveType::Cube, Vector3(0, 0.07f * u, 0.02f * u), Vector3(0.36f * u, 0.07f * u, 0.04f * u),
         white);
    Part(m, "Tongue", PrimitiveType::Sphere, Vector3(0, -0.1f * u, 0.02f * u), Vector3(0.22f * u, 0.1f * u, 0.04f * u),
         blush);
  }
  {
    // An open, wobbly "ah": wide, taller at the corners' middle, the lip line bent down.
    Transform& m = mouth(kFrown);
    Part(m, "Hole", PrimitiveType::Sphere, Vector3(0, -0.05f * u, 0), Vector3(0.36f * u, 0.24f * u, 0.06f * u), dark);
    Part(m, "Tongue", PrimitiveType::Sphere, Vector3(0, -0.12f * u, 0.02f * u), Vector3(0.2f * u, 0.08f * u, 0.04f * u),
         blush);
  }
  Part(face, "Sweat", PrimitiveType::Sphere, at(0.78f, 0.45f, 0.05f), Vector3(0.12f * u, 0.18f * u, 0.1f * u),
       Paint({0.55f, 0.82f, 0.98f, 1}));
  {
    // The cake that hits the face: icing over the nose and mouth, cream, crumbs
    // and the cherry, grown from nothing by the face's CakeFace clip.
    const Vector3 hit = at(0.08f, -0.2f);
    Transform& smear = Group(face, "Smear");
    smear.SetLocalPosition(hit);
    // Zero scale keeps the cake out of sight until the clip grows it. Show never touches this
    // group, so expressions and the clip do not disturb each other here.
    smear.SetLocalScale(Vector3(0));
    const auto icing = Paint({0.96f, 0.58f, 0.72f, 1});
    const auto cream = Paint({1.0f, 0.97f, 0.93f, 1});
    const auto sponge = Paint({0.96f, 0.80f, 0.55f, 1});
    auto blob = [&](const char* part, float fx, float fy, float out, Vector3 size, const std::shared_ptr<Material>& m) {
      // Blobs are placed on the head and then made relative to `hit`, so that scaling the group
      // spreads them from the point of impact.
      Part(smear, part, PrimitiveType::Sphere, at(fx, fy, out) - hit, size * u, m, facing(c.x + fx * u, c.y + fy * r.y));
    };
    blob("Icing", 0.08f, -0.2f, 0.02f, {1.15f, 0.85f, 0.3f}, icing);
    blob("Drip", -0.1f, -0.62f, 0.0f, {0.2f, 0.42f, 0.12f}, icing);
    blob("Cream", -0.28f, -0.34f, 0.14f, {0.42f, 0.34f, 0.22f}, cream);
    blob("Cream", 0.42f, 0.02f, 0.12f, {0.36f, 0.3f, 0.2f}, cream);
    blob("Cream", 0.1f, 0.18f, 0.1f, {0.3f, 0.22f, 0.16f}, cream);
    blob("Crumb", -0.42f, -0.02f, 0.1f, {0.16f, 0.13f, 0.12f}, sponge);
    blob("Crumb", 0.5f, -0.42f, 0.06f, {0.14f, 0.12f, 0.1f}, sponge);
    blob("Cherry", 0.16f, -0.08f, 0.3f, {0.22f, 0.22f, 0.22f}, Paint({0.85f, 0.12f, 0.20f, 1}));
  }
  // Hair: a cap over the crown and the back of the head, a fringe in front.
  Part(face, "Hair", PrimitiveType::Sphere, c + Vector3(0, 0.16f * r.y, -0.1f * r.z),
       Vector3(2.08f * r.x, 1.8f * r.y, 2.0f * r.z), hair);
  Part(face, "Fringe", PrimitiveType::Sphere, at(-0.15f, 0.86f, -0.22f), Vector3(1.1f * u, 0.34f * u, 0.5f * u), hair,
       math::FromEuler({-25, 0, 12}));
}

// Only direct children of Face are looked up. A part that is not found leaves an empty reference,
// which Show skips.
void ThrowerFace::Find() {
  Transform* bone = head.Get();
  Transform* face = bone ? bone->Find("Face") : nullptr;
  if (!face) return;
  _eyes[0] = Ref<Transform>(Child(*face, "LeftEye"));
  _eyes[1] = Ref<Transform>(Child(*face, "RightEye"));
  _brows[0] = Ref<Transform>(Child(*face, "LeftBrow"));
  _brows[1] = Ref<Transform>(Child(*face, "RightBrow"));
  for (int i = 0; i < 5; ++i) _mouths[i] = Ref<Transform>(Child(*face, kMouthNames[i]));
  _sweat = Ref<Transform>(Child(*face, "Sweat"));
}

// Shows the expression at once. It then holds until the level's own answer next changes, because
// Update overwrites it only on a change.
void ThrowerFace::SetExpression(Expression e) {
  _expression = e;
  Show(e, 0);
}

// The order of the tests matters: a hand that is neither swinging nor released has not started
// yet, so it is Calm, and only after the release is the can asked.
ThrowerFace::Expression ThrowerFace::ExpressionForLevel() const {
  const HandController* h = hand.Get();
  if (!h) return Expression::Calm;
  if (h->IsSwinging()) return Expression::Focused;
  if (!h->IsReleased()) return Expression::Calm;
  const Transform* canTransform = h->can.Get();
  const CanController* can = canTransform ? canTransform->GetComponent<CanController>() : nullptr;
  // A can without a CanController never reports its rest, so the face goes on watching.
  if (!can || !can->HasRested()) return Expression::Watching;
  const Reward* reward = can->FoundReward();
  // Cash alone pleases the thrower; any other reward, or a can that came to rest with none, gives
  // Dismayed.
  return reward && reward->rewardType == Reward::RewardType::Cash ? Expression::Happy : Expression::Dismayed;
}

void ThrowerFace::Update() {
  const Expression asked = ExpressionForLevel();
  // Compared with the level's last answer and not with the expression shown, so one set through
  // SetExpression is not undone on the next frame.
  if (asked != _followed) {
    _followed = asked;
    _expression = asked;
  }
  float blink = 0;
  if (_expression == Expression::Calm || _expression == Expression::Focused) {
    _blinkClock += Time::deltaTime();
    // At least two blink times, 0.24 s, so a zero or tiny blinkInterval still leaves the eyes open
    // half the time.
    const float interval = std::max(blinkInterval, kBlinkTime * 2);
    if (_blinkClock >= interval) _blinkClock -= interval;
    // The blink takes the last 0.12 s of each interval: with 3 s the eyes shut from 2.88 s on. The
    // clock stands still during the other expressions.
    if (_blinkClock > interval - kBlinkTime) blink = 1;
  }
  Show(_expression, blink);
}

// Sets the whole pose from scratch on every call, so nothing adds up from frame to frame and a
// part changed elsewhere is put right again.
void ThrowerFace::Show(Expression e, float blink) {
  struct Look {
    float eyeOpen;     // eye height factor, 1 = round
    float browLift;    // head half-widths the brows rise
    float browTilt;    // degrees; > 0 lowers the inner ends (a frown)
    int mouth;
    bool sweat;
  };
  // Indexed by the value of Expression, so the rows must follow the order of that enum.
  static constexpr Look kLooks[] = {
      {1.0f, 0.0f, 0, kSmile, false},      // Calm
      {0.55f, -0.06f, 18, kPressed, false},  // Focused
      {1.25f, 0.1f, -4, kO, false},        // Watching
      {0.18f, 0.12f, -8, kGrin, false},    // Happy
      {1.2f, 0.08f, -24, kFrown, true},    // Dismayed
  };
  const Look& look = kLooks[static_cast<int>(e)];
  const Transform* shape = headShape.Get();
  const float u = shape ? shape->localScale().x * 0.5f : 0.125f;
  // A blink replaces the expression's own opening, so Calm's 1.0 and Focused's 0.55 both close to
  // 0.12.
  const float open = blink > 0 ? 0.12f : look.eyeOpen;
  for (int side = 0; side < 2; ++side) {
    const float s = side == 0 ? -1.0f : 1.0f;
    if (Transform* eye = _eyes[side].Get()) {
      const bool arc = e == Expression::Happy;
      // Scales the whole eye group, glint included. The happy arc keeps full height, as squashing
      // would flatten its bend.
      eye->SetLocalScale(Vector3(1, arc ? 1.0f : open, 1));
      for (int i = 0; i < eye->childCount(); ++i) {
        GameObject& part = eye->GetChild(i).gameObject();
        // The arc and the other eye parts exclude each other: when Happy only Arc is active,
        // otherwise everything but Arc.
        part.SetActive((part.name() == "Arc") == arc);
      }
    }
    if (Transform* brow = _brows[side].Get()) {
      // The resting place is worked out anew from the head shape, so the lift is always measured
      // from there.
      const Vector3 base = OnHead((shape ? shape->localPosition().x : 0) + 0.38f * s * u,
                                  (shape ? shape->localPosition().y + 0.4f * shape->localScale().y * 0.5f : 0),
                                  0.02f * u);
      brow->SetLocalPosition(base + Vector3(0, look.browLift * u, 0));
      // The tilt is mirrored by side: for Focused the right brow turns +18 degrees and the left
      // -18, which brings both inner ends down.
      brow->SetLocalRotation(math::FromEuler({0, 0, look.browTilt * s}));
    }
  }
  for (int i = 0; i < 5; ++i)
    if (Transform* m = _mouths[i].Get()) m->gameObject().SetActive(i == look.mouth);
  if (Transform* sweat = _sweat.Get()) sweat->gameObject().SetActive(look.sweat);
}
