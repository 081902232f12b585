// The bar image: its private material copy, the change test that keeps a
// still bar free of writes, and the stencil sync under masks.

#include <gtest/gtest.h>

#include "libs/ui_widgets/gradient_color_image.h"
#include "platform/render/material.h"
#include "platform/ui/canvas.h"
#include "platform/ui/mask.h"
#include "platform/ui/stencil_material.h"
#include "platform/ui/ui_shaders.h"
#include "tests/libs/ui_widgets/ui_widgets_fixture.h"

using Quorvel::UI::Widgets::GradientColorImage;

namespace {

// Checks how a gradient bar keeps its shader inputs in step with its fields. Fields are set
// directly, UpdateGradientMaterial carries them to a material copy owned by the bar, and a world
// step lets the canvas draw and clear the dirty flags. The tests read the copy back, compare write
// counters before and after, move the bar under a mask and out again, and inspect the mesh. The
// bar, the world and the bar width come from the shared fixture.
class GradientColorImageTest : public ui_widgets_test::BarFixture {};

TEST_F(GradientColorImageTest, DrawsThroughAPrivateCopyOfItsMaterial) {
  engine::GameObject& other = engine::GameObject::Create("Other", &bar->transform());
  GradientColorImage& second = other.AddComponent<GradientColorImage>();
  const auto& copy = bar->RenderMaterial();
  ASSERT_TRUE(copy);
  EXPECT_NE(copy, bar->material());
  // Two bars must not share a copy, or the colours and position of one would show on the other.
  EXPECT_NE(copy, second.RenderMaterial());
  EXPECT_EQ(copy->shader()->name(), GradientColorImage::kShaderName);
  EXPECT_EQ(bar->materialForRendering(), copy);
  world.Step();  // the canvas draws it with the copy too
  EXPECT_EQ(bar->RenderMaterial(), copy);

  // A material set in the scene is copied as well; the shared one is never written.
  auto custom = engine::Material::Create(GradientColorImage::kShaderName);
  bar->SetMaterial(custom);
  // Differs from the 0.5 that a new material of this shader holds, so a write that reached the
  // shared material would show in the last check.
  bar->foreColorPosition = 0.2f;
  bar->UpdateGradientMaterial();
  EXPECT_NE(bar->RenderMaterial(), custom);
  EXPECT_FLOAT_EQ(bar->RenderMaterial()->GetVector("_ForeColorProperties").x, 0.2f);
  EXPECT_FLOAT_EQ(custom->GetVector("_ForeColorProperties").x, 0.5f);
}

TEST_F(GradientColorImageTest, WritesOnlyWhenAValueReallyChanged) {
  bar->backColor = {1, 0, 0, 1};
  bar->UpdateGradientMaterial();
  const auto& copy = bar->RenderMaterial();
  EXPECT_EQ(copy->GetColor("_BackColor"), (engine::Color{1, 0, 0, 1}));
  // Lets the canvas use up the dirty flags of the first update, so that the check for a clean mesh
  // below speaks for the still bar alone.
  world.Step();
  const std::uint64_t writes = bar->materialWriteCount();
  // Two separate counters are watched: the bar's own count of writes and the version of the
  // material. Neither may move while the values stay equal.
  const std::uint64_t version = copy->version();

  bar->UpdateGradientMaterial();
  bar->backColor.r -= 1e-6f;  // below the equality threshold
  bar->UpdateGradientMaterial();
  world.Step(3);
  EXPECT_EQ(bar->materialWriteCount(), writes);
  EXPECT_EQ(copy->version(), version);
  EXPECT_FALSE(bar->isVerticesDirty());

  struct Change {
    const char* what;
    void (*apply)(GradientColorImage&);
  } changes[] = {
      {"back colour", [](GradientColorImage& b) { b.backColor.g = 0.5f; }},
      {"fore colour", [](GradientColorImage& b) { b.foreColor.b = 0.9f; }},
      {"position", [](GradientColorImage& b) { b.foreColorPosition = 0.7f; }},
      {"width", [](GradientColorImage& b) { b.foreColorWidth = 0.1f; }},
      {"solidify", [](GradientColorImage& b) { b.foreColorSolidifyFactor = 0.4f; }},
  };
  // The changes build on one another, as nothing is set back. That is why the vector after the
  // loop holds position 0.7, width 0.1 and solidify factor 0.4 together.
  for (const Change& change : changes) {
    const std::uint64_t before = bar->materialWriteCount();
    change.apply(*bar);
    bar->UpdateGradientMaterial();
    EXPECT_GT(bar->materialWriteCount(), before) << change.what;
    EXPECT_TRUE(bar->isVerticesDirty() && bar->isMaterialDirty()) << change.what;
    // Clears the dirty flags, so those seen in the next round come from its own change.
    world.Step();
  }
  EXPECT_EQ(copy->GetVector("_ForeColorProperties"), engine::Vector4(0.7f, 0.1f, 0.4f, 0));
}

TEST_F(GradientColorImageTest, FollowsTheStencilOfTheMasksAbove) {
  engine::Transform& canvas = *bar->transform().parent();
  engine::GameObject& maskObject = engine::GameObject::Create("Mask", &canvas);
  maskObject.AddComponent<engine::UIImage>().rectTransform()->SetSizeDelta({300, 100});
  maskObject.AddComponent<engine::Mask>();
  bar->transform().SetParent(&maskObject.transform(), false);
  // The stencil inputs are read after a step, once the canvas has handled the new parent.
  world.Step();
  const auto& copy = bar->RenderMaterial();
  EXPECT_EQ(bar->stencilDepth(), 1);
  EXPECT_FLOAT_EQ(copy->GetFloat("_Stencil"), 1.0f);
  // With reference 1, read mask 1 and the Equal test, the bar is drawn where the lowest stencil
  // bit is set. Write mask 0 keeps it from altering the stencil itself.
  EXPECT_FLOAT_EQ(copy->GetFloat("_StencilComp"), static_cast<float>(engine::CompareFunction::Equal));
  EXPECT_FLOAT_EQ(copy->GetFloat("_StencilReadMask"), 1.0f);
  EXPECT_FLOAT_EQ(copy->GetFloat("_StencilWriteMask"), 0.0f);
  EXPECT_EQ(bar->materialForRendering(), copy);  // the mask's own copy is not drawn

  // Out of the mask again: the stencil inputs go back to the unmasked ones.
  bar->transform().SetParent(&canvas, false);
  world.Step();
  EXPECT_EQ(bar->stencilDepth(), 0);
  EXPECT_FLOAT_EQ(copy->GetFloat("_Stencil"), 0.0f);
  EXPECT_FLOAT_EQ(copy->GetFloat("_StencilComp"), static_cast<float>(engine::CompareFunction::Always));
}

TEST_F(GradientColorImageTest, VerticesCarryTheirPlaceAcrossTheBar) {
  world.Step();
  const auto& vertices = bar->mesh().vertices();
  // An empty mesh would let the loop below pass without checking anything.
  ASSERT_FALSE(vertices.empty());
  for (const engine::UIVertex& v : vertices) {
    // The bar is centred on x = 0, so its left edge at -kBarWidth / 2 gives 0, its middle 0.5 and
    // its right edge 1.
    const float expected = (v.position.x + kBarWidth * 0.5f) / kBarWidth;
    EXPECT_NEAR(v.uv1.x, expected, 1e-5f);
  }
}

}  // namespace
