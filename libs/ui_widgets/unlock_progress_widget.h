#pragma once
// UnlockProgressWidget: fills a picture (the silhouette of an item being
// unlocked) from the bottom up through a material value instead of an
// image fill. Its object carries a UIImage and a UIOutline (added when it
// wakes, if missing).
//
// The fill image draws with a private copy of its material made on first
// use; when the image has only the default UI material the copy is made
// from the shader "Quorvel/UI/UnlockProgress" (this library's: the sprite
// region "_SpriteRect" filled in full colour up to "_Progress" of its
// height, a dark silhouette above). Inputs of the copy:
//   "_Progress"    the fill, 0..1 (FillAmount)
//   "_SpriteRect"  the sprite's rectangle in its texture as fractions:
//                  (x min, y min, x max, y max)
// Showing a fill, SetFill and the timed fill work as for
// GenericProgressBar (without colouring). SetSprite(s) shows s and updates
// "_SpriteRect".

#include <memory>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/ref.h"
#include "platform/render/material.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"

namespace Quorvel::UI::Widgets {

class UnlockProgressWidget : public engine::Component {
 public:
  static constexpr const char* kShaderName = "Quorvel/UI/UnlockProgress";

  engine::Ref<engine::UIImage> fillImage;  // the picture
  engine::Ref<engine::Text> progressText;  // optional percentage
  bool useTimedFill = false;               // default false
  float timedFillSpeed = 1.0f;             // fill per second, default 1

  engine::Event<> OnTimedFillFinished;

  float FillAmount();
  const std::shared_ptr<engine::Material>& FillImageMaterial();
  void SetFill(float fillAmount, bool instant);
  void SetSprite(engine::Sprite* sprite);

  void Awake() override;
  void LateUpdate() override;

 private:
  void Show(float amount);
  void SetSpriteRect(const engine::Sprite* sprite);

  float _timedFillTargetAmount = 0;
  int _timedFillDirectionSign = 1;
  std::shared_ptr<engine::Material> _fillImageMaterial;
};

// Registers "Quorvel/UI/UnlockProgress" (once; the widget does it on first need).
void RegisterUnlockProgressShader();

}  // namespace Quorvel::UI::Widgets
