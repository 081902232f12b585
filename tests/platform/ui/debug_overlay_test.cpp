/*
 * Checks that the error box is made on first use, joins title and lines with line breaks, cuts
 * long lists and hides when cleared. The text changes at once, while the objects in the scene are
 * looked at after a step.
 */
#include "platform/ui/debug_overlay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/ui/text.h"
#include "tests/support/test_world.h"

using namespace engine;

namespace {

TEST(DebugOverlayError, ShowsTheMessageUntilClearedAndCutsLongOnes) {
  testing_support::TestWorld tw;
  DebugOverlay& overlay = tw.world().GetService<DebugOverlay>();
  tw.Step();
  EXPECT_EQ(GameObject::Find("DebugOverlayError"), nullptr);  // made on the first error

  overlay.ShowError("levels/a.json was not reloaded", {"levels/a.json: object 'Level', field 'x': bad"});
  const std::string expected = "levels/a.json was not reloaded\nlevels/a.json: object 'Level', field 'x': bad";
  EXPECT_EQ(overlay.errorText(), expected);
  tw.Step();
  GameObject* box = GameObject::Find("DebugOverlayError");
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->activeInHierarchy());  // shown with the debug panel closed
  Text* text = box->GetComponentInChildren<Text>();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text(), expected);

  // Three lines over the limit; the title does not count towards it, so the tail reads "3 more".
  std::vector<std::string> many(DebugOverlay::kShownErrorLines + 3, "line");
  overlay.ShowError("title", many);
  std::string cut = "title";
  for (int i = 0; i < DebugOverlay::kShownErrorLines; ++i) cut += "\nline";
  EXPECT_EQ(overlay.errorText(), cut + "\n... 3 more");

  overlay.ClearError();
  EXPECT_EQ(overlay.errorText(), "");
  tw.Step();
  // The box is switched off, not destroyed, so the pointer found earlier can still be used.
  EXPECT_FALSE(box->activeSelf());
}

}  // namespace
