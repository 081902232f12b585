#pragma once
// The gallery's pages, in order. To add a page: write its build function
// in a new page_*.cpp (see gallery_kit.h for the helpers), declare it here
// and add one line to GalleryPages() in gallery_pages.cpp. CTest then
// screenshots it too (samples/widget_gallery/CMakeLists.txt counts the
// pages from that list).

#include <vector>

#include "samples/widget_gallery/gallery_kit.h"

namespace gallery {

struct GalleryPage {
  const char* title;                // shown in the header
  void (*build)(GalleryKit& kit);   // builds the page under kit.root
};

void BuildCountdownPage(GalleryKit& kit);
void BuildProgressPage(GalleryKit& kit);
void BuildTutorialPage(GalleryKit& kit);
void BuildTimingPage(GalleryKit& kit);
void BuildButtonPage(GalleryKit& kit);
void BuildEffectsPage(GalleryKit& kit);
void BuildBarsPage(GalleryKit& kit);
void BuildHudPage(GalleryKit& kit);

const std::vector<GalleryPage>& GalleryPages();

}  // namespace gallery
