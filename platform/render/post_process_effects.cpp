/*
 * Holds the one list of registered effects and finds entries by settings type or menu item, giving
 * nullptr when none matches. Add ignores a settings type that is already listed, so a type has at
 * most one entry.
 */
#include <algorithm>

#include "platform/render/post_process_effect_renderer.h"

namespace engine {
namespace {

std::vector<PostProcessEffectInfo>& Effects() {
  static std::vector<PostProcessEffectInfo> effects;
  return effects;
}

}  // namespace

const std::vector<PostProcessEffectInfo>& PostProcessEffects::All() { return Effects(); }

const PostProcessEffectInfo* PostProcessEffects::Find(std::type_index settingsType) {
  for (const PostProcessEffectInfo& e : Effects())
    if (e.settingsType == settingsType) return &e;
  return nullptr;
}

const PostProcessEffectInfo* PostProcessEffects::FindByMenuItem(std::string_view menuItem) {
  for (const PostProcessEffectInfo& e : Effects())
    if (e.menuItem == menuItem) return &e;
  return nullptr;
}

void PostProcessEffects::Add(PostProcessEffectInfo info) {
  auto& effects = Effects();
  if (Find(info.settingsType)) return;
  // This counts registrations and is not the list position: a built-in effect added after two
  // custom ones gets order 2 but goes in at index 0.
  info.order = static_cast<int>(effects.size());
  // Built-in effects stay ahead of custom ones, each group in its order.
  auto at = info.builtin ? std::find_if(effects.begin(), effects.end(), [](const auto& e) { return !e.builtin; })
                         : effects.end();
  effects.insert(at, std::move(info));
}

}  // namespace engine
