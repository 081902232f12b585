/*
 * Keeps the coin total on screen and in storage in step, and animates payments into it. CreateCoin
 * starts one routine per payment; the routine takes coins from the pool and hands each to
 * MoveCoin, whose completion calls IncreaseCoin, where the total grows. Money is therefore
 * credited on landing, not on launch, and _inFlight counts the coins in between. UpdateCoinText
 * reads the stored total again, while ShowCoin only draws the one held here.
 */
#include "game/ui/coin_controller.h"

#include <string>

#include "game/core/game_audio.h"
#include "game/core/game_manager.h"
#include "game/core/gameplay_controller.h"
#include "game/core/object_pool.h"
#include "game/core/player_pref_keys.h"
#include "game/core/saturating_add.h"
#include "game/rewards/cash_reward.h"
#include "platform/anim/animation_clip.h"
#include "platform/anim/animation_curve.h"
#include "platform/anim/animator.h"
#include "platform/anim/animator_controller.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/reflect/type_builder.h"
#include "platform/routine/routine_scheduler.h"
#include "platform/services/haptics.h"
#include "platform/tween/tweens.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

using namespace engine;

namespace {

// "Idle" and the "Scale" bump of the animator's own object.
std::shared_ptr<AnimatorController> BumpController() {
  auto bump = std::make_shared<AnimationClip>(CoinController::Scale);
  bump->wrapMode = AnimationWrapMode::Once;
  const float peak = CoinController::kBumpScale, length = CoinController::kBumpLength;
  // The peak comes at 0.105 s of 0.3 s. The keys are absolute scales, so the animated object is
  // expected to rest at scale 1.
  for (ClipProperty axis : {ClipProperty::ScaleX, ClipProperty::ScaleY, ClipProperty::ScaleZ})
    bump->SetCurve("", axis, AnimationCurve({{0, 1}, {length * 0.35f, peak}, {length, 1}}));
  auto controller = std::make_shared<AnimatorController>("CoinCounter");
  AnimatorControllerLayer& layer = controller->AddLayer("Base");
  layer.AddState("Idle");
  layer.AddState(CoinController::Scale, bump);
  return controller;
}

}  // namespace

void CoinController::Awake() {
  // A controller that is already set stays, and must then offer the state "Scale" on layer 0,
  // which IncreaseCoin plays by name.
  if (Animator* animator = coinAnimator.Get(); animator && !animator->controller())
    animator->SetController(BumpController());
  if (GameObject* panel = coinPanel.Get())
    _coinPanelRect = Ref<RectTransform>(dynamic_cast<RectTransform*>(&panel->transform()));
  UpdateCoinText();
}

void CoinController::Start() {
  if (GameplayController* gameplay = GameManager::Gameplay())
    gameplay->OnGameplayStarted.Subscribe(*this, [this] { UpdateCoinText(); });
  else
    Debug::LogError("CoinController: no gameplay controller; the counter is not refreshed when a level starts");
  // The event is static, so no reference to any reward is needed; a payment raised before this
  // Start does not reach this counter.
  CashReward::createCoin.Subscribe(*this, [this](int count) { CreateCoin(count); });
}

void CoinController::UpdateCoinText() {
  // Each landing stores its total at once, so reading it back drops no landed coin; coins still
  // flying add theirs later.
  _coin = PlayerPrefKeys::GetCoin();
  ShowCoin();
}

void CoinController::ShowCoin() {
  if (Text* text = coinText.Get()) text->SetText(std::to_string(_coin));
}

void CoinController::CreateCoin(int count) {
  // Zero and negative counts do nothing, so a payment cannot lower the total through this path.
  if (count <= 0) return;
  if (!coinPool || !targetPoint) {  // required fields; only an object made in code lacks them
    IncreaseCoin(count);
    return;
  }
  StartRoutine(*this, CoinRoutine(count));
}

Routine CoinController::CoinRoutine(int count) {
  for (int i = 0; i < count; ++i) {
    // Looked up anew for each coin, because frames pass between the turns of the loop and the pool
    // may be gone by then.
    ObjectPool* pool = coinPool.Get();
    GameObject* object = pool ? pool->GetObjectFromPool() : nullptr;
    auto* coin = object ? dynamic_cast<RectTransform*>(&object->transform()) : nullptr;
    if (!coin) {
      // No coin image to fly: the payment still arrives, all at once.
      Debug::LogError("CoinController: the coin pool gave no UI object; the rest of the payment is added at once");
      // The i coins already launched pay when they land, so only the others are added here: a
      // failure at i = 3 of 50 adds 47.
      IncreaseCoin(count - i);
      co_return;
    }
    // Separate statements fix the order of the two draws; as arguments of one call it would be
    // unspecified.
    const int x = Random::Range(-100, 100);
    const int y = Random::Range(-100, 100);
    coin->SetAnchoredPosition({static_cast<float>(x), static_cast<float>(y)});
    MoveCoin(*coin);
    co_await WaitForEndOfFrame{};
  }
}

void CoinController::MoveCoin(RectTransform& coin) {
  RectTransform& target = *targetPoint;
  const Vector3 end = target.localPosition();
  const Vector3 start = coin.localPosition();
  // Raised at launch and lowered in the completion callback below, so the two must stay paired.
  ++_inFlight;
  // Plain ids, not Refs: two trivially copyable ids fit std::function's own
  // buffer, so launching a coin allocates no callback.
  const ObjectId self = GetInstanceId();
  const ObjectId object = coin.gameObject().GetInstanceId();
  Sequence sequence = tween::NewSequence();
  // With start 0, end 100 and moveTime 0.6 the coin backs off to -20 in 0.12 s, then flies to 100
  // in 0.6 s. The shrink is joined to the flight, not to the pull-back, and at 0.5 s ends 0.1 s
  // before the landing.
  sequence.Append(tween::MoveLocal(coin, start - (end - start) * 0.2f, moveTime * 0.2f))
      .Append(tween::MoveLocal(coin, end, moveTime).SetEase(Ease::InCirc))
      .Join(tween::Scale(coin, Vector3(0.25f), scaleTime).SetEase(Ease::Linear));
  // The controller is found again by id because it may be destroyed during the flight; then the
  // landing pays nothing.
  sequence.SetEase(Ease::Linear).SetTarget(*this).OnComplete([self, object] {
    auto* controller = static_cast<CoinController*>(Object::Find(self));
    if (!controller) return;
    --controller->_inFlight;
    Haptics::Current().LightImpact();
    GameAudio::Play(GameAudio::Coin, GameAudio::kCoinInterval);
    if (ObjectPool* pool = controller->coinPool.Get()) pool->SendToPool(static_cast<GameObject*>(Object::Find(object)), true);
    controller->IncreaseCoin(1);
  });
}

void CoinController::IncreaseCoin(int count) {
  // Widened before multiplying, since 50000 x 50000 = 2.5 billion would not fit an int. Count is
  // in coin images: 50 of them with defaultCoin 2 add 100.
  _coin = SaturatingAdd(_coin, static_cast<std::int64_t>(count) * defaultCoin);
  PlayerPrefKeys::SetCoin(_coin);
  // 0.2 of the 0.3 s bump is 0.06 s, so with a coin landing in each frame at 60 frames per second
  // about every fourth restarts it. Restarting on each one would hold the counter near its
  // starting scale.
  if (Animator* animator = coinAnimator.Get())
    if (animator->GetCurrentAnimatorStateInfo(0).normalizedTime > kBumpRestartTime) animator->Play(Scale, 0, 0.0f);
  ShowCoin();
}

QUORVEL_TYPE(CoinController, "CoinController") {
  QUORVEL_REQUIRED_FIELDS(type, coinPool);
  QUORVEL_FIELDS(type, coinPanel);
  QUORVEL_REQUIRED_FIELDS(type, targetPoint);
  QUORVEL_FIELDS(type, coinText, coinAnimator, defaultCoin, moveTime, scaleTime);
  type.Method("CreateCoin", &CoinController::CreateCoin);
  type.UnitOf("moveTime", "s").UnitOf("scaleTime", "s");
  type.UnitOf("defaultCoin", "count");
}
