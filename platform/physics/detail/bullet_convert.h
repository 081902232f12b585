#pragma once
// Conversions between the engine's math types and Bullet's, and the
// collision groups the service files objects under. Engine-internal.

#include <btBulletDynamicsCommon.h>

#include "platform/core/math.h"

namespace engine::physics_detail {

inline btVector3 ToBt(Vector3 v) { return {v.x, v.y, v.z}; }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion FromBt(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }
inline btTransform ToBt(Vector3 p, Quaternion q) { return btTransform(ToBt(q), ToBt(p)); }

// Static colliders, bodies, and the trigger objects that follow a body.
inline constexpr int kStaticGroup = btBroadphaseProxy::StaticFilter;
inline constexpr int kStaticMask = btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter;
inline constexpr int kBodyGroup = btBroadphaseProxy::DefaultFilter;
inline constexpr int kFollowerGroup = btBroadphaseProxy::KinematicFilter;
inline constexpr int kAllMask = btBroadphaseProxy::AllFilter;

inline constexpr float kMinMass = 1e-7f;
inline constexpr float kSleepLinear = 0.05f;   // m/s
inline constexpr float kSleepAngular = 0.05f;  // rad/s

}  // namespace engine::physics_detail
