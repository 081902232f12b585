#pragma once
// Small rigs and clips shared by the animation tests.

#include <memory>
#include <string>

#include "platform/anim/animation_clip.h"
#include "platform/core/game_object.h"

namespace anim_test {

// A clip moving `path` along x from `from` to `to` over `seconds`.
inline std::shared_ptr<engine::AnimationClip> MoveX(std::string name, float from, float to, float seconds = 1,
                                                    bool loop = false, std::string path = "Bone") {
  auto clip = std::make_shared<engine::AnimationClip>(std::move(name));
  clip->SetCurve(path, engine::ClipProperty::PositionX, engine::AnimationCurve::Linear(0, from, seconds, to));
  clip->wrapMode = loop ? engine::AnimationWrapMode::Loop : engine::AnimationWrapMode::Once;
  return clip;
}

// A clip holding `path` at x = `x` for `seconds`.
inline std::shared_ptr<engine::AnimationClip> HoldX(std::string name, float x, float seconds = 1, bool loop = false,
                                                    std::string path = "Bone") {
  return MoveX(std::move(name), x, x, seconds, loop, std::move(path));
}

// A root with one child "Bone".
inline engine::GameObject& MakeRig(const char* name = "Rig") {
  engine::GameObject& root = engine::GameObject::Create(name);
  engine::GameObject::Create("Bone", &root.transform());
  return root;
}

inline engine::Transform& Bone(engine::GameObject& rig) { return *rig.transform().Find("Bone"); }

}  // namespace anim_test
