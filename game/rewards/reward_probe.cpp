/*
 * Casts one ray and looks for a Reward on the very object it hits.
 */
#include "game/rewards/reward_probe.h"

#include <string>

#include "game/rewards/reward.h"
#include "platform/core/component_type.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/physics/layer_mask.h"
#include "platform/physics/physics.h"
#include "platform/physics/raycast_hit.h"

using namespace engine;

Reward* FindRewardBelow(const Vector3& point, const Component* reporter) {
  RaycastHit hit;
  // Starting 1 m higher lets a point slightly below a surface still find it: a foot at y = -0.1
  // casts from 0.9.
  if (!Physics::Raycast(point + Vector3(0, 1, 0), Vector3(0, -1, 0), hit, Physics::kInfinity,
                        LayerMask::GetMask({Reward::kLayer})))
    return nullptr;
  GameObject* object = hit.gameObject();
  Reward* reward = object ? object->GetComponent<Reward>() : nullptr;
  // A miss has already returned silently, so this reports only a hit object that lacks its
  // component.
  if (!reward && reporter)
    Debug::LogError(reporter->type().name + " '" + reporter->name() + "': '" +
                    (object ? object->name() : std::string("?")) +
                    "' lies on the layer Reward but carries no Reward; nothing is paid");
  return reward;
}
