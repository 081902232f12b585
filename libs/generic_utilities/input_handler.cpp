/*
 * Turns the first touch into drags, swipes, a virtual joystick and rays into the scene. One
 * registered component samples the touch in Update and writes the results to a process-wide state,
 * which the static getters then read, so they show the latest sample. The button, position and ray
 * methods read the touch afresh on each call instead. The drag-tracking methods cast a ray and
 * keep their anchors in that same state, so callers share one drag. Awake has to run before the
 * density and camera are set from the platform.
 */
#include "libs/generic_utilities/input_handler.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "libs/generic_utilities/virtual_joystick.h"
#include "platform/core/application.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/reflect/type_builder.h"
#include "platform/render/camera.h"
#include "platform/ui/event_system.h"

namespace Quorvel::Utility::GenericUtilities {

using engine::Input;
using engine::RaycastHit;
using engine::Vector2;
using engine::Vector3;

QUORVEL_ENUM(InputHandler::DistanceType, "Quorvel.Utility.GenericUtilities.InputHandler.DistanceType", Inches,
             Pixels);

QUORVEL_TYPE(InputHandler, "Quorvel.Utility.GenericUtilities.InputHandler") {
  QUORVEL_FIELDS(type, distanceType, swipeThresholdInches, swipeThresholdPixels, isActiveJoystickVisual,
                 isFloatingJoystickCenterPoint, joystickDragThresholdInches, joystickMaxDistanceInches,
                 joystickDragThresholdPixels, joystickMaxDistancePixels);
  // Swipe thresholds are speeds, because EvaluateSwipe compares them with drag length over time;
  // the joystick values below are plain distances.
  type.UnitOf("swipeThresholdInches", "in/s");
  type.UnitOf("swipeThresholdPixels", "screen px/s");
  type.UnitOf("joystickDragThresholdInches", "in");
  type.UnitOf("joystickMaxDistanceInches", "in");
  type.UnitOf("joystickDragThresholdPixels", "screen px");
  type.UnitOf("joystickMaxDistancePixels", "screen px");
}

namespace {

engine::Ref<engine::Camera> g_gameCamera;

// The process-wide state; only the registered component's sampling and the
// drag-tracking operations write it.
struct State {
  engine::Ref<InputHandler> instance;
  float screenDPI = engine::Screen::kDefaultDpi;
  Vector2 deltaMousePosition{0.0f};
  // Holds a direction for one sample at most: each Update clears it before evaluating a release.
  GenericUtilities::SwipeDirection swipeDirection = GenericUtilities::SwipeDirection::None;
  VirtualJoystick joystick;
  Vector3 firstMousePosition{0.0f}, lastMousePosition{0.0f};
  // Where the touch ray hit at the press and at the latest tracked hit. Only the world-space drag
  // methods write these, not Update.
  Vector3 firstRayWorldPosition{0.0f}, lastRayWorldPosition{0.0f};
  // Set when a press hits the target of a screen drag, so the drag goes on even after the ray
  // leaves that target. Update clears it on release.
  bool isActiveDeltaScreenPositionWithRay = false;
  float mouseDownTime = 0.0f, dragTime = 0.0f;
  InputHandler::PointerOverUIQuery pointerOverUI;
  InputHandler::DebugLineSink debugLines;
  bool warnedNoCamera = false;
};

// Built on first use, so the static methods work, with default values, even before a component has
// awoken.
State& S() {
  static State state;
  return state;
}

struct FirstTouch {
  bool down = false, held = false, up = false;
  int fingerId = 0;
  Vector3 position{0.0f};
};

// Began sets both down and held, so callers that treat a press specially must test down before
// held. Ended and Canceled both count as up and leave held false. Without a touch all three flags
// stay false.
FirstTouch ReadFirstTouch() {
  FirstTouch t;
  if (Input::touchCount() < 1) return t;
  const engine::Touch touch = Input::GetTouch(0);
  using engine::TouchPhase;
  t.down = touch.phase == TouchPhase::Began;
  t.held = touch.phase == TouchPhase::Began || touch.phase == TouchPhase::Moved || touch.phase == TouchPhase::Stationary;
  t.up = touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
  t.fingerId = touch.fingerId;
  t.position = Vector3(touch.position, 0.0f);
  return t;
}

bool AnyTouchState(const FirstTouch& t) { return t.down || t.held || t.up; }

// A density the inch conversions can divide by: a platform that reports
// none gets the default, with one warning.
float UsableDpi(float dpi) {
  // Zero, negative, infinite or NaN densities are turned away here because the inch conversions
  // divide by the result without checking it again.
  if (std::isfinite(dpi) && dpi > 0.0f) return dpi;
  engine::Debug::LogWarning("InputHandler: the platform reports no screen density; using " +
                            std::to_string(static_cast<int>(engine::Screen::kDefaultDpi)) + " dpi");
  return engine::Screen::kDefaultDpi;
}

// Clears the hit as well as failing, so a caller reusing one hit object does not find the previous
// cast's data in it.
bool Miss(RaycastHit& hit) {
  hit = RaycastHit{};
  return false;
}

// The touch ray (no offset) cast by `cast`, which receives the ray and the hit.
template <class Cast>
bool CastTouchRay(RaycastHit& hit, Vector3 offset, Cast&& cast) {
  // Without this check an untouched screen would cast a ray through pixel (0, 0), the position
  // reported when there is no touch. The release frame still casts.
  if (!AnyTouchState(ReadFirstTouch())) return Miss(hit);
  const engine::Ray ray = InputHandler::RayForRaycastWithMousePosition(offset);
  if (!cast(ray, hit)) return Miss(hit);
  return true;
}

bool CastMask(RaycastHit& hit, float distance, int layerMask) {
  return CastTouchRay(hit, Vector3(0.0f), [&](const engine::Ray& ray, RaycastHit& h) {
    return engine::Physics::Raycast(ray, h, distance, layerMask);
  });
}

bool CastCollider(RaycastHit& hit, float distance, const engine::Collider& collider) {
  return CastTouchRay(hit, Vector3(0.0f),
                      [&](const engine::Ray& ray, RaycastHit& h) { return collider.Raycast(ray, h, distance); });
}

// Gives the drag since the press, not since the last call. A held touch whose ray misses keeps the
// last hit and still returns true with the unchanged delta, so a dragged object stays put when the
// finger slides off the surface. A miss without a held touch returns false and zero.
bool DeltaWorld(bool hitSomething, const RaycastHit& hit, Vector3& deltaPosition) {
  State& s = S();
  const FirstTouch t = ReadFirstTouch();
  if (hitSomething) {
    if (t.down) {
      s.firstRayWorldPosition = hit.point;
      s.lastRayWorldPosition = hit.point;
    } else if (t.held) {
      s.lastRayWorldPosition = hit.point;
    }
  } else if (!t.held) {
    deltaPosition = Vector3(0.0f);
    return false;
  }
  deltaPosition = s.lastRayWorldPosition - s.firstRayWorldPosition;
  return true;
}

bool DeltaWorldForFrame(bool hitSomething, const RaycastHit& hit, Vector3& deltaPosition) {
  State& s = S();
  deltaPosition = Vector3(0.0f);
  if (!hitSomething) return false;
  if (ReadFirstTouch().down) {
    s.firstRayWorldPosition = hit.point;
    s.lastRayWorldPosition = hit.point;
    return false;
  }
  deltaPosition = hit.point - s.lastRayWorldPosition;
  s.lastRayWorldPosition = hit.point;
  return true;
}

bool DeltaScreen(bool hitSomething, Vector3& deltaPosition) {
  State& s = S();
  const FirstTouch t = ReadFirstTouch();
  deltaPosition = Vector3(0.0f);
  // Only a press that hits starts a screen drag; sliding onto the target later does not. From then
  // on the ray's result no longer matters.
  if (hitSomething && t.down) s.isActiveDeltaScreenPositionWithRay = true;
  if (!s.isActiveDeltaScreenPositionWithRay) return false;
  if (t.down) {
    s.firstMousePosition = t.position;
    s.lastMousePosition = t.position;
    return false;
  }
  deltaPosition = t.position - s.lastMousePosition;
  s.lastMousePosition = t.position;
  return true;
}

}  // namespace

// --- Registration and sampling ---------------------------------------------

InputHandler* InputHandler::Instance() { return S().instance.Get(); }

void InputHandler::Awake() {
  State& s = S();
  // A second component removes itself before touching the density, the camera or the joystick, so
  // the first one's setup survives.
  if (InputHandler* other = s.instance.Get(); other && other != this) {
    engine::Destroy(*this);
    return;
  }
  s.instance = engine::Ref<InputHandler>(this);
  s.screenDPI = UsableDpi(GetScreenDPI());
  SetGameCamera(engine::Camera::main());
  s.joystick.TurnOff();
}

void InputHandler::OnDestroy() {
  // A duplicate being destroyed must not unregister the component that is still in use.
  if (S().instance.Get() == this) S().instance.Reset();
}

void InputHandler::Update() {
  State& s = S();
  if (s.instance.Get() != this) return;  // a second component, waiting for its removal
  const FirstTouch t = ReadFirstTouch();
  // A press is also held, so this branch has to come first. It restarts the drag by putting both
  // end points on the touch, which makes the drag vector zero.
  if (t.down) {
    s.firstMousePosition = t.position;
    s.lastMousePosition = s.firstMousePosition;
    s.deltaMousePosition = Vector2(0.0f);
    s.mouseDownTime = engine::Time::time();
    TrackJoystick(Vector2(t.position));
  } else if (t.held || t.up) {
    // The delta has to be taken before the last position is overwritten on the next line.
    s.deltaMousePosition = Vector2(t.position - s.lastMousePosition);
    s.lastMousePosition = t.position;
    s.dragTime = engine::Time::time();
    if (t.up) {
      s.isActiveDeltaScreenPositionWithRay = false;
      s.joystick.TurnOff();
    } else {
      TrackJoystick(Vector2(t.position));
    }
  } else {
    s.deltaMousePosition = Vector2(0.0f);
    // Also covers a touch that disappears without an ended or canceled phase being sampled, which
    // would otherwise leave the joystick on.
    s.joystick.TurnOff();
  }
  // Runs last because a swipe is judged by the release position and drag time stored above. It
  // runs on frames without a release too, to clear the previous direction.
  EvaluateSwipe(t.up);
}

// Joystick distances end up in pixels whatever the unit setting: 0.5 in at 200 dpi is 100 px.
float InputHandler::MaxDistancePixels() const {
  return distanceType == DistanceType::Pixels ? joystickMaxDistancePixels : joystickMaxDistanceInches * S().screenDPI;
}

float InputHandler::DeadZonePixels() const {
  return distanceType == DistanceType::Pixels ? joystickDragThresholdPixels
                                              : joystickDragThresholdInches * S().screenDPI;
}

// Not converted to pixels, unlike the joystick distances: EvaluateSwipe picks a velocity in the
// same unit instead.
float InputHandler::SwipeThreshold() const {
  return distanceType == DistanceType::Pixels ? swipeThresholdPixels : swipeThresholdInches;
}

void InputHandler::TrackJoystick(Vector2 position) {
  S().joystick.Track(position, MaxDistancePixels(), isFloatingJoystickCenterPoint);
}

void InputHandler::EvaluateSwipe(bool wentUp) {
  State& s = S();
  s.swipeDirection = GenericUtilities::SwipeDirection::None;
  if (!wentUp) return;
  // A drag of 300 px in 0.25 s is 1200 px/s, or 6 in/s at 200 dpi; the unit chosen here must match
  // the one SwipeThreshold returns.
  const Vector2 velocity = distanceType == DistanceType::Pixels ? DragVelocityPixels() : DragVelocityInches();
  s.swipeDirection = SwipeFromVelocity(velocity, SwipeThreshold());
}

// --- Touch state -------------------------------------------------------------

bool InputHandler::GetMouseButtonDown() { return ReadFirstTouch().down; }
bool InputHandler::GetMouseButton() { return ReadFirstTouch().held; }
bool InputHandler::GetMouseButtonUp() { return ReadFirstTouch().up; }

Vector3 InputHandler::GetMousePosition() {
  const FirstTouch t = ReadFirstTouch();
  return AnyTouchState(t) ? t.position : Vector3(0.0f);
}

// Returns true for a held touch when the UI check answers no, and false when the check answers yes
// or no touch is held. A query that has been set replaces the event system altogether; with
// neither of them, a held touch gives true.
bool InputHandler::IsPointerOverGameObject() {
  const FirstTouch t = ReadFirstTouch();
  if (!t.held) return false;
  if (const PointerOverUIQuery& overUI = S().pointerOverUI) return !overUI(t.fingerId);
  const engine::EventSystem* events = engine::EventSystem::current();
  return !(events && events->IsPointerOverGameObject(t.fingerId));
}

void InputHandler::SetPointerOverUIQuery(PointerOverUIQuery query) { S().pointerOverUI = std::move(query); }

// --- Process-wide values -------------------------------------------------------

float InputHandler::ScreenDPI() { return S().screenDPI; }
Vector2 InputHandler::DeltaMousePosition() { return S().deltaMousePosition; }
Vector2 InputHandler::DeltaMouseInchesPosition() { return S().deltaMousePosition / S().screenDPI; }
GenericUtilities::SwipeDirection InputHandler::SwipeDirection() { return S().swipeDirection; }
bool InputHandler::IsActiveJoystick() { return S().joystick.IsActive; }
Vector2 InputHandler::JoystickCenter() { return S().joystick.Center; }
Vector2 InputHandler::JoystickPosition() { return S().joystick.Position; }
Vector2 InputHandler::DragVector() { return Vector2(S().lastMousePosition - S().firstMousePosition); }
// Right after a press this is zero or negative, because dragTime still belongs to the previous
// drag until the next held or release sample.
float InputHandler::DragMovementTime() { return S().dragTime - S().mouseDownTime; }

Vector2 InputHandler::DragVelocityPixels() {
  const float time = DragMovementTime();
  // The check avoids a division by zero and also rejects the negative time of a fresh press, which
  // would reverse the velocity.
  return time > 0.0f ? DragVector() / time : Vector2(0.0f);
}

Vector2 InputHandler::DragVelocityInches() { return DragVelocityPixels() / S().screenDPI; }

// --- Axes and joystick -----------------------------------------------------------

Vector2 InputHandler::GetJoystickInput() {
  const State& s = S();
  const InputHandler* instance = s.instance.Get();
  // The dead zone is a setting of the component, so without a registered one there is no joystick
  // input.
  if (!s.joystick.IsActive || !instance) return Vector2(0.0f);
  return s.joystick.Input(instance->DeadZonePixels());
}

float InputHandler::GetHorizontal() {
  // Axis and joystick add up before the clamp: 0.7 and 0.6 give 1, while 0.7 and -0.6 give 0.1.
  // The two axes are clamped separately, so a diagonal from GetInput can be longer than 1.
  return std::clamp(Input::GetAxisRaw("Horizontal") + GetJoystickInput().x, -1.0f, 1.0f);
}

float InputHandler::GetVertical() {
  return std::clamp(Input::GetAxisRaw("Vertical") + GetJoystickInput().y, -1.0f, 1.0f);
}

Vector2 InputHandler::GetInput() { return {GetHorizontal(), GetVertical()}; }
// Vertical input goes to z and y stays 0, giving movement in the horizontal plane.
Vector3 InputHandler::Get3DInput() { return {GetHorizontal(), 0.0f, GetVertical()}; }

// --- Rays ------------------------------------------------------------------------

engine::Ray InputHandler::RayForRaycastWithMousePosition(Vector3 offset) {
  const engine::Camera* camera = GameCamera();
  if (!camera) {
    // Warns once rather than on every cast; setting a camera arms the warning again.
    if (!S().warnedNoCamera) {
      engine::Debug::LogWarning("InputHandler: no game camera; touch rays hit nothing");
      S().warnedNoCamera = true;
    }
    return engine::Ray(Vector3(0.0f), Vector3(0.0f));
  }
  // The offset is in inches and is scaled to pixels here: 0.5 at 200 dpi moves the ray's screen
  // point by 100 px.
  return camera->ScreenPointToRay(GetMousePosition() + offset * S().screenDPI);
}

bool InputHandler::RaycastWithMousePosition(float distance, int layerMask, Vector3 offset) {
  RaycastHit hit;
  return RaycastWithMousePosition(offset, hit, distance, layerMask);
}

bool InputHandler::RaycastWithMousePosition(Vector3 offset, RaycastHit& raycastHit, float distance) {
  return RaycastWithMousePosition(offset, raycastHit, distance, engine::Physics::DefaultRaycastLayers);
}

bool InputHandler::RaycastWithMousePosition(RaycastHit& raycastHit, float distance, Vector3 offset) {
  return RaycastWithMousePosition(offset, raycastHit, distance, engine::Physics::DefaultRaycastLayers);
}

// The other overloads that cast by layer mask end here, directly or through one another; those
// without a mask pass the default raycast layers.
bool InputHandler::RaycastWithMousePosition(Vector3 offset, RaycastHit& raycastHit, float distance, int layerMask,
                                            engine::QueryTriggerInteraction triggerInteraction) {
  return CastTouchRay(raycastHit, offset, [&](const engine::Ray& ray, RaycastHit& hit) {
    return engine::Physics::Raycast(ray, hit, distance, layerMask, triggerInteraction);
  });
}

bool InputHandler::RaycastWithMousePosition(RaycastHit& raycastHit, float distance, int layerMask, Vector3 offset) {
  return RaycastWithMousePosition(offset, raycastHit, distance, layerMask);
}

// Asks the one given collider instead of the whole physics scene, so layer masks play no part.
bool InputHandler::RaycastWithMousePosition(RaycastHit& raycastHit, float distance, const engine::Collider& collider,
                                            Vector3 offset) {
  return CastTouchRay(raycastHit, offset,
                      [&](const engine::Ray& ray, RaycastHit& hit) { return collider.Raycast(ray, hit, distance); });
}

// --- Drag tracking -------------------------------------------------------------------

bool InputHandler::DeltaWorldPositionWithRay(Vector3& deltaPosition, RaycastHit& raycastHit, float distance,
                                             int layerMask) {
  // The cast fills raycastHit while the arguments are evaluated, and DeltaWorld reads it only
  // afterwards through a reference. Taking the hit by value there could copy it before the cast,
  // since argument order is not fixed. The other drag methods that pass the hit on depend on this
  // too.
  return DeltaWorld(CastMask(raycastHit, distance, layerMask), raycastHit, deltaPosition);
}

bool InputHandler::DeltaWorldPositionWithRay(Vector3& deltaPosition, RaycastHit& raycastHit, float distance,
                                             const engine::Collider& collider) {
  return DeltaWorld(CastCollider(raycastHit, distance, collider), raycastHit, deltaPosition);
}

bool InputHandler::DeltaWorldPositionWithRayForFrame(Vector3& deltaPosition, RaycastHit& raycastHit, float distance,
                                                     int layerMask) {
  return DeltaWorldForFrame(CastMask(raycastHit, distance, layerMask), raycastHit, deltaPosition);
}

bool InputHandler::DeltaWorldPositionWithRayForFrame(Vector3& deltaPosition, RaycastHit& raycastHit, float distance,
                                                     const engine::Collider& collider) {
  return DeltaWorldForFrame(CastCollider(raycastHit, distance, collider), raycastHit, deltaPosition);
}

bool InputHandler::DeltaScreenPositionWithRay(Vector3& deltaPosition, RaycastHit& raycastHit, float distance,
                                              int layerMask) {
  return DeltaScreen(CastMask(raycastHit, distance, layerMask), deltaPosition);
}

bool InputHandler::DeltaScreenPositionWithRay(Vector3& deltaPosition, RaycastHit& raycastHit, float distance,
                                              const engine::Collider& collider) {
  return DeltaScreen(CastCollider(raycastHit, distance, collider), deltaPosition);
}

// --- Camera and density ------------------------------------------------------------------

engine::Camera* InputHandler::GameCamera() { return g_gameCamera.Get(); }

void InputHandler::SetGameCamera(engine::Camera* gameCamera) {
  g_gameCamera = engine::Ref<engine::Camera>(gameCamera);
  if (gameCamera) S().warnedNoCamera = false;
}

float InputHandler::GetScreenDPI() const { return engine::Screen::dpi(); }

// --- Debug drawing -------------------------------------------------------------------------

void InputHandler::SetDebugLineSink(DebugLineSink sink) { S().debugLines = std::move(sink); }

void InputHandler::DrawJoystickGizmos() const {
  const State& s = S();
  if (!isActiveJoystickVisual || !s.joystick.IsActive || s.instance.Get() != this) return;
  const Vector3 normal(0.0f, 0.0f, 1.0f);
  DrawCircleScreenSpace(Vector3(s.joystick.Center, 0.0f), normal, s.joystick.MaxDistance, 32);
  // The inner circle marks the joystick's position at a fifth of the outer radius: 20 px for a
  // maximum distance of 100 px.
  DrawCircleScreenSpace(Vector3(s.joystick.Position, 0.0f), normal, 0.2f * s.joystick.MaxDistance, 32);
}

void InputHandler::DrawCircleScreenSpace(Vector3 center, Vector3 normal, float radius, int segmentCount) const {
  const State& s = S();
  const engine::Camera* camera = GameCamera();
  // Fewer than three segments enclose no area, and a zero normal cannot be normalized, so both
  // draw nothing.
  if (!s.debugLines || !camera || segmentCount < 3 || glm::length(normal) <= 0.0f) return;
  const Vector3 n = glm::normalize(normal);
  // A reference nearly parallel to the normal would make the cross product almost zero and its
  // direction unreliable, so right takes over from up there.
  const Vector3 reference = std::abs(glm::dot(n, engine::math::kUp)) >= 0.95f ? engine::math::kRight
                                                                              : engine::math::kUp;
  const Vector3 u = glm::normalize(glm::cross(n, reference));
  const Vector3 v = glm::cross(n, u);
  const float depth = camera->nearClipPlane + 0.1f;
  auto pointAt = [&](int i) {
    const float angle = 2.0f * glm::pi<float>() * static_cast<float>(i) / static_cast<float>(segmentCount);
    Vector3 screen = center + (u * std::cos(angle) + v * std::sin(angle)) * radius;
    // Replaces whatever depth the centre and normal gave, putting all points just beyond the near
    // plane so the circle is not clipped.
    screen.z = depth;
    return camera->ScreenToWorldPoint(screen);
  };
  Vector3 previous = pointAt(0);
  // Runs up to and including segmentCount, whose angle is a full turn, so the last line closes the
  // circle. With 32 segments each step is 11.25 degrees.
  for (int i = 1; i <= segmentCount; ++i) {
    const Vector3 next = pointAt(i);
    s.debugLines(previous, next);
    previous = next;
  }
}

}  // namespace Quorvel::Utility::GenericUtilities
