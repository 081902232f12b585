/*
 * Checks how a WalkList behaves when items are added or removed while it is being walked. Removal
 * leaves an empty place, so positions hold still during a walk, and Compact closes the gaps once
 * no walk is running. Items store the index they were given, which the callback of Compact has to
 * refresh before it is used again.
 */
#include "platform/core/walk_list.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

using engine::WalkList;

namespace {

// `index` is the item's place in the list, as returned by Add and later updated from Compact.
struct Item {
  int id;
  std::size_t index = 0;
};

// Shows an empty place as -1, so the tests can see gaps as well as order.
std::vector<int> Ids(const WalkList<Item>& list) {
  std::vector<int> out;
  for (const Item* item : list.items()) out.push_back(item ? item->id : -1);
  return out;
}

TEST(WalkList, ChangesDuringAWalkTakeEffectAsDocumented) {
  Item a{1}, b{2}, c{3}, d{4}, late{5};
  WalkList<Item> list;
  for (Item* item : {&a, &b, &c, &d}) item->index = list.Add(item);
  std::vector<int> seen;
  list.Walk([&](Item& item) {
    seen.push_back(item.id);
    if (item.id == 1) {
      list.RemoveAt(c.index);  // ahead: skipped at once
      list.Remove(&a);         // itself: the walk goes on
      late.index = list.Add(&late);
    }
    EXPECT_FALSE(list.Compact()) << "no compaction while walking";
  });
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 4})) << "removed ahead skipped, added not visited";
  EXPECT_EQ(list.count(), 3);
  // Both removed items leave gaps and the late one goes to the end. The count of 3 leaves the gaps
  // out, though five places are in use.
  EXPECT_EQ(Ids(list), (std::vector<int>{-1, 2, -1, 4, 5}));

  std::map<int, std::size_t> moved;
  EXPECT_TRUE(list.Compact([&](Item& item, std::size_t index) {
    item.index = index;
    moved[item.id] = index;
  }));
  EXPECT_EQ(Ids(list), (std::vector<int>{2, 4, 5})) << "order kept";
  EXPECT_EQ(moved, (std::map<int, std::size_t>{{2, 0}, {4, 1}, {5, 2}}));
  // The reported indices are the ones to remove by.
  list.RemoveAt(d.index);
  list.Compact([](Item& item, std::size_t index) { item.index = index; });
  EXPECT_EQ(Ids(list), (std::vector<int>{2, 5}));
  EXPECT_EQ(late.index, 1u);
}

TEST(WalkList, NestedWalksCompactOnlyAfterTheOuterOne) {
  Item a{1}, b{2}, c{3};
  WalkList<Item> list;
  for (Item* item : {&a, &b, &c}) list.Add(item);
  std::vector<int> seen;
  bool nested = false;
  list.Walk([&](Item& outer) {
    seen.push_back(outer.id);
    // Lets only the first outer item start an inner walk; without it, later outer items would
    // start further ones.
    if (nested) return;
    nested = true;
    list.Walk([&](Item& inner) {
      seen.push_back(10 * inner.id);
      if (inner.id == 2) list.Remove(&b);
    });
    EXPECT_FALSE(list.Compact()) << "the outer walk is still running";
  });
  // The inner walk visits all three items, as b is removed during its own visit. The outer walk
  // then resumes after a, finds b gone and goes on to c.
  EXPECT_EQ(seen, (std::vector<int>{1, 10, 20, 30, 3}));
  // This also performs the compaction that the next check depends on.
  EXPECT_TRUE(list.walking() == false && list.Compact());
  EXPECT_EQ(Ids(list), (std::vector<int>{1, 3}));
  EXPECT_FALSE(list.Remove(&b)) << "gone already";
}

}  // namespace
