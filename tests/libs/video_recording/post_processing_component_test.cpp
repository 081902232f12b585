#include <gtest/gtest.h>

#include "libs/video_recording/post_processing_component.h"

namespace {

using Quorvel::Creative::VideoRecording::PostProcessingComponent;

TEST(PostProcessingComponent, ReservesTheFirstUnnamedLayerFromEight) {
  engine::PhysicsLayers::Names names = engine::PhysicsLayers::Defaults();
  for (int i = 8; i < 32; ++i) names[i].clear();
  EXPECT_EQ(PostProcessingComponent::FindEmptyLayerIndex(names), 8);
  names[8] = "Stairs";
  names[9] = "Reward";
  EXPECT_EQ(PostProcessingComponent::FindEmptyLayerIndex(names), 10);
  names[3] = "";  // a free built-in slot below 8 is never used
  EXPECT_EQ(PostProcessingComponent::FindEmptyLayerIndex(names), 10);
  for (int i = 8; i < 32; ++i) names[i] = "L" + std::to_string(i);
  EXPECT_EQ(PostProcessingComponent::FindEmptyLayerIndex(names), -1);
  names[31].clear();
  EXPECT_EQ(PostProcessingComponent::FindEmptyLayerIndex(names), 31);
}

}  // namespace
