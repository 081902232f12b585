#pragma once
// Physics: the queries and settings of the current World's physics
// (PhysicsWorld), as static calls.
//
// Raycasts see colliders where the last physics step left them, plus
// colliders enabled since; after moving objects by code, SyncTransforms()
// makes queries see the new poses at once. A ray that starts inside a
// collider does not hit that collider. Main thread only.

#include <limits>

#include "platform/core/math.h"
#include "platform/core/ray.h"
#include "platform/physics/raycast_hit.h"

namespace engine {

// Whether a query hits trigger colliders.
enum class QueryTriggerInteraction {
  UseGlobal,  // as Physics::queriesHitTriggers() says
  Ignore,     // never
  Collide     // always
};

class Physics {
 public:
  static constexpr int IgnoreRaycastLayer = 1 << 2;
  // Every layer but "Ignore Raycast".
  static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;
  static constexpr int AllLayers = ~0;
  // A maximum distance without limit.
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();

  // The closest collider on a layer of `layerMask` within `maxDistance` of
  // the origin along the ray. A zero direction, a negative or NaN distance
  // hit nothing; `hit` is cleared on a miss.
  [[nodiscard]] static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = kInfinity,
                      int layerMask = DefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  [[nodiscard]] static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = kInfinity,
                      int layerMask = DefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  [[nodiscard]] static bool Raycast(const Ray& ray, float maxDistance = kInfinity, int layerMask = DefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  [[nodiscard]] static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                      int layerMask = DefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

  // World units per second squared. Default (0, -9.81, 0).
  static Vector3 gravity();
  static void SetGravity(Vector3 g);
  // Whether queries with UseGlobal hit triggers. Default true.
  static bool queriesHitTriggers();
  static void SetQueriesHitTriggers(bool hit);

  // Brings colliders and bodies up to date with transforms moved by code.
  static void SyncTransforms();
};

}  // namespace engine
