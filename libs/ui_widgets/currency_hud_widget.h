#pragma once
// CurrencyHudWidget: the currency counter of a heads-up display, an icon
// and an amount. AddCurrencyWithAnimation bursts groupParticleCount copies
// of the icon out of a screen point; they scatter, brake and home in on
// the particle container's origin (see currency_hud_particle.h), and each
// arrival pops the icon and counts the amount up by the share it carries.
//
// Shares: for an addition a over n = groupParticleCount copies, the k-th
// copy carries S(k) - S(k - 1) with S(k) = ceil(a x (k / n)) in single
// precision, S(0) = 0 and S(n) = a exactly (and S never decreasing), so the
// shares always add up to a; some can be 0 (7 over 20: copies 1, 3, 6, 9,
// 12, 15 and 18 carry one coin each).
//
// Arrival of a share c: icon factor 1; target += c (saturating); rate =
// ceil((target - shown) / textIncreaseDuration) per second;
// OnCurrencyParticleMovementFinished. Each frame (game time): every copy
// moves; while the icon factor is above 0 the icon's scale is lerp(1,
// iconPopScale, factor) and the factor drops by iconPopSpeed x frame time
// (scale 1 again at 0); while the amount shown is below the target it rises
// at the rate, whole units shown, the fraction carried to the next frame,
// never beyond the target; the frame it gets there raises
// OnCurrencyAddAnimationFinished.
//
// SetCurrencyAmount(n): every copy hidden (what they carry is dropped),
// target and amount n at once. Disabling the widget credits every flying
// copy at once and shows the target. Copies are made at creation and when
// an addition finds fewer than groupParticleCount idle ones; the pool never
// shrinks, and once it is large enough a flight allocates nothing per
// frame. A negative addition is refused with an error line.

#include <memory>
#include <vector>

#include "libs/ui_widgets/currency_hud_particle.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"

namespace Quorvel::UI::Widgets {

class CurrencyHudWidget : public engine::Component {
 public:
  engine::Ref<engine::UIImage> currencyIconImage;        // the icon; its sprite flies
  engine::Ref<engine::Text> currencyAmountText;          // the amount
  engine::Ref<engine::CanvasGroup> particleContainer;    // parent of the copies; its origin is where they fly to
  int groupParticleCount = 20;              // copies per addition, default 20
  float particleScale = 0.5f;               // copy size / the sprite's native size, default 0.5
  float particleBurstStartSpeed = 2000.0f;  // canvas units per second, default 2000
  float particleBurstBrakeLerp = 6.0f;      // per second, default 6
  float particleBurstDuration = 0.5f;       // seconds, default 0.5
  float particleMoveAcceleration = 25.0f;   // canvas units per second added each frame, default 25
  float maxParticleSpeed = 2000.0f;         // canvas units per second, default 2000
  float iconPopSpeed = 10.0f;               // per second, default 10
  float iconPopScale = 1.3f;                // icon scale at the start of a pop, default 1.3
  float textIncreaseDuration = 0.5f;        // seconds to count up after an arrival, default 0.5

  CurrencyHudWidget() = default;
  // A copy (Instantiate) takes the settings and makes its own copies at creation.
  CurrencyHudWidget(const CurrencyHudWidget& other);

  int CurrencyAmount() const { return _currencyAmount; }
  int currencyAmountTarget() const { return _currencyAmountTextTarget; }
  const std::vector<std::unique_ptr<CurrencyHudParticle>>& particles() const {
    return _currencyAddAnimationParticlePool;
  }

  engine::Event<> OnCurrencyParticleMovementFinished;
  engine::Event<> OnCurrencyAddAnimationFinished;

  void SetCurrencyAmount(int amount);
  void AddCurrencyWithAnimation(int addAmount, engine::Vector2 popScreenPosition);

  void Awake() override;
  void Update() override;
  void OnDisable() override;

 private:
  CurrencyHudParticle& CreateParticle();
  void Particle_OnMovementFinished(int carriedCurrency);
  void ShowAmount();

  engine::Ref<engine::Canvas> _canvas;
  std::vector<std::unique_ptr<CurrencyHudParticle>> _currencyAddAnimationParticlePool;
  float _currencyIconAnimationFactor = 0;
  int _currencyAmount = 0;
  int _currencyAmountTextTarget = 0;
  int _currencyAmountTextIncrease = 0;  // units per second
  double _countCarry = 0;               // the fraction of a unit counted but not shown yet
};

}  // namespace Quorvel::UI::Widgets
