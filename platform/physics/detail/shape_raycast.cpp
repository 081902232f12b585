/*
 * Intersects a ray with a box, sphere, capsule or cylinder in the shape's own frame. RaycastShape
 * moves the ray there with the inverse pose, picks the solver by kind, applies the distance limit
 * and rotates the normal back to world space. The distance needs no conversion, because a rigid
 * pose keeps lengths. The capsule and cylinder solvers work along y, so their input and normal
 * pass through the axis frame helpers.
 */
#include "platform/physics/detail/shape_raycast.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>
#include <limits>

namespace engine::physics_detail {
namespace {

// Infinity stands for a miss, so a missed part can never win a "less than" comparison against a
// real distance.
constexpr float kNoHit = std::numeric_limits<float>::infinity();
constexpr float kParallel = 1e-12f;

// Coordinates with the shape's axis second: (across, along, across).
Vector3 ToAxisFrame(Vector3 v, int axis) { return {v[(axis + 1) % 3], v[axis], v[(axis + 2) % 3]}; }
// Undoes ToAxisFrame for the same axis: with axis 0, (1, 2, 3) becomes (2, 1, 3) there and (1, 2,
// 3) again here.
Vector3 FromAxisFrame(Vector3 v, int axis) {
  Vector3 out;
  out[(axis + 1) % 3] = v.x;
  out[axis] = v.y;
  out[(axis + 2) % 3] = v.z;
  return out;
}

// Entry of a ray from outside into a sphere at `c`; kNoHit when it misses.
// The gap is measured from the point of closest approach, which keeps far
// rays exact.
float SphereEntry(Vector3 o, Vector3 d, Vector3 c, float r) {
  const Vector3 m = o - c;
  const float closest = -glm::dot(m, d);
  const Vector3 h = m + d * closest;
  // Relies on a unit direction. From (0, 0, -5) along +z at a unit sphere in the origin, closest
  // is 5, the gap is 0, disc is 1 and the entry is at 4.
  const float disc = r * r - glm::dot(h, h);
  if (disc < 0) return kNoHit;
  const float t = closest - std::sqrt(disc);
  return t >= 0 ? t : kNoHit;
}

bool RaySphere(Vector3 o, Vector3 d, float r, float& t, Vector3& n) {
  // The strict comparison lets a ray that starts on the surface and points inward hit at distance
  // 0.
  if (glm::dot(o, o) < r * r) return false;
  t = SphereEntry(o, d, Vector3(0), r);
  if (t == kNoHit) return false;
  n = glm::normalize(o + d * t);
  return true;
}

// Intersects the ray's intervals between the three pairs of faces; the last pair entered gives the
// hit face. With half extents of 1, a ray from (-3, 0, 0) along +x is between the x faces from 2
// to 4, so t is 2 and the normal is (-1, 0, 0).
bool RayBox(Vector3 o, Vector3 d, Vector3 h, float& t, Vector3& n) {
  if (std::abs(o.x) < h.x && std::abs(o.y) < h.y && std::abs(o.z) < h.z) return false;
  float tMin = -kNoHit, tMax = kNoHit;
  int hitAxis = -1;
  float hitSign = 0;
  for (int i = 0; i < 3; ++i) {
    // A parallel ray never crosses this pair of faces: it misses if it runs outside them,
    // otherwise they set no bound. This also avoids dividing by zero.
    if (std::abs(d[i]) < kParallel) {
      if (std::abs(o[i]) > h[i]) return false;
      continue;
    }
    const float inv = 1.0f / d[i];
    float t1 = (-h[i] - o[i]) * inv;
    float t2 = (h[i] - o[i]) * inv;
    float sign = -1;  // entering through the -h face
    if (t1 > t2) {
      std::swap(t1, t2);
      sign = 1;
    }
    if (t1 > tMin) {
      tMin = t1;
      hitAxis = i;
      hitSign = sign;
    }
    tMax = std::min(tMax, t2);
    if (tMin > tMax) return false;
  }
  // A negative entry means that the box lies behind the origin or that the ray starts in it or on
  // its far side.
  if (hitAxis < 0 || tMin < 0) return false;
  t = tMin;
  n = Vector3(0);
  n[hitAxis] = hitSign;
  return true;
}

// Entry through the side of an infinite cylinder along y; kNoHit when none.
// Writes the point's height.
float SideEntry(Vector3 o, Vector3 d, float r, float& y) {
  const float a = d.x * d.x + d.z * d.z;
  if (a < kParallel) return kNoHit;
  if (o.x * o.x + o.z * o.z < r * r) return kNoHit;  // inside the infinite cylinder: no side entry
  // The across part of the direction is not of unit length, hence the division by a. From (3, 0,
  // 0) along (-0.6, 0.8, 0) with r = 1, a is 0.36, closest is 5, t is about 3.33 and y about 2.67.
  const float closest = -(o.x * d.x + o.z * d.z) / a;
  const float hx = o.x + d.x * closest, hz = o.z + d.z * closest;
  const float disc = (r * r - (hx * hx + hz * hz)) / a;
  if (disc < 0) return kNoHit;
  const float t = closest - std::sqrt(disc);
  if (t < 0) return kNoHit;
  y = o.y + d.y * t;
  return t;
}

bool RayCylinder(Vector3 o, Vector3 d, float r, float hh, float& t, Vector3& n) {
  if (o.x * o.x + o.z * o.z < r * r && std::abs(o.y) < hh) return false;
  float best = kNoHit;
  float y = 0;
  const float side = SideEntry(o, d, r, y);
  // An entry above or below the caps is not on the cylinder, but the ray may still come in through
  // a cap.
  if (side != kNoHit && std::abs(y) <= hh) {
    best = side;
    const Vector3 p = o + d * side;
    n = glm::normalize(Vector3(p.x, 0, p.z));
  }
  for (float cap : {hh, -hh}) {
    // A cap counts only when the ray comes from beyond it and moves towards it, which also makes
    // d.y nonzero for the division.
    const bool entering = cap > 0 ? (o.y >= cap && d.y < 0) : (o.y <= cap && d.y > 0);
    if (!entering) continue;
    const float tc = (cap - o.y) / d.y;
    const Vector3 p = o + d * tc;
    if (tc < best && p.x * p.x + p.z * p.z <= r * r) {
      best = tc;
      n = Vector3(0, cap > 0 ? 1.0f : -1.0f, 0);
    }
  }
  if (best == kNoHit) return false;
  t = best;
  return true;
}

bool RayCapsule(Vector3 o, Vector3 d, float r, float hs, float& t, Vector3& n) {
  // The point of the core segment nearest to the origin; closer to it than r means inside the
  // capsule.
  const float along = std::clamp(o.y, -hs, hs);
  const Vector3 nearest(0, along, 0);
  if (glm::dot(o - nearest, o - nearest) < r * r) return false;
  float best = kNoHit;
  float y = 0;
  const float side = SideEntry(o, d, r, y);
  if (side != kNoHit && std::abs(y) <= hs) {
    best = side;
    const Vector3 p = o + d * side;
    n = glm::normalize(Vector3(p.x, 0, p.z));
  }
  for (float end : {hs, -hs}) {
    const Vector3 c(0, end, 0);
    const float te = SphereEntry(o, d, c, r);
    // Drops a miss as well, since infinity is not below infinity.
    if (te >= best) continue;
    const Vector3 p = o + d * te;
    // Only the outer half of each end sphere is capsule surface; the inner half lies within the
    // body.
    const bool onCap = end > 0 ? p.y >= end : p.y <= end;
    if (!onCap) continue;
    best = te;
    n = glm::normalize(p - c);
  }
  if (best == kNoHit) return false;
  t = best;
  return true;
}

}  // namespace

bool RaycastShape(const ColliderShape& shape, Vector3 position, Quaternion rotation, Vector3 origin,
                  Vector3 direction, float maxDistance, float& distance, Vector3& normal) {
  const Quaternion inv = glm::inverse(rotation);
  Vector3 o = inv * (origin - position);
  Vector3 d = inv * direction;
  float t = 0;
  Vector3 n(0);
  bool hit = false;
  switch (shape.kind) {
    case ColliderShapeKind::Box: hit = RayBox(o, d, shape.halfExtents, t, n); break;
    case ColliderShapeKind::Sphere: hit = RaySphere(o, d, shape.radius, t, n); break;
    case ColliderShapeKind::Capsule:
      hit = RayCapsule(ToAxisFrame(o, shape.axis), ToAxisFrame(d, shape.axis), shape.radius, shape.halfHeight, t, n);
      n = FromAxisFrame(n, shape.axis);
      break;
    case ColliderShapeKind::Cylinder:
      hit = RayCylinder(ToAxisFrame(o, shape.axis), ToAxisFrame(d, shape.axis), shape.radius, shape.halfHeight, t, n);
      n = FromAxisFrame(n, shape.axis);
      break;
  }
  // Written as a negated comparison so that a NaN distance or limit also counts as a miss.
  if (!hit || !(t <= maxDistance)) return false;
  distance = t;
  normal = rotation * n;
  return true;
}

}  // namespace engine::physics_detail
