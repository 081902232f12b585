#pragma once
// Clapper: the clapperboard prop of an audition stage. Its animator starts
// disabled in the template; the first gameplay start after the level was
// created enables it, which plays the clap. Later gameplay starts do not
// touch it again.

#include "platform/core/component.h"
#include "platform/core/event.h"

class Clapper : public engine::Component {
 public:
  void Start() override;

 private:
  void Play();

  engine::SubscriptionId _subscription = 0;
  bool _subscribed = false;
};
