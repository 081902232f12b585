#pragma once
// InputHandler: the one place where gameplay code reads the player's touch.
// One scene object carries the component; everything it computes is
// process-wide, so callers use the static operations and never hold the
// component.
//
// Touch states follow the first finger only (index 0 of engine::Input; the
// mouse's left button is a finger there, further fingers are ignored):
// "down" is the frame it touched (phase Began), "held" every frame it is on
// the screen (Began, Moved, Stationary), "up" the frame it left or was
// canceled (Ended, Canceled). Without a touch all three are false.
//
// Sampling runs in the component's Update, which comes before the Update
// of ordinary components (kExecutionOrder): in that frame callers see the
// drag, joystick and swipe of the current frame. Positions are screen
// pixels with the origin at the bottom-left; times are game time.
//
// Registration (Awake): the first live component registers, stores the
// screen density, makes the scene's main camera the game camera and turns
// the joystick off. A component created while another one is registered
// destroys itself (the component only) and changes nothing; a destroyed
// component counts as absent, so a later one can register.
//
// The game camera through which touch rays are cast is process-wide too;
// any code replaces it with SetGameCamera and the last writer wins.
//
// Main thread only.

#include <cstdint>
#include <functional>
#include <vector>

#include "libs/generic_utilities/swipe_direction.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/physics/physics.h"
#include "platform/core/ray.h"
#include "platform/physics/raycast_hit.h"

namespace engine {
class Camera;
class Collider;
}  // namespace engine

namespace Quorvel::Utility::GenericUtilities {

class InputHandler : public engine::Component {
 public:
  enum class DistanceType : std::int32_t { Inches = 0, Pixels = 1 };

  // Samples before every component of order 0.
  static constexpr int kExecutionOrder = -1000;

  // --- Settings (scene fields). The paired inch and pixel values are used
  // as distanceType says; swipe velocity is measured in that unit too.
  DistanceType distanceType = DistanceType::Inches;
  float swipeThresholdInches = 3.0f;            // inches per second, default 3
  float swipeThresholdPixels = 800.0f;          // pixels per second, default 800
  bool isActiveJoystickVisual = true;           // draw the joystick as debug lines, default on
  bool isFloatingJoystickCenterPoint = true;    // the centre follows a finger beyond the rim, default on
  float joystickDragThresholdInches = 0.05f;    // dead-zone radius, inches, default 0.05
  float joystickMaxDistanceInches = 0.5f;       // maximum radius, inches, default 0.5
  float joystickDragThresholdPixels = 10.0f;    // dead-zone radius, pixels, default 10
  float joystickMaxDistancePixels = 250.0f;     // maximum radius, pixels, default 250

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  // The registered component, or nullptr.
  static InputHandler* Instance();

  // --- Touch state.
  static bool GetMouseButtonDown();
  static bool GetMouseButton();
  static bool GetMouseButtonUp();
  // The first finger's position (z = 0) while it is down, held or up;
  // (0, 0, 0) without a touch.
  static engine::Vector3 GetMousePosition();
  // True while the first finger is held and not over a UI element (the
  // touch is on the game world); false over the UI and without a finger.
  static bool IsPointerOverGameObject();
  // Replaces where IsPointerOverGameObject's question is answered: given a
  // finger id, whether that pointer is over a UI element. By default (and
  // after SetPointerOverUIQuery(nullptr)) the current world's UI event
  // system answers; a world without one has no pointer over the UI.
  using PointerOverUIQuery = std::function<bool(int fingerId)>;
  static void SetPointerOverUIQuery(PointerOverUIQuery query);

  // --- Process-wide values, written by the sampling only.
  static float ScreenDPI();                     // dots per inch, read at registration
  static engine::Vector2 DeltaMousePosition();  // pixels moved since the previous frame
  static engine::Vector2 DeltaMouseInchesPosition();
  // The swipe recognised this frame; None on every other frame.
  static GenericUtilities::SwipeDirection SwipeDirection();
  static bool IsActiveJoystick();
  static engine::Vector2 JoystickCenter();    // (0, 0) until the first gesture
  static engine::Vector2 JoystickPosition();  // the knob; (0, 0) until the first gesture
  // The drag from touch-down to the last sample, in pixels.
  static engine::Vector2 DragVector();
  // Seconds from touch-down to the last sample while held or released.
  static float DragMovementTime();
  // DragVector per second (pixels, or inches); (0, 0) when no time has
  // passed (a drag at time scale 0), so no swipe comes of it.
  static engine::Vector2 DragVelocityPixels();
  static engine::Vector2 DragVelocityInches();

  // --- Axes and joystick. The keyboard axes "Horizontal" and "Vertical"
  // plus the joystick, each clamped to [-1, 1].
  static float GetHorizontal();
  static float GetVertical();
  static engine::Vector2 GetInput();
  static engine::Vector3 Get3DInput();  // (horizontal, 0, vertical)
  // Inside the unit disc; (0, 0) without a gesture or within the dead zone.
  static engine::Vector2 GetJoystickInput();

  // --- Rays. `offset` is in inches, added to the touch point on the
  // screen. Without a touch the ray goes through (0, 0) plus the offset;
  // without a game camera the ray has no direction and hits nothing.
  static engine::Ray RayForRaycastWithMousePosition(engine::Vector3 offset = engine::Vector3(0.0f));
  // Physics raycasts of the touch ray. Each requires the finger down, held
  // or up; otherwise it returns false and clears the hit record.
  static bool RaycastWithMousePosition(float distance, int layerMask, engine::Vector3 offset = engine::Vector3(0.0f));
  static bool RaycastWithMousePosition(engine::Vector3 offset, engine::RaycastHit& raycastHit, float distance);
  static bool RaycastWithMousePosition(engine::RaycastHit& raycastHit, float distance,
                                       engine::Vector3 offset = engine::Vector3(0.0f));
  static bool RaycastWithMousePosition(
      engine::Vector3 offset, engine::RaycastHit& raycastHit, float distance, int layerMask,
      engine::QueryTriggerInteraction triggerInteraction = engine::QueryTriggerInteraction::UseGlobal);
  static bool RaycastWithMousePosition(engine::RaycastHit& raycastHit, float distance, int layerMask,
                                       engine::Vector3 offset = engine::Vector3(0.0f));
  // Against `collider` alone, whatever its layer.
  static bool RaycastWithMousePosition(engine::RaycastHit& raycastHit, float distance, const engine::Collider& collider,
                                       engine::Vector3 offset = engine::Vector3(0.0f));

  // --- Drag tracking with the un-offset touch ray (world units for the
  // world forms, pixels for the screen form).
  // Displacement of the hit point since the drag began on the target; a
  // held finger that slides off the target keeps reporting the last one.
  static bool DeltaWorldPositionWithRay(engine::Vector3& deltaPosition, engine::RaycastHit& raycastHit, float distance,
                                        int layerMask);
  static bool DeltaWorldPositionWithRay(engine::Vector3& deltaPosition, engine::RaycastHit& raycastHit, float distance,
                                        const engine::Collider& collider);
  // Displacement of the hit point since the previous call (false on the
  // down frame, which only records the start).
  static bool DeltaWorldPositionWithRayForFrame(engine::Vector3& deltaPosition, engine::RaycastHit& raycastHit,
                                                float distance, int layerMask);
  static bool DeltaWorldPositionWithRayForFrame(engine::Vector3& deltaPosition, engine::RaycastHit& raycastHit,
                                                float distance, const engine::Collider& collider);
  // Screen displacement of the finger since the previous call, for a drag
  // that began on the target; it ends on the frame the finger goes up. It
  // shares the last sampled position with the per-frame sampling, so a
  // caller that runs after the sampling in the same frame sees (0, 0, 0).
  static bool DeltaScreenPositionWithRay(engine::Vector3& deltaPosition, engine::RaycastHit& raycastHit,
                                         float distance, int layerMask);
  static bool DeltaScreenPositionWithRay(engine::Vector3& deltaPosition, engine::RaycastHit& raycastHit,
                                         float distance, const engine::Collider& collider);

  // --- Camera and density.
  // The camera of touch rays; empty until something sets it.
  static engine::Camera* GameCamera();
  // Replaces the game camera (nullptr empties it).
  static void SetGameCamera(engine::Camera* gameCamera);
  // The platform's current screen density (not the stored ScreenDPI).
  float GetScreenDPI() const;

  // --- Debug drawing of the joystick. There is no editor: the lines go to
  // the sink set here (a debug overlay), none by default.
  using DebugLineSink = std::function<void(engine::Vector3 from, engine::Vector3 to)>;
  static void SetDebugLineSink(DebugLineSink sink);
  // Draws the joystick (rim and knob, 32 segments each) while
  // isActiveJoystickVisual is set and a gesture is in progress.
  void DrawJoystickGizmos() const;
  // A circle of `radius` pixels around the screen point `center` in the
  // plane given by `normal`, turned into world points at the game camera's
  // near plane + 0.1 and drawn as line segments.
  void DrawCircleScreenSpace(engine::Vector3 center, engine::Vector3 normal, float radius, int segmentCount = 16) const;

 private:
  float MaxDistancePixels() const;
  float DeadZonePixels() const;
  float SwipeThreshold() const;
  void TrackJoystick(engine::Vector2 position);
  void EvaluateSwipe(bool wentUp);
};

}  // namespace Quorvel::Utility::GenericUtilities
