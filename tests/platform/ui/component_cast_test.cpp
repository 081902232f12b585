#include <gtest/gtest.h>

#include "platform/core/component_type.h"
#include "platform/core/game_object.h"
#include "platform/ui/component_cast.h"
#include "platform/ui/event_handlers.h"
#include "tests/support/test_world.h"

namespace {

using engine::ComponentType;
using engine::ui_detail::As;
using engine::ui_detail::g_castTable;

// Component types first made inside the test, after the caches were sized.
class LateClickHandler : public engine::Component, public engine::IPointerClickHandler {
 public:
  void OnPointerClick(engine::PointerEventData&) override {}
};
class LatePlain : public engine::Component {};

// An interface no component has, asked for nowhere else.
class NeverImplemented {
 public:
  virtual ~NeverImplemented() = default;
};

std::size_t TypesMade() { return static_cast<std::size_t>(ComponentType::count()); }

TEST(ComponentCastTest, CachesHoldEveryTypeAndAnswerTypesMadeLater) {
  testing_support::TestWorld tw;
  engine::GameObject& go = tw.Create("Object");
  engine::ui_detail::ReserveSlotTables();
  // A cast used for the first time reads a table that already holds every
  // type made so far, and leaves it as it is.
  ASSERT_EQ(g_castTable<NeverImplemented>.size(), TypesMade());
  EXPECT_EQ(As<NeverImplemented>(&go.transform()), nullptr);
  EXPECT_EQ(g_castTable<NeverImplemented>.size(), TypesMade());

  auto& handler = go.AddComponent<LateClickHandler>();
  auto& plain = go.AddComponent<LatePlain>();
  for (int pass = 0; pass < 2; ++pass) {  // the first pass fills the cache, the second reads it
    SCOPED_TRACE(pass);
    EXPECT_EQ(As<engine::IPointerClickHandler>(&handler), &handler);
    EXPECT_EQ(As<engine::IPointerClickHandler>(&plain), nullptr);
    EXPECT_EQ(As<LateClickHandler>(&handler), &handler);
    EXPECT_EQ(As<LateClickHandler>(&plain), nullptr);
    EXPECT_EQ(As<const LatePlain>(static_cast<const engine::Component*>(&plain)), &plain);
    EXPECT_EQ(As<NeverImplemented>(&handler), nullptr);
  }
  // The first table that met the new types made room for them in every table.
  EXPECT_EQ(g_castTable<engine::IDropHandler>.size(), TypesMade());
}

}  // namespace
