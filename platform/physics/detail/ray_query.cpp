/*
 * Finds the nearest collider that a ray hits. CastRay fills a callback and hands it to the
 * broadphase, which reports objects whose bounds the ray crosses. The callback maps each object
 * back to its collider records, filters them by trigger flag and layer, and runs the exact shape
 * test on the rest. The best distance so far stays in the callback and limits the later tests.
 */
#include "platform/physics/detail/ray_query.h"

#include <algorithm>
#include <cmath>

#include <btBulletDynamicsCommon.h>

#include "platform/core/game_object.h"
#include "platform/physics/detail/bullet_convert.h"
#include "platform/physics/detail/physics_records.h"
#include "platform/physics/detail/shape_raycast.h"
#include "platform/physics/raycast_hit.h"

namespace engine::physics_detail {
namespace {

// Visits the objects whose bounds the ray crosses and keeps the nearest
// exact hit.
struct RayCallback : btBroadphaseRayCallback {
  Vector3 origin{0.0f}, direction{0.0f};
  float maxDistance = 0;
  int layerMask = 0;
  bool hitTriggers = true;
  float best = 0;
  const ColliderRecord* bestCollider = nullptr;
  Vector3 bestNormal{0.0f};

  bool process(const btBroadphaseProxy* proxy) override {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    // The user index tells which record type the user pointer holds, so the two must be set
    // together or the cast reads the wrong type.
    if (o->getUserIndex() == kColliderOwner) {
      Test(*static_cast<const ColliderRecord*>(o->getUserPointer()));
    } else if (o->getUserIndex() == kBodyOwner) {
      for (const ColliderRecord* c : static_cast<const BodyRecord*>(o->getUserPointer())->solids) Test(*c);
    }
    return true;
  }

  void Test(const ColliderRecord& c) {
    if (c.trigger && !hitTriggers) return;
    const int layer = c.collider->gameObject().layer();
    // The range check keeps the shift defined. A mask of ~4 has bit 2 clear, so a collider on
    // layer 2 is dropped here.
    if (layer < 0 || layer > 31 || ((static_cast<unsigned>(layerMask) >> layer) & 1u) == 0) return;
    float t;
    Vector3 n;
    const float limit = bestCollider ? best : maxDistance;
    if (!RaycastShape(c.shape, c.framePosition, c.frameRotation, origin, direction, limit, t, n)) return;
    // RaycastShape accepts a distance equal to its limit, so on a tie the collider found first
    // stays.
    if (bestCollider && t >= best) return;
    best = t;
    bestNormal = n;
    bestCollider = &c;
  }
};

}  // namespace

bool CastRay(btBroadphaseInterface& broadphase, const Ray& ray, float maxDistance, int layerMask, bool hitTriggers,
             RaycastHit* hit) {
  const Vector3 d = ray.direction;
  RayCallback cb;
  cb.origin = ray.origin;
  cb.direction = d;
  cb.maxDistance = maxDistance;
  cb.layerMask = layerMask;
  cb.hitTriggers = hitTriggers;
  for (int i = 0; i < 3; ++i) {
    cb.m_rayDirectionInverse[i] = d[i] == 0.0f ? btScalar(BT_LARGE_FLOAT) : 1.0f / d[i];
    cb.m_signs[i] = cb.m_rayDirectionInverse[i] < 0.0f;
  }
  cb.m_lambda_max = std::min(maxDistance, 1e30f);
  const btVector3 from = ToBt(ray.origin);
  // The cap keeps the segment finite: an infinite length times a zero direction component would
  // give NaN.
  broadphase.rayTest(from, from + ToBt(d) * std::min(maxDistance, 1e6f), cb);
  if (!cb.bestCollider) return false;
  if (hit) {
    hit->point = ray.origin + d * cb.best;
    hit->normal = cb.bestNormal;
    hit->distance = cb.best;
    hit->collider = Ref<Collider>(cb.bestCollider->collider);
  }
  return true;
}

}  // namespace engine::physics_detail
