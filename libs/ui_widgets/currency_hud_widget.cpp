/*
 * Spreads an added amount over flying icon particles and counts the shown number up as they land.
 * Two totals drive it: the target, which grows with each landing, and the amount shown, which
 * Update moves towards it. AddCurrencyWithAnimation only launches particles, so a share in flight
 * is in neither total until its event reaches Particle_OnMovementFinished. Awake fills the pool,
 * and SetCurrencyAmount and OnDisable end all flights at once.
 */
#include "libs/ui_widgets/currency_hud_widget.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/reflect/type_builder.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/rect_transform_utility.h"

using namespace engine;

namespace Quorvel::UI::Widgets {
namespace {

// Adds in 64 bits and clamps, because overflow of a plain int sum is undefined.
int SaturatingAdd(int a, int b) {
  const long long sum = static_cast<long long>(a) + b;
  return static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX));
}

}  // namespace

// The pool, the events, the canvas, the icon factor, the rate and the carry start at their
// defaults, so two widgets never share flying particles.
CurrencyHudWidget::CurrencyHudWidget(const CurrencyHudWidget& other)
    : Component(other),
      currencyIconImage(other.currencyIconImage),
      currencyAmountText(other.currencyAmountText),
      particleContainer(other.particleContainer),
      groupParticleCount(other.groupParticleCount),
      particleScale(other.particleScale),
      particleBurstStartSpeed(other.particleBurstStartSpeed),
      particleBurstBrakeLerp(other.particleBurstBrakeLerp),
      particleBurstDuration(other.particleBurstDuration),
      particleMoveAcceleration(other.particleMoveAcceleration),
      maxParticleSpeed(other.maxParticleSpeed),
      iconPopSpeed(other.iconPopSpeed),
      iconPopScale(other.iconPopScale),
      textIncreaseDuration(other.textIncreaseDuration),
      _currencyAmount(other._currencyAmount),
      _currencyAmountTextTarget(other._currencyAmountTextTarget) {}

void CurrencyHudWidget::Awake() {
  _canvas = gameObject().GetComponentInParent<Canvas>();
  for (int i = 0; i < groupParticleCount; ++i) CreateParticle();
}

// Each particle lives behind its own unique_ptr, so the returned reference stays valid when the
// pool reallocates. Acceleration and top speed are handed over here, so later changes to those
// fields reach only particles made afterwards.
CurrencyHudParticle& CurrencyHudWidget::CreateParticle() {
  CanvasGroup* container = particleContainer.Get();
  GameObject& o = GameObject::Create("CurrencyHudParticle", container ? &container->transform() : &transform());
  auto& rt = o.AddComponent<RectTransform>();
  rt.SetLocalPosition(Vector3(0));
  rt.SetLocalScale(Vector3(1));
  auto& image = o.AddComponent<UIImage>();
  image.raycastTarget = false;
  if (UIImage* icon = currencyIconImage.Get()) {
    image.SetSprite(icon->sprite());
    // Native size comes from the sprite, so this follows SetSprite and precedes the scaling.
    image.SetNativeSize();
    rt.SetSizeDelta(rt.sizeDelta() * particleScale);
  }
  _currencyAddAnimationParticlePool.push_back(
      std::make_unique<CurrencyHudParticle>(image, particleMoveAcceleration, maxParticleSpeed));
  CurrencyHudParticle& particle = *_currencyAddAnimationParticlePool.back();
  particle.OnMovementFinished.Subscribe(*this, [this](int c) { Particle_OnMovementFinished(c); });
  return particle;
}

void CurrencyHudWidget::ShowAmount() {
  if (Text* text = currencyAmountText.Get()) text->SetText(std::to_string(_currencyAmount));
}

// Hides the particles first: one left active would still land and add its share to the new amount.
// Raises no event.
void CurrencyHudWidget::SetCurrencyAmount(int amount) {
  for (auto& particle : _currencyAddAnimationParticlePool) particle->SetActive(false);
  _currencyAmountTextTarget = amount;
  _currencyAmount = amount;
  _countCarry = 0;
  ShowAmount();
}

void CurrencyHudWidget::AddCurrencyWithAnimation(int addAmount, Vector2 popScreenPosition) {
  if (addAmount < 0) {
    Debug::LogError("Currency Hud Widget, AddCurrencyWithAnimation takes no negative amount, got " +
                    std::to_string(addAmount));
    return;
  }
  const int n = std::max(groupParticleCount, 0);
  if (n == 0) return;
  CanvasGroup* container = particleContainer.Get();
  Vector2 start(0);
  const Canvas* canvas = _canvas.Get();
  RectTransform* containerRect = container ? container->gameObject().GetComponent<RectTransform>() : nullptr;
  if (!containerRect || !RectTransformUtility::ScreenPointToLocalPointInRectangle(
                            *containerRect, popScreenPosition, canvas ? canvas->eventCamera() : nullptr, start)) {
    char line[160];
    std::snprintf(line, sizeof line,
                  "Currency Hud Widget, ScreenPointToLocalPointInRectangle failed for position (%.2f, %.2f)",
                  popScreenPosition.x, popScreenPosition.y);
    Debug::LogError(line);
    // The shares still have to reach the counter, so a failed conversion only moves the start to
    // the container's origin.
    start = Vector2(0);
  }
  int idle = 0;
  for (const auto& particle : _currencyAddAnimationParticlePool) idle += particle->IsActive() ? 0 : 1;
  // Tops up before the loop below, because growing the vector there would invalidate its
  // iterators. With 20 particles, 15 of them flying, and n = 20, this makes 15 more.
  for (; idle < n; ++idle) CreateParticle();
  int k = 0, previous = 0;
  for (auto& particle : _currencyAddAnimationParticlePool) {
    if (k == n) break;
    if (particle->IsActive()) continue;
    ++k;
    const float share = static_cast<float>(addAmount) * (static_cast<float>(k) / static_cast<float>(n));
    // The last share is set from addAmount itself, as single precision is too coarse for large
    // values: 16777217 becomes 16777216. The minimum, taken in double, keeps the cast within int
    // range.
    int cumulative = k == n ? addAmount : static_cast<int>(std::min<double>(std::ceil(share), addAmount));
    cumulative = std::max(cumulative, previous);
    particle->StartAnimation(cumulative - previous, start, Vector2(0), particleBurstStartSpeed,
                             particleBurstBrakeLerp, particleBurstDuration);
    previous = cumulative;
  }
}

// Runs inside the particle walk in Update. The rate is set anew from the whole remaining gap:
// shown 100, target 110 and 0.5 s give 20 per second. The difference is taken in double so that it
// cannot overflow.
void CurrencyHudWidget::Particle_OnMovementFinished(int carriedCurrency) {
  _currencyIconAnimationFactor = 1;
  _currencyAmountTextTarget = SaturatingAdd(_currencyAmountTextTarget, carriedCurrency);
  const double remaining = static_cast<double>(_currencyAmountTextTarget) - _currencyAmount;
  _currencyAmountTextIncrease =
      textIncreaseDuration > 0 ? static_cast<int>(std::min<double>(std::ceil(remaining / textIncreaseDuration), INT_MAX))
                               : INT_MAX;
  OnCurrencyParticleMovementFinished.Invoke();
}

// Particles go first, so an arrival pops the icon and starts the count in the same frame.
void CurrencyHudWidget::Update() {
  // Arrivals during this walk only change counters: the pool is not resized here.
  for (auto& particle : _currencyAddAnimationParticlePool) particle->Update();
  if (_currencyIconAnimationFactor != 0) {
    if (UIImage* icon = currencyIconImage.Get()) {
      const float s = 1.0f + (iconPopScale - 1.0f) * _currencyIconAnimationFactor;
      icon->transform().SetLocalScale(Vector3(s));
    }
    // Stopping at exactly 0 ends the pop and lets the test below restore scale 1.
    _currencyIconAnimationFactor = std::max(0.0f, _currencyIconAnimationFactor - iconPopSpeed * Time::deltaTime());
    if (_currencyIconAnimationFactor == 0)
      if (UIImage* icon = currencyIconImage.Get()) icon->transform().SetLocalScale(Vector3(1));
  }
  if (_currencyAmount < _currencyAmountTextTarget) {
    // Keeps slow rates from being lost: 20 per second at 0.02 s adds 0.4 a frame, so the third
    // frame reaches 1.2, shows one unit and keeps 0.2.
    _countCarry += static_cast<double>(_currencyAmountTextIncrease) * Time::deltaTime();
    const double whole = std::floor(_countCarry);
    _countCarry -= whole;
    const double next = std::min<double>(static_cast<double>(_currencyAmount) + whole, _currencyAmountTextTarget);
    if (next != _currencyAmount) {
      _currencyAmount = static_cast<int>(next);
      ShowAmount();
    }
    if (_currencyAmount >= _currencyAmountTextTarget) {
      // Reached whenever the count catches up, so one addition can raise the event several times
      // if its particles land far apart.
      _countCarry = 0;
      OnCurrencyAddAnimationFinished.Invoke();
    }
  }
}

// Settles the count without raising events: flying shares go into the target first, then the shown
// amount jumps to it. Hiding each particle keeps its share from being credited again later.
void CurrencyHudWidget::OnDisable() {
  for (auto& particle : _currencyAddAnimationParticlePool) {
    if (!particle->IsActive()) continue;
    _currencyAmountTextTarget = SaturatingAdd(_currencyAmountTextTarget, particle->CarriedCurrency());
    particle->SetActive(false);
  }
  _currencyAmount = _currencyAmountTextTarget;
  _countCarry = 0;
  ShowAmount();
}

QUORVEL_TYPE(CurrencyHudWidget, "Quorvel.UI.Widgets.CurrencyHudWidget") {
  QUORVEL_FIELDS(type, currencyIconImage, currencyAmountText, particleContainer, groupParticleCount, particleScale,
                 particleBurstStartSpeed, particleBurstBrakeLerp, particleBurstDuration, particleMoveAcceleration,
                 maxParticleSpeed, iconPopSpeed, iconPopScale, textIncreaseDuration);
  // Registered with a getter alone; changes go through the method, which also ends the flights.
  type.Property("CurrencyAmount", &CurrencyHudWidget::CurrencyAmount)
      .Method("SetCurrencyAmount", &CurrencyHudWidget::SetCurrencyAmount);
  type.UnitOf("groupParticleCount", "count");
  type.UnitOf("particleScale", "x");
  type.UnitOf("particleBurstStartSpeed", "px/s");
  type.UnitOf("particleBurstBrakeLerp", "1/s");
  type.UnitOf("particleBurstDuration", "s");
  type.UnitOf("particleMoveAcceleration", "px/s per frame");
  type.UnitOf("maxParticleSpeed", "px/s");
  type.UnitOf("iconPopSpeed", "1/s");
  type.UnitOf("iconPopScale", "x");
  type.UnitOf("textIncreaseDuration", "s");
}

}  // namespace Quorvel::UI::Widgets
