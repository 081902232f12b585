#pragma once
// The World's hook table and per-type dispatch lists. Only world.cpp uses
// them.

#include <functional>
#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/component_type.h"
#include "platform/core/frame_order.h"
#include "platform/core/walk_list.h"
#include "platform/core/world.h"

namespace engine {

struct World::Slots {
  struct Hook {
    int id;
    int order;
    const char* name;  // the slot's name; "" for hooks added by order
    std::function<void()> fn;
  };
  // The started components of one type that have one kind of hook, in the
  // order they started.
  struct DispatchList {
    const ComponentType* type;
    WalkList<Component> items;
  };

  DispatchList& ListFor(HookKind kind, const ComponentType& type);
  // Adds a hook after those of lower or equal order; returns its id.
  int Insert(FramePhase phase, int order, const char* name, std::function<void()> fn);

  std::vector<Hook> hooks[static_cast<int>(FramePhase::Count)];
  int nextHookId = 0;
  // Per hook kind, one list per component type, in execution order.
  std::vector<std::unique_ptr<DispatchList>> lists[kHookKinds];
};

}  // namespace engine
