/*
 * Builds the extra face parts once, then turns one chosen expression per frame into positions,
 * rotations and scales. LateUpdate asks Pick for the expression, ShapeOf gives its target numbers,
 * Approach moves _shown part of the way there, and Apply writes _shown to the transforms. Start
 * has to come first: Apply works from the rest poses recorded there, not from the current pose, so
 * nothing adds up over time. Parts that were not found stay as empty refs and are skipped.
 */
#include "game/legchallenge/leg_face.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "game/legchallenge/leg_ik_controller.h"
#include "game/rewards/reward.h"
#include "platform/anim/animation.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/reflect/type_builder.h"
#include "platform/render/material.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"

using namespace engine;

namespace {

constexpr int kIgnoreRaycastLayer = 2;
const Color kLine{0.32f, 0.10f, 0.12f, 1};
const Color kBrow{0.28f, 0.18f, 0.12f, 1};
constexpr float kBrowY = 0.078f;     // metres above the face's origin, at k = 1
constexpr float kMouthY = -0.05f;
constexpr float kBlinkTime = 0.12f;  // seconds the eyes stay shut

// Makes a new material per call, so recolouring one part cannot tint another. If the shader gives
// no material, the null is passed on as it is.
std::shared_ptr<Material> Paint(Color color) {
  auto material = Material::Create("Quorvel/Lit");
  if (material) material->SetColor(color);
  return material;
}

// A curved line from x = -0.5 to 0.5 (ends 0.25 above the middle), thicker in
// the middle: a smile; turned upside down, a frown. Unit size.
std::shared_ptr<Mesh> LineMesh(float thickness, float bend) {
  std::vector<Vector3> points;
  std::vector<float> radii;
  for (int i = 0; i <= 8; ++i) {
    const float x = -0.5f + i / 8.0f;
    // At bend 0.5 the ends lie at y = 0.125 and the middle at -0.125. The curve is centred on its
    // origin, so a half turn flips it in place.
    points.push_back({x, bend * (4 * x * x - 0.5f) * 0.5f, 0});
    // The radius runs from 0.55 x thickness at the ends to the full thickness at i = 4.
    radii.push_back(thickness * (0.55f + 0.45f * std::sin(3.14159265f * i / 8.0f)));
  }
  MeshBuilder b;
  b.Tube(points, radii, Color{1, 1, 1, 1}, 6);
  return b.Build("FaceLine");
}

// The new part hangs under `parent`, so callers give its position and scale in the parent's local
// space.
Transform& Part(const char* name, Transform& parent, std::shared_ptr<Mesh> mesh, Color color) {
  GameObject& part = GameObject::Create(name, &parent);
  part.SetLayer(kIgnoreRaycastLayer);
  part.AddComponent<MeshFilter>(std::move(mesh));
  part.AddComponent<MeshRenderer>(Paint(color));
  return part.transform();
}

float Approach(float from, float to, float t) { return from + (to - from) * t; }

}  // namespace

void LegFace::Start() {
  _legs = Ref<LegIKController>(GetComponent<LegIKController>());
  Transform* f = face.Get();
  if (!f) return;
  const float k = height / 1.8f;
  _clip = Ref<Animation>(f->GetComponent<Animation>());
  // LateUpdate applies the yaw to this stored rotation each time; turning the current one instead
  // would spin the head further every frame.
  if (Transform* head = f->parent()) _headRest = head->localRotation();
  const char* eyeNames[2] = {"EyeL", "EyeR"};
  for (int i = 0; i < 2; ++i) {
    Transform* eye = f->Find(eyeNames[i]);
    if (!eye) continue;
    _eyes[i] = Ref<Transform>(eye);
    _eyeRest[i] = eye->localPosition();
    // One scale serves both eyes, and the last eye found sets it, so the two must be the same
    // size.
    _eyeRestScale = eye->localScale();
    // A highlight that keeps the eye alive; scaled with the eye.
    Transform& shine = Part("Shine", *eye, Mesh::Primitive(PrimitiveType::Sphere), Color{1, 1, 1, 1});
    // In the eye's own units, so there is no k here, unlike the brow, whose parent is the face.
    shine.SetLocalPosition({0.22f, 0.25f, 0.42f});
    shine.SetLocalScale(Vector3(0.38f, 0.32f, 0.3f));
    const float side = i == 0 ? -1.0f : 1.0f;
    Transform& brow = Part(i == 0 ? "BrowL" : "BrowR", *f, LineMesh(0.16f, 0.15f), kBrow);
    brow.SetLocalPosition(Vector3(0.045f * side, kBrowY, 0.004f) * k);
    brow.SetLocalScale(Vector3(0.048f, 0.05f, 0.05f) * k);
    _brows[i] = Ref<Transform>(brow);
  }
  if (Transform* mouth = f->Find("Mouth")) {
    _mouth = Ref<Transform>(mouth);
    _mouthRestScale = mouth->localScale();
  }
  if (Transform* smear = f->Find("Smear")) {
    // Cake on the face: icing, cream blobs and the cherry, sized against the
    // smear's full scale (0.2, 0.15, 0.06) x k, so they grow with it.
    struct Blob {
      const char* name;
      Vector3 position, scale;
      Color color;
    };
    // Positions and scales are fractions of the smear: at k = 1 the icing's x scale comes to 0.62
    // x 0.2 = 0.124.
    const Blob blobs[] = {
        {"Icing", {0.18f, 0.22f, 0.35f}, {0.62f, 0.55f, 0.9f}, Color{0.96f, 0.58f, 0.72f, 1}},
        {"Cream", {-0.3f, 0.05f, 0.4f}, {0.4f, 0.5f, 1.0f}, Color{1.0f, 0.98f, 0.95f, 1}},
        {"Cream", {0.35f, -0.25f, 0.35f}, {0.3f, 0.38f, 0.8f}, Color{1.0f, 0.98f, 0.95f, 1}},
        {"Sponge", {-0.1f, -0.3f, 0.3f}, {0.35f, 0.3f, 0.9f}, Color{0.96f, 0.80f, 0.55f, 1}},
        {"Cherry", {0.12f, 0.42f, 0.75f}, {0.17f, 0.23f, 0.55f}, Color{0.85f, 0.12f, 0.20f, 1}},
    };
    for (const Blob& blob : blobs) {
      Transform& part = Part(blob.name, *smear, Mesh::Primitive(PrimitiveType::Sphere), blob.color);
      part.SetLocalPosition(blob.position);
      part.SetLocalScale(blob.scale);
    }
  }
  Transform& smile = Part("Smile", *f, LineMesh(0.09f, 0.5f), kLine);
  smile.SetLocalPosition(Vector3(0, kMouthY + 0.008f, 0.006f) * k);
  _smile = Ref<Transform>(smile);
  Transform& frown = Part("Frown", *f, LineMesh(0.09f, 0.5f), kLine);
  frown.SetLocalPosition(Vector3(0, kMouthY - 0.004f, 0.006f) * k);
  frown.SetLocalEulerAngles({0, 0, 180});
  _frown = Ref<Transform>(frown);
  // Starts at Calm outright. Easing in from a default Shape would begin with no mouth line at all.
  _shown = ShapeOf(Expression::Calm);
  Apply(_shown, false);
}

// Call once per frame: it advances _stepTime, and its last branches depend on the expression of
// the previous frame.
LegFace::Expression LegFace::Pick() {
  // Tested before the legs, so a playing clip wins even during a step; the step clock stands still
  // meanwhile.
  if (Animation* clip = _clip.Get(); clip && clip->enabled() && clip->isPlaying()) return Expression::Caked;
  const LegIKController* legs = _legs.Get();
  if (!legs) return Expression::Calm;
  if (legs->IsStepping()) {
    _stepTime += Time::deltaTime();
    if (_stepTime < tenseTime) return Expression::Tense;
    // Probed anew each frame, so the face can still change while the leg body travels.
    const Reward* below = legs->RewardBelowLeg();
    if (below && below->rewardType == Reward::RewardType::Cash) return Expression::Happy;
    if (below && below->rewardType == Reward::RewardType::Cake) return Expression::Dismayed;
    return Expression::Tense;
  }
  _stepTime = 0;
  // Comes before the held outcomes below, so arming the leg again clears a leftover Happy or
  // Dismayed.
  if (legs->isActive) return Expression::Worried;
  // The outcome of a step stays on the face through its reward's show.
  if (_expression == Expression::Happy || _expression == Expression::Dismayed) return _expression;
  // Once the clip ends the face goes to Dismayed, which the test above then holds.
  if (_expression == Expression::Caked) return Expression::Dismayed;
  return Expression::Calm;
}

// Each case sets only what differs from Shape's defaults: eyes at normal height, everything else
// 0, which hides both lines and the open mouth.
LegFace::Shape LegFace::ShapeOf(Expression e) {
  Shape s;
  switch (e) {
    case Expression::Calm: s.smile = 1; break;
    case Expression::Worried:
      s.browLift = 0.006f, s.browTilt = 14, s.eyeOpen = 1.1f, s.eyeDrop = 0.006f, s.frown = 0.55f;
      break;
    case Expression::Tense:
      s.browLift = 0.01f, s.browTilt = 6, s.eyeOpen = 1.25f, s.mouth = {0.45f, 1.4f, 1};
      break;
    case Expression::Happy:
      s.browLift = 0.012f, s.browTilt = -4, s.eyeOpen = 0.35f, s.smile = 1.2f, s.mouth = {1.1f, 2.0f, 1};
      break;
    case Expression::Dismayed:
    case Expression::Caked:
      s.browLift = 0.016f, s.browTilt = 18, s.eyeOpen = 1.3f, s.frown = 1.1f, s.mouth = {0.8f, 1.8f, 1};
      break;
  }
  return s;
}

void LegFace::Apply(const Shape& s, bool caked) {
  const float k = height / 1.8f;
  for (int i = 0; i < 2; ++i) {
    const float side = i == 0 ? -1.0f : 1.0f;
    if (Transform* brow = _brows[i].Get()) {
      brow->SetLocalPosition(Vector3(0.045f * side, kBrowY + s.browLift, 0.004f) * k);
      // The inner end (towards the nose) goes up for a positive tilt.
      brow->SetLocalRotation(math::AngleAxis(-s.browTilt * side, math::kForward));
    }
    // The brows are already set at this point; the eyes are left to the clip, which would
    // otherwise be overwritten.
    if (caked) continue;
    if (Transform* eye = _eyes[i].Get()) {
      // The eyes are shut for the last 0.12 s of the countdown, at 0.12 of the expression's height
      // rather than 0.
      const float blink = _blinkIn < kBlinkTime ? 0.12f : 1.0f;
      eye->SetLocalPosition(_eyeRest[i] - Vector3(0, s.eyeDrop * k, 0));
      eye->SetLocalScale({_eyeRestScale.x, _eyeRestScale.y * s.eyeOpen * blink, _eyeRestScale.z});
    }
  }
  auto line = [&](Transform* t, float scale) {
    if (!t) return;
    // Easing only creeps towards 0, so this cut-off is what finally hides a fading line.
    const bool shown = scale > 0.05f && !caked;
    if (t->gameObject().activeSelf() != shown) t->gameObject().SetActive(shown);
    if (shown) t->SetLocalScale(Vector3(0.075f * scale, 0.05f * scale, 0.05f) * k);
  };
  line(_smile.Get(), s.smile);
  line(_frown.Get(), s.frown);
  if (Transform* mouth = _mouth.Get()) {
    // While caked the mouth is kept active but not scaled, leaving its size to the clip.
    const bool shown = caked || s.mouth.x > 0.05f;
    if (mouth->gameObject().activeSelf() != shown) mouth->gameObject().SetActive(shown);
    if (shown && !caked) mouth->SetLocalScale(_mouthRestScale * s.mouth);
  }
}

void LegFace::LateUpdate() {
  Transform* f = face.Get();
  if (!f) return;
  if (Transform* head = f->parent()) head->SetLocalRotation(_headRest * math::AngleAxis(lookYaw, math::kUp));
  const Expression next = Pick();
  _expression = next;
  const bool caked = next == Expression::Caked;
  const float dt = Time::deltaTime();
  // The countdown runs on while caked, though Apply shows no blink then.
  _blinkIn -= dt;
  if (_blinkIn < 0) _blinkIn = std::fmod(Time::time(), 1.7f) + 2.2f;  // 2.2 to 3.9 s, no random numbers drawn
  const Shape target = ShapeOf(next);
  // At 60 frames a second and 0.15 s, t is about 0.11 of the remaining gap per frame. The clamp
  // stops a long frame from overshooting, and a blendTime of 0 jumps straight to the target
  // without dividing by it.
  const float t = blendTime > 0 ? std::clamp(dt / blendTime, 0.0f, 1.0f) : 1.0f;
  _shown.browLift = Approach(_shown.browLift, target.browLift, t);
  _shown.browTilt = Approach(_shown.browTilt, target.browTilt, t);
  _shown.eyeOpen = Approach(_shown.eyeOpen, target.eyeOpen, t);
  _shown.eyeDrop = Approach(_shown.eyeDrop, target.eyeDrop, t);
  _shown.smile = Approach(_shown.smile, target.smile, t);
  _shown.frown = Approach(_shown.frown, target.frown, t);
  _shown.mouth = _shown.mouth + (target.mouth - _shown.mouth) * t;
  Apply(_shown, caked);
}

// Only `face` must be given; the other fields fall back to the header's defaults.
QUORVEL_TYPE(LegFace, "LegFace") {
  QUORVEL_REQUIRED_FIELDS(type, face);
  QUORVEL_FIELDS(type, blendTime, tenseTime, height, lookYaw);
  type.UnitOf("blendTime", "s").UnitOf("tenseTime", "s").UnitOf("height", "m").UnitOf("lookYaw", "deg");
}
