/*
 * Flies one icon image from a start point to a destination in two phases and hands the amount it
 * carries to its subscribers on landing. StartAnimation resets the state of a flight, so an idle
 * particle can be used again; the owner then calls Update once per frame. The game clock, compared
 * with the activation time, picks the phase.
 */
#include "libs/ui_widgets/currency_hud_particle.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/ui/rect_transform.h"

using namespace engine;

namespace Quorvel::UI::Widgets {
namespace {
constexpr float kArrivalDistance = 1e-3f;  // canvas units: standing on the destination
}

CurrencyHudParticle::CurrencyHudParticle(UIImage& image, float moveAcceleration, float maxSpeed)
    : _image(&image), _moveAcceleration(moveAcceleration), _maxSpeed(maxSpeed) {
  SetActive(false);
}

void CurrencyHudParticle::SetActive(bool active) {
  _isActive = active;
  if (UIImage* image = _image.Get()) image->SetColor(active ? Color{1, 1, 1, 1} : Color{1, 1, 1, 0});
}

bool CurrencyHudParticle::IsBurstActive() const { return Time::time() - _activateTime < _burstDuration; }

void CurrencyHudParticle::StartAnimation(int carriedCurrency, Vector2 startPosition, Vector2 destination,
                                         float burstStartSpeed, float burstBrake, float burstDuration) {
  _carriedCurrency = carriedCurrency;
  // A uniform point on the unit sphere, seen from above.
  const float z = Random::Range(-1.0f, 1.0f);
  const float angle = Random::Range(0.0f, 6.28318530718f);
  // Only the flat part of the unit vector is kept, so start speeds differ: z = 0.6 gives r = 0.8,
  // and 2000 becomes 1600.
  const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
  _velocity = Vector2(r * std::cos(angle), r * std::sin(angle)) * burstStartSpeed;
  _destination = destination;
  _burstBrake = burstBrake;
  _burstDuration = burstDuration;
  _activateTime = Time::time();
  // Makes the first homing frame record its direction; otherwise a reused particle would test
  // arrival against the previous flight.
  _preIsBurstActive = true;
  if (UIImage* image = _image.Get())
    if (RectTransform* rt = image->rectTransform()) rt->SetAnchoredPosition(startPosition);
  SetActive(true);
}

void CurrencyHudParticle::Update() {
  if (!_isActive) return;
  UIImage* image = _image.Get();
  RectTransform* rt = image ? image->rectTransform() : nullptr;
  if (!rt) return;
  const float dt = Time::deltaTime();
  const Vector2 position = rt->anchoredPosition();
  const Vector2 toDestination = _destination - position;
  const float distance = glm::length(toDestination);
  const Vector2 direction = distance > kArrivalDistance ? toDestination / distance : Vector2(0);
  const bool burst = IsBurstActive();
  if (burst) {
    // The clamp stops a long frame from reversing the velocity: brake 6 over 0.5 s gives 3, cut to
    // 1, which leaves 0.
    _velocity *= 1.0f - std::clamp(_burstBrake * dt, 0.0f, 1.0f);
  } else {
    if (_preIsBurstActive) _firstDestinationDirection = direction;
    _velocity += direction * _moveAcceleration;
    const float speed = glm::length(_velocity);
    if (speed > _maxSpeed && speed > 0) _velocity *= _maxSpeed / speed;
  }
  _preIsBurstActive = burst;
  const Vector2 moved = position + _velocity * dt;
  rt->SetAnchoredPosition(moved);
  if (burst) return;
  const Vector2 after = _destination - moved;
  const float afterDistance = glm::length(after);
  // The distance test comes first because it keeps the next line from dividing by zero. A zero
  // recorded direction has to count as arrival, since its dot product is 0 and never negative.
  const bool passed = afterDistance <= kArrivalDistance ||
                      glm::dot(after / afterDistance, _firstDestinationDirection) < 0 ||
                      (_firstDestinationDirection.x == 0 && _firstDestinationDirection.y == 0);
  if (!passed) return;
  // Idle before the event, so a handler that disables the widget does not get this share credited
  // a second time.
  SetActive(false);
  OnMovementFinished.Invoke(_carriedCurrency);
}

}  // namespace Quorvel::UI::Widgets
