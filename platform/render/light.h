#pragma once
// Light: a directional light (a sun) shining along its object's forward
// axis. The lit shader uses one: the first enabled light (in the order they
// were enabled). It lights every object equally, wherever it stands.

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace engine {

class RenderSystem;

enum class LightShadows {
  None,
  Hard,  // one depth comparison per pixel
  Soft,  // filtered edges
};

class Light : public Component {
 public:
  Light() = default;
  Light(const Light& other);
  ~Light() override;

  Color color{1.0f, 0.96f, 0.90f, 1.0f};  // warm white
  float intensity = 1.0f;                 // multiplier of color
  LightShadows shadows = LightShadows::Soft;
  float shadowStrength = 0.6f;   // 0..1: how much of this light a shadow takes away
  float shadowBias = 0.02f;      // metres the receiving surface is pushed towards the light
  float shadowNormalBias = 0.03f;  // metres pushed along the surface normal

  // The light the lit shader uses, or nullptr.
  static Light* main();

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class RenderSystem;
  RenderSystem* _system = nullptr;
};

}  // namespace engine
