/*
 * Builds all the pages up front and from then on only switches which one is active. Build fills
 * the page list and the header labels, so it has to run before paging has an effect. Buttons, keys
 * and the end of Build all go through ShowPage, which keeps index, title and number in step.
 */
#include "samples/widget_gallery/gallery.h"

#include <algorithm>
#include <string>

#include "platform/core/game_object.h"
#include "platform/input/input.h"
#include "platform/ui/button.h"
#include "samples/widget_gallery/gallery_kit.h"
#include "samples/widget_gallery/gallery_pages.h"

using namespace engine;

namespace gallery {

void Gallery::Build(Transform& canvas, int first) {
  GalleryKit frame(canvas);
  frame.Label(canvas, "Widget gallery", 64, {1, 1, 1, 1}, {1000, 90}, {0, 880}, true);
  _title = &frame.Label(canvas, "", 44, {1, 1, 1, 0.95f}, {800, 60}, {0, 800}, true);

  for (const GalleryPage& page : GalleryPages()) {
    GameObject& root = GameObject::Create(page.title, &canvas);
    root.AddComponent<RectTransform>().SetSizeDelta({1080, 1920});
    GalleryKit kit(root.transform());
    page.build(kit);
    root.SetActive(false);
    _pages.emplace_back(&root);
  }

  // Footer: the arrows, the page number and how to page.
  auto arrow = [&](const char* name, float x, float turn, int step) {
    UIImage& image = frame.Image(canvas, name, GalleryKit::Sprite("play"), {150, 150}, {x, -860}, {1, 1, 1, 1});
    // The kit's Image() turns pointer hits off, so they are turned on again here for the button to
    // be clickable.
    image.raycastTarget = true;
    image.transform().SetLocalEulerAngles({0, 0, turn});
    auto& button = image.gameObject().AddComponent<Button>();
    // The step is copied into the handler, while _page is read at the click, so the move starts
    // from the page shown then.
    button.onClick.Subscribe(*this, [this, step] { ShowPage(_page + step); });
  };
  arrow("Previous", -440, 180, -1);
  arrow("Next", 440, 0, 1);
  _number = &frame.Label(canvas, "", 40, {1, 1, 1, 1}, {400, 56}, {0, -840}, true);
  frame.Label(canvas, "Left/Right, PageUp/PageDown or the arrows", 24, {1, 1, 1, 0.85f}, {640, 36}, {0, -895});
  ShowPage(first);
}

void Gallery::ShowPage(int index) {
  const int n = pageCount();
  if (n == 0) return;
  // In C++ the remainder of a negative number is negative, hence the added n. With 8 pages, -1
  // gives -1 + 8 = 7, the last page, and 8 gives 0.
  _page = ((index % n) + n) % n;
  for (int i = 0; i < n; ++i)
    if (GameObject* page = _pages[i].Get()) page->SetActive(i == _page);
  if (Text* title = _title.Get()) title->SetText(GalleryPages()[_page].title);
  if (Text* number = _number.Get()) number->SetText(std::to_string(_page + 1) + " / " + std::to_string(n));
}

void Gallery::Update() {
  if (Input::GetKeyDown(KeyCode::RightArrow) || Input::GetKeyDown(KeyCode::PageDown)) ShowPage(_page + 1);
  if (Input::GetKeyDown(KeyCode::LeftArrow) || Input::GetKeyDown(KeyCode::PageUp)) ShowPage(_page - 1);
}

}  // namespace gallery
