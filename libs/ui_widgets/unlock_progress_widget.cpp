/*
 * Shows an unlock fill by writing it into a material owned by the widget. FillImageMaterial
 * creates that material on demand, and the other methods reach it through this call. The current
 * fill is read back from the material, so there is no second copy of it to keep in step. SetFill
 * either shows a value at once or leaves a target and a direction for LateUpdate to approach.
 */
#include "libs/ui_widgets/unlock_progress_widget.h"

#include <algorithm>

#include "libs/ui_widgets/generic_progress_bar.h"
#include "libs/ui_widgets/ui_outline.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/reflect/type_builder.h"

using namespace engine;

namespace Quorvel::UI::Widgets {
namespace {
// Both names must match the uniforms and properties declared by the shader.
constexpr const char* kProgress = "_Progress";
constexpr const char* kSpriteRect = "_SpriteRect";
}  // namespace

void UnlockProgressWidget::Awake() {
  if (!gameObject().GetComponent<UIImage>()) gameObject().AddComponent<UIImage>();
  if (!gameObject().GetComponent<UIOutline>()) gameObject().AddComponent<UIOutline>();
  // Taking the material's own fill as the target keeps LateUpdate from starting a run by itself.
  _timedFillTargetAmount = FillAmount();
  Show(_timedFillTargetAmount);
}

const std::shared_ptr<Material>& UnlockProgressWidget::FillImageMaterial() {
  // An empty result is not final: while fillImage is unset, each call tries again.
  if (_fillImageMaterial) return _fillImageMaterial;
  UIImage* image = fillImage.Get();
  if (!image) return _fillImageMaterial;
  std::shared_ptr<Material> source = image->material();
  if (!source || source == image->defaultMaterial()) {
    RegisterUnlockProgressShader();
    _fillImageMaterial = Material::Create(kShaderName);
    if (_fillImageMaterial) _fillImageMaterial->name = "Unlock Progress Material (Instance)";
  } else {
    // Copying keeps the fill of this widget out of other images that share the source material.
    _fillImageMaterial = std::make_shared<Material>(*source);
    _fillImageMaterial->name = source->name + " (Instance)";
  }
  if (!_fillImageMaterial) return _fillImageMaterial;
  image->SetMaterial(_fillImageMaterial);
  // Has to follow the assignment of _fillImageMaterial, since SetSpriteRect returns early without
  // it.
  SetSpriteRect(image->sprite());
  return _fillImageMaterial;
}

float UnlockProgressWidget::FillAmount() {
  const std::shared_ptr<Material>& m = FillImageMaterial();
  return m ? m->GetFloat(kProgress) : 0.0f;
}

void UnlockProgressWidget::SetSpriteRect(const Sprite* sprite) {
  if (!_fillImageMaterial) return;
  _fillImageMaterial->SetVector(kSpriteRect, sprite ? sprite->outerUV() : Vector4(0, 0, 1, 1));
}

void UnlockProgressWidget::SetSprite(Sprite* sprite) {
  if (UIImage* image = fillImage.Get()) image->SetSprite(sprite);
  // The call may have just made the material with the right rectangle, but an existing one still
  // holds the previous sprite's, so it is written in either case.
  if (FillImageMaterial()) SetSpriteRect(sprite);
}

void UnlockProgressWidget::Show(float amount) {
  if (const std::shared_ptr<Material>& m = FillImageMaterial()) {
    m->SetFloat(kProgress, amount);
    if (UIImage* image = fillImage.Get()) image->SetMaterialDirty();
  }
  if (Text* text = progressText.Get()) text->SetText(ProgressPercentText(amount));
}

void UnlockProgressWidget::SetFill(float fillAmount, bool instant) {
  const float current = FillAmount();
  if (FillApproximately(fillAmount, current)) return;
  fillAmount = std::clamp(fillAmount, 0.0f, 1.0f);
  // Set for instant fills too, otherwise LateUpdate would pull the fill back to an older target.
  _timedFillTargetAmount = fillAmount;
  if (!useTimedFill || instant) {
    Show(fillAmount);
    return;
  }
  _timedFillDirectionSign = fillAmount >= current ? 1 : -1;
}

void UnlockProgressWidget::LateUpdate() {
  if (!useTimedFill) return;
  const float current = FillAmount();
  if (FillApproximately(current, _timedFillTargetAmount)) return;
  float next = current + timedFillSpeed * Time::deltaTime() * static_cast<float>(_timedFillDirectionSign);
  // Limits the step to the target: from 0.75 towards 0.8, a step of 0.1 gives 0.85 and is cut to
  // 0.8. Since min and max return the target itself, the exact comparison below holds on arrival.
  next = _timedFillDirectionSign > 0 ? std::min(next, _timedFillTargetAmount) : std::max(next, _timedFillTargetAmount);
  Show(next);
  if (next == _timedFillTargetAmount) OnTimedFillFinished.Invoke();
}

QUORVEL_TYPE(UnlockProgressWidget, "Quorvel.UI.Widgets.UnlockProgressWidget") {
  QUORVEL_FIELDS(type, fillImage, progressText, useTimedFill, timedFillSpeed);
  type.UnitOf("timedFillSpeed", "1/s");
}

}  // namespace Quorvel::UI::Widgets
