#pragma once
// CurrencyHudParticle: one flying copy of the currency icon, a plain object
// driven by CurrencyHudWidget (not a component). It is shown or hidden only
// through its image's colour: white when active, (1, 1, 1, 0) when not; its
// object stays enabled. Positions are the image's anchored position in the
// particle container (canvas units).
//
// StartAnimation: velocity = x and y of a random point on the unit sphere
// x burstStartSpeed; activation now (game time); burst phase on; placed at
// the start; active.
// Update(), while active, each frame (game time):
//   1. burst (time since activation < burst duration): velocity = lerp(
//      velocity, 0, clamp01(brake x frame time));
//   2. homing: its first frame records the direction to the destination;
//      each homing frame adds direction x moveAcceleration to the velocity
//      (per frame, not scaled by frame time) and limits its length to
//      maxSpeed;
//   3. the image moves by velocity x frame time;
//   4. arrival: once the direction to the destination points against the
//      recorded one (the destination was passed), or the particle stands on
//      it: inactive, OnMovementFinished(carried currency).
// Nothing here allocates.

#include "platform/core/event.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/ui/ui_image.h"

namespace Quorvel::UI::Widgets {

class CurrencyHudParticle {
 public:
  CurrencyHudParticle(engine::UIImage& image, float moveAcceleration, float maxSpeed);

  bool IsActive() const { return _isActive; }
  engine::UIImage* Image() const { return _image.Get(); }
  int CarriedCurrency() const { return _carriedCurrency; }
  engine::Vector2 velocity() const { return _velocity; }

  engine::Event<int> OnMovementFinished;

  void SetActive(bool active);
  void StartAnimation(int carriedCurrency, engine::Vector2 startPosition, engine::Vector2 destination,
                      float burstStartSpeed, float burstBrake, float burstDuration);
  void Update();

 private:
  bool IsBurstActive() const;

  bool _isActive = false;
  engine::Ref<engine::UIImage> _image;
  int _carriedCurrency = 0;
  bool _preIsBurstActive = false;
  float _activateTime = 0;
  float _burstBrake = 0, _burstDuration = 0, _moveAcceleration = 0, _maxSpeed = 0;
  engine::Vector2 _velocity{0.0f}, _destination{0.0f}, _firstDestinationDirection{0.0f};
};

}  // namespace Quorvel::UI::Widgets
