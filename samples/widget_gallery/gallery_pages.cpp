#include "samples/widget_gallery/gallery_pages.h"

namespace gallery {

const std::vector<GalleryPage>& GalleryPages() {
  // GALLERY_PAGES_BEGIN (one line per page; CMake counts these lines)
  static const std::vector<GalleryPage> pages = {
      {"Countdowns", BuildCountdownPage},
      {"Stages and stars", BuildProgressPage},
      {"Tutorial hands", BuildTutorialPage},
      {"Timing and effects", BuildTimingPage},
      {"Buttons and toggles", BuildButtonPage},
      {"UI effects", BuildEffectsPage},
      {"Progress bars", BuildBarsPage},
      {"Joystick and currency", BuildHudPage},
  };
  // GALLERY_PAGES_END
  return pages;
}

}  // namespace gallery
