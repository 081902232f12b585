#pragma once
// UIPanel: base of every screen and nested panel. A panel is shown and
// hidden through the canvas group on its own object (visibility,
// interactivity and hit-testing switch together); the object itself stays
// active, so routines and tweens a panel started keep running while hidden.
// ShowPanel and HidePanel do not check IsShown: showing a shown panel runs
// its show effects again.

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/ref.h"

namespace engine {
class CanvasGroup;
}
class GameManager;

class UIPanel : public engine::Component {
 public:
  // The group on the panel's own object, looked up again when the cached
  // one is gone.
  engine::CanvasGroup* CanvasGroup();
  bool IsShown() const { return _isShown; }

  engine::Event<> OnPanelShown;
  engine::Event<> OnPanelHidden;

  // Stores the game manager, then OnInitialize().
  void Initialize(GameManager* gameManager);
  void ShowPanel();
  void HidePanel();

 protected:
  GameManager* gameManager() const;
  // Overrides call the base first.
  virtual void OnInitialize() {}
  virtual void OnHidePanel();
  virtual void OnShowPanel();

 private:
  engine::Ref<engine::CanvasGroup> _canvasGroup;
  engine::Ref<GameManager> _gameManager;
  bool _isShown = false;
};
