#pragma once
// A canvas with a gradient bar and a pin, and taps injected through the
// input system, for the timing-mechanic tests.

#include <gtest/gtest.h>

#include "libs/ui_widgets/gradient_color_image.h"
#include "platform/core/game_object.h"
#include "platform/input/input_system.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_image.h"
#include "tests/support/test_world.h"

namespace ui_widgets_test {

class BarFixture : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60.0f;
  static constexpr float kBarWidth = 600.0f;

  BarFixture() {
    engine::GameObject& canvasObject = world.Create("Canvas");
    canvasObject.AddComponent<engine::Canvas>();
    engine::GameObject& barObject = engine::GameObject::Create("Bar", &canvasObject.transform());
    bar = &barObject.AddComponent<Quorvel::UI::Widgets::GradientColorImage>();
    bar->rectTransform()->SetSizeDelta({kBarWidth, 40});
    engine::GameObject& pinObject = engine::GameObject::Create("Pin", &barObject.transform());
    pin = &pinObject.AddComponent<engine::UIImage>();
    pin->rectTransform()->SetSizeDelta({10, 60});
    pin->rectTransform()->SetAnchoredPosition({0, 7});
  }

  // A tap (pointer down now, up a frame later); the down is seen in the
  // next frame's Update.
  void Tap() {
    auto& input = world.world().GetService<engine::InputSystem>();
    input.QueuePointerDown(1, {100, 100});
    input.QueuePointerUp(1, {100, 100});
  }

  testing_support::TestWorld world{kFrame};
  Quorvel::UI::Widgets::GradientColorImage* bar = nullptr;
  engine::UIImage* pin = nullptr;
};

}  // namespace ui_widgets_test
