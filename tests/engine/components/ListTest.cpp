#include "engine/components/List.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace kiv {

TEST(List, SortOrdersByTheComparisonAndChecksIndexes) {
  std::vector<int> values(200);
  std::mt19937 rng(7);
  for (int& v : values)
    v = static_cast<int>(rng() % 50);
  TList<int> list;
  for (int& v : values)
    list.Add(&v);
  list.Sort([](const int* a, const int* b) { return *a < *b ? -1 : (*a > *b ? 1 : 0); });
  for (int i = 1; i < list.Count(); ++i)
    EXPECT_LE(*list[i - 1], *list[i]);
  EXPECT_THROW(list[200], EListError);
  EXPECT_THROW(list.Delete(-1), EListError);
}

TEST(List, SortMatchesThePlatformsPlacementOfEqualKeys) {
  // Middle-pivot quicksort moves equal keys: with keys 1,0,1,0 the result order of the
  // equal items is fixed by the algorithm, not by stability.
  struct Item {
    int key;
    char tag;
  };
  Item items[] = {{1, 'a'}, {0, 'b'}, {1, 'c'}, {0, 'd'}, {1, 'e'}};
  TList<Item> list;
  for (Item& i : items)
    list.Add(&i);
  list.Sort([](const Item* a, const Item* b) { return a->key - b->key; });
  std::string order;
  for (int i = 0; i < list.Count(); ++i)
    order += list[i]->tag;
  EXPECT_EQ(order, "dbeac");
}

}  // namespace kiv
