#pragma once
// AudioListener: the ears of the scene, usually on the main camera. 3D
// sound is heard from the position and right-hand side of the most recently
// enabled listener; with none, 3D sound is silent and 2D sound plays as
// usual. Main thread only.

#include "platform/audio/spatial_mix.h"
#include "platform/core/component.h"

namespace engine {

class AudioListener : public Component {
 public:
  void OnEnable() override;
  void OnDisable() override;
  ~AudioListener() override;

  ListenerPose pose() const;

 private:
  struct State {
    State() = default;
    State(const State&) {}
    State& operator=(const State&) { return *this; }
    bool registered = false;
  };
  State _state;
};

}  // namespace engine
