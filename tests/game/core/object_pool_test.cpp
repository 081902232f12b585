// The coin pool: filled at creation, last returned first out, never
// destroying, growing on demand.

#include <gtest/gtest.h>

#include "game/core/object_pool.h"
#include "platform/core/game_object.h"
#include "tests/support/test_world.h"

namespace {

using engine::GameObject;
using engine::Vector3;

// Each test builds its pool through MakePool from a detached template at scale 2 and one parent
// object. The copies are then judged from outside, by the parent's children, the idle count and
// their active flags.
class ObjectPoolTest : public ::testing::Test {
 protected:
  ObjectPoolTest() {
    templateObject = engine::GameObject::CreateDetached("Coin");
    templateObject->transform().SetLocalScale(Vector3(2.0f));
    parent = &world.Create("Coins");
  }

  // The pool wakes when its object does: build it inactive, then wake it.
  ObjectPool& MakePool(int size) {
    GameObject& o = world.Create("Pool");
    o.SetActive(false);
    ObjectPool& pool = o.AddComponent<ObjectPool>();
    pool.poolSize = size;
    pool.poolObject = engine::Ref<GameObject>(*templateObject);
    pool.poolParent = engine::Ref<engine::Transform>(parent->transform());
    o.SetActive(true);
    return pool;
  }

  // Declared first, so the world exists before the constructor creates objects in it and outlives
  // the template, which is released before it.
  testing_support::TestWorld world;
  std::unique_ptr<GameObject> templateObject;
  GameObject* parent = nullptr;
};

TEST_F(ObjectPoolTest, FillsItselfWithInactiveCopiesUnderItsParent) {
  ObjectPool& pool = MakePool(3);
  EXPECT_EQ(pool.IdleCount(), 3);
  ASSERT_EQ(parent->children().size(), 3u);
  for (const auto& child : parent->children()) EXPECT_FALSE(child->activeSelf());
}

TEST_F(ObjectPoolTest, HandsBackTheLastReturnedCopyActiveAtTheTemplatesScale) {
  ObjectPool& pool = MakePool(2);
  GameObject* a = pool.GetObjectFromPool();
  GameObject* b = pool.GetObjectFromPool();
  ASSERT_TRUE(a && b);
  EXPECT_NE(a, b);
  // Neither scale matches the template's 2, so finding 2 again later proves that the pool restored
  // it.
  a->transform().SetLocalScale(Vector3(0.25f));
  b->transform().SetLocalScale(Vector3(0.5f));
  GameObject& elsewhere = world.Create("Elsewhere");
  b->transform().SetParent(&elsewhere.transform());
  b->transform().SetPosition({5, 6, 7});

  // The order matters: b goes back last, so b must come out first and a second.
  pool.SendToPool(a, true);
  pool.SendToPool(b, true);
  EXPECT_FALSE(a->activeSelf());
  EXPECT_FALSE(b->activeSelf());
  EXPECT_EQ(b->transform().parent(), &parent->transform());
  EXPECT_EQ(b->transform().position(), Vector3(5, 6, 7));  // re-parented keeping its pose

  EXPECT_EQ(pool.GetObjectFromPool(), b);
  EXPECT_TRUE(b->activeSelf());
  EXPECT_EQ(b->transform().localScale(), Vector3(2.0f));
  EXPECT_EQ(pool.GetObjectFromPool(), a);
  EXPECT_TRUE(a->activeSelf());
  EXPECT_EQ(a->transform().localScale(), Vector3(2.0f));
}

TEST_F(ObjectPoolTest, AnEmptyPoolMakesCopiesAsInstantiatedAndNeverDestroys) {
  // With size 0 nothing is made in advance, so each request below has to copy the template as it
  // is at that moment: inactive now, active after the switch further down.
  templateObject->SetActive(false);
  ObjectPool& pool = MakePool(0);
  EXPECT_TRUE(parent->children().empty());
  GameObject* first = pool.GetObjectFromPool();
  ASSERT_NE(first, nullptr);
  EXPECT_FALSE(first->activeSelf());  // the template's state, not activated
  EXPECT_EQ(first->transform().parent(), &parent->transform());

  templateObject->SetActive(true);
  GameObject* second = pool.GetObjectFromPool();
  EXPECT_TRUE(second->activeSelf());
  pool.SendToPool(first, true);
  pool.SendToPool(second, true);
  // A frame passes before counting, so a copy destroyed with a delay would be missing from the two
  // children.
  world.Step();
  EXPECT_EQ(parent->children().size(), 2u);
  EXPECT_EQ(pool.IdleCount(), 2);
}

TEST_F(ObjectPoolTest, ARepeatedReturnIsRefusedSoNoCopyIsHandedOutTwice) {
  ObjectPool& pool = MakePool(1);
  GameObject* coin = pool.GetObjectFromPool();
  pool.SendToPool(coin, true);
  // This second return and the null one below log one error each, which makes the two counted.
  pool.SendToPool(coin, true);
  pool.SendToPool(nullptr, true);
  EXPECT_EQ(world.CountLogs(engine::LogType::Error), 2);
  EXPECT_EQ(pool.GetObjectFromPool(), coin);
  // The only idle coin has just gone out. Had the repeated return been stored, the same coin would
  // come out again here.
  GameObject* fresh = pool.GetObjectFromPool();
  EXPECT_NE(fresh, coin);
}

}  // namespace
