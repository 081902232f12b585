#pragma once
// Bodies: the records of a PhysicsWorld's registered colliders and
// rigidbodies and their Bullet representation. A collider attached to a body
// is a child of the body's compound shape (solids) or an own object that
// follows the body (triggers); a collider without a body is a static object.
// Engine-internal; main thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/physics/detail/bullet_scene.h"
#include "platform/physics/detail/physics_records.h"

namespace engine {
class PhysicsWorld;
}

namespace engine::physics_detail {

class Bodies {
 public:
  Bodies(PhysicsWorld& owner, BulletScene& scene) : _owner(owner), _scene(scene) {}
  // Takes every object out of the Bullet world and unhooks the components.
  ~Bodies();
  Bodies(const Bodies&) = delete;

  // Registration. Colliders find their body and shape at the next Sync.
  void Add(Collider& collider);
  void Remove(Collider& collider);
  void Add(Rigidbody& rb);
  void Remove(Rigidbody& rb);

  bool empty() const { return colliders.empty() && bodies.empty(); }
  // Colliders registered and records waiting for one (prepared or spare).
  std::size_t colliderRecordCount() const { return colliders.size() + _spareColliders.size(); }

  // Records are kept for reuse: a removed collider's or body's record waits
  // for the next one added, and Prepare makes one ahead of time for a
  // component not registered yet (kept while it is alive and unregistered),
  // with room in the lists for every record there is. A component enabled
  // later (a hidden part of a level shown) then registers without
  // allocating.
  void Prepare(Collider& collider);
  void Prepare(Rigidbody& rb);

  // --- Structure (used by Sync) --------------------------------------------

  // The registered body `collider` moves with: the nearest on its object or an ancestor.
  BodyRecord* FindBody(const Collider& collider) const;
  // Places `rec` on body `b` (nullptr: static) / takes it off again.
  void Attach(ColliderRecord& rec, BodyRecord* b);
  void Detach(ColliderRecord& rec);
  // Takes a collider's own object out of the world.
  void RemoveObject(ColliderRecord& rec);
  // Puts the body's shape, mass and flags in line with its record and (re)adds it.
  void RebuildBody(BodyRecord& b);
  // Shape frame of `rec` from its transform: world pose, and pose in `body`'s frame.
  static void FrameFromTransform(const ColliderRecord& rec, Vector3& position, Quaternion& rotation);
  static void LocalFrame(const ColliderRecord& rec, const BodyRecord& b, Vector3& position, Quaternion& rotation);
  // World frames of the body's compound children / its trigger objects, after the body moved.
  static void UpdateSolidFrames(BodyRecord& b);
  void FollowBody(BodyRecord& b);

  BulletScene& scene() { return _scene; }

  std::vector<std::unique_ptr<ColliderRecord>> colliders;
  std::vector<std::unique_ptr<BodyRecord>> bodies;
  std::uint32_t nextColliderId = 1;
  bool structureDirty = false;  // a collider or body came or went since the last Sync

 private:
  Vector3 BodyInertia(const BodyRecord& b) const;
  // A spare record or a new one, and room for every record in the lists.
  std::unique_ptr<ColliderRecord> TakeColliderRecord();
  std::unique_ptr<BodyRecord> TakeBodyRecord();
  void ReserveLists();

  std::vector<std::unique_ptr<ColliderRecord>> _spareColliders;
  std::vector<std::unique_ptr<BodyRecord>> _spareBodies;
  // Prepared components not registered yet (entries of registered or
  // destroyed ones are dropped at the next Prepare).
  std::vector<Ref<Collider>> _preparedColliders;
  std::vector<Ref<Rigidbody>> _preparedBodies;

  PhysicsWorld& _owner;
  BulletScene& _scene;
};

}  // namespace engine::physics_detail
