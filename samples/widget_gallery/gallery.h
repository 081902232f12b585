#pragma once
// Gallery: the widget gallery's frame. It builds every page of
// GalleryPages() under the canvas, shows one at a time with its title and
// number in the header, and pages with the Left/Right arrow keys,
// PageUp/PageDown, or the two arrow buttons at the bottom (mouse or touch).
// Paging wraps around. Pages are built once; a hidden page is inactive, so
// its widgets and timers stand still until it is shown again.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/ui/text.h"

namespace gallery {

class Gallery : public engine::Component {
 public:
  // Builds the frame and the pages under `canvas` and shows page `first`
  // (0-based, clamped).
  void Build(engine::Transform& canvas, int first);

  void ShowPage(int index);
  int pageIndex() const { return _page; }
  int pageCount() const { return static_cast<int>(_pages.size()); }

  void Update() override;

 private:
  std::vector<engine::Ref<engine::GameObject>> _pages;
  engine::Ref<engine::Text> _title;
  engine::Ref<engine::Text> _number;
  int _page = 0;
};

}  // namespace gallery
