/*
 * Tests an ordered map kept as a red-black tree around a sentinel, largely by running it beside
 * std::map and comparing results, order and node addresses. checkTree() verifies the structure of
 * a whole map; the tests call it after changes, because lookups can still succeed in a tree whose
 * colours or parent links are wrong. Node addresses are recorded at insertion and compared later,
 * since erasing one node must leave the others where they are.
 */
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "KivMap.h"
#include "KivWString.h"
#include "TestAssert.h"
#include "Utf8.h"

namespace {

// Checks the red-black rules, parent links, key order and the count; returns
// the height of the tree.
template <class V, class K>
int checkTree(const KivMap<V, K>& map) {
  using Node = typename KivMap<V, K>::Node;
  const Node* nil = map.sentinel();
  EXPECT_EQ(nil->colour, 0) << "sentinel stays black";
  EXPECT_EQ(nil->right, nil);
  EXPECT_EQ(nil->parent, nil);
  const Node* root = map.root();
  if (!root) {
    EXPECT_EQ(map.count(), 0u);
    // An empty map has its sentinel linked to itself, though root() reports null; otherwise the
    // root hangs from the sentinel's left link.
    EXPECT_EQ(nil->left, nil);
    return 0;
  }
  EXPECT_EQ(nil->left, root);
  EXPECT_EQ(root->parent, nil);
  EXPECT_EQ(root->colour, 0) << "root is black";
  unsigned nodes = 0;
  int height = 0;
  // Returns the black height of the subtree.
  auto walk = [&](auto&& self, const Node* n, int depth) -> int {
    if (n == nil) return 1;
    ++nodes;
    if (depth > height) height = depth;
    if (n->left != nil) {
      EXPECT_EQ(n->left->parent, n);
      EXPECT_LT(kivMapKeyCompare(n->left->key, n->key), 0);
    }
    if (n->right != nil) {
      EXPECT_EQ(n->right->parent, n);
      EXPECT_GT(kivMapKeyCompare(n->right->key, n->key), 0);
    }
    // Colour 1 is red and 0 black. The sentinel is black, so a red node without children passes.
    if (n->colour == 1) {
      EXPECT_EQ(n->left->colour, 0) << "red node with red child";
      EXPECT_EQ(n->right->colour, 0) << "red node with red child";
    }
    const int l = self(self, n->left, depth + 1);
    const int r = self(self, n->right, depth + 1);
    EXPECT_EQ(l, r) << "black heights differ";
    return l + (n->colour == 0 ? 1 : 0);
  };
  // Depth starts at 1, so a map with a single node has height 1.
  walk(walk, root, 1);
  EXPECT_EQ(nodes, map.count());
  return height;
}

TEST(KivMap, MatchesStdMapOnRandomInsertAndErase) {
  std::mt19937 random(1234);
  for (int round = 0; round < 6; ++round) {
    KivMap<int, uintptr_t> map;
    std::map<uintptr_t, int> reference;
    std::map<uintptr_t, const void*> addresses;
    // Odd rounds draw from 64 keys, which makes duplicates and successful erases frequent; even
    // rounds draw from 4000 and grow larger trees.
    const unsigned range = round % 2 ? 64 : 4000;
    for (int step = 0; step < 3000; ++step) {
      const uintptr_t key = random() % range;
      // Two steps in three insert, so the map tends to fill up while erasing goes on.
      if (random() % 3) {
        auto* node = map.insert(step, key);
        const bool fresh = reference.emplace(key, step).second;
        EXPECT_EQ(node != nullptr, fresh);
        if (fresh) addresses[key] = node;
      } else {
        auto* node = map.find(key);
        const bool present = reference.erase(key) == 1;
        ASSERT_EQ(node != nullptr, present);
        // The node is null when the key is absent, and erase() must then return false.
        EXPECT_EQ(map.erase(node), present);
        addresses.erase(key);
      }
      // A check visits every node, so it runs only once in 97 steps and again at the end of the
      // round.
      if (step % 97 == 0) checkTree(map);
    }
    checkTree(map);
    ASSERT_EQ(map.count(), reference.size());
    auto* n = map.first();
    for (const auto& [key, value] : reference) {
      ASSERT_NE(n, nullptr);
      EXPECT_EQ(n->key, key);
      EXPECT_EQ(n->value, value);
      EXPECT_EQ(static_cast<const void*>(n), addresses[key]) << "node moved";
      n = map.next(n);
    }
    EXPECT_EQ(n, nullptr);
  }
}

TEST(KivMap, ErasingRootLeafAndInnerNodeKeepsOtherNodes) {
  KivMap<int, unsigned> map;
  std::map<unsigned, const void*> addresses;
  for (unsigned k = 1; k <= 31; ++k) addresses[k] = map.insert(static_cast<int>(k) * 10, k);
  auto erase = [&](auto* node) {
    // The key is copied first because the node is gone after erase().
    const unsigned key = node->key;
    EXPECT_TRUE(map.erase(node));
    addresses.erase(key);
    checkTree(map);
    for (const auto& [k, address] : addresses) EXPECT_EQ(static_cast<const void*>(map.find(k)), address);
  };
  erase(map.root());
  erase(map.first());  // a leaf
  // A node with two children is the hard case: another node has to take its place in the tree, and
  // it must do so by relinking, as the address check in the lambda would notice a moved value.
  auto* inner = map.root()->left;
  ASSERT_NE(inner->left, map.sentinel());
  ASSERT_NE(inner->right, map.sentinel());
  erase(inner);
  EXPECT_FALSE(map.erase(nullptr));
  EXPECT_EQ(map.count(), 28u);
}

TEST(KivMap, OrderedInsertionStaysLogarithmic) {
  KivMap<int, unsigned> map;
  // Ascending keys would turn a tree without balancing into a chain of height 1000.
  for (unsigned k = 1; k <= 1000; ++k) ASSERT_NE(map.insert(0, k), nullptr);
  EXPECT_LE(checkTree(map), 20);  // 2 log2(1001)
  unsigned expected = 1;
  for (auto* n = map.first(); n; n = map.next(n)) EXPECT_EQ(n->key, expected++);
  EXPECT_EQ(expected, 1001u);
}

TEST(KivMap, DuplicateKeysAndEmptyMaps) {
  KivMap<int, unsigned> map;
  EXPECT_EQ(map.first(), nullptr);
  EXPECT_EQ(map.next(nullptr), nullptr);
  EXPECT_EQ(map.find(3), nullptr);
  auto* node = map.insert(1, 3);
  EXPECT_EQ(map.insert(2, 3), nullptr);
  EXPECT_EQ(map.find(3), node);
  EXPECT_EQ(node->value, 1);
  EXPECT_EQ(map.count(), 1u);
  // Passing null to next() starts a walk at the first node; on the empty map above it gave null.
  EXPECT_EQ(map.next(nullptr), node);
  EXPECT_EQ(map.next(node), nullptr);
}

TEST(KivMap, UnsignedOrderForSignedAndPointerKeys) {
  KivMap<int, int> map;
  map.insert(0, -1);
  map.insert(0, 1);
  EXPECT_EQ(map.first()->key, 1);  // -1 is 0xFFFFFFFF as a key
  int objects[2];
  KivMap<int, int*> byPointer;
  // The higher address goes in first, so plain insertion order would fail the check below.
  byPointer.insert(1, &objects[1]);
  byPointer.insert(0, &objects[0]);
  EXPECT_EQ(byPointer.first()->key, &objects[0]);
  EXPECT_EQ(byPointer.find(&objects[1])->value, 1);
}

TEST(KivMap, StringKeysWithCollidingHashesStayDistinct) {
  // "Aa"/"BB" and "Hint_Ab"/"Hint_BC" share their hashes.
  ASSERT_EQ(KivWString("Aa").hash(), KivWString("BB").hash());
  ASSERT_EQ(KivWString("Hint_Ab").hash(), KivWString("Hint_BC").hash());
  // Different insertion orders put the colliding keys in different places in the tree, yet the
  // walk must give the same text order.
  const std::vector<std::vector<const char*>> orders = {
      {"Aa", "B", "BB", "Hint_Ab", "Hint_BC", "Hint"},
      {"BB", "Hint_BC", "B", "Aa", "Hint", "Hint_Ab"},
      {"Hint", "Hint_Ab", "Hint_BC", "BB", "Aa", "B"},
  };
  for (const auto& order : orders) {
    KivMap<int, KivWString> map;
    for (size_t i = 0; i < order.size(); ++i)
      ASSERT_NE(map.insert(static_cast<int>(i), order[i]), nullptr) << order[i];
    checkTree(map);
    for (size_t i = 0; i < order.size(); ++i) {
      auto* n = map.find(order[i]);
      ASSERT_NE(n, nullptr) << order[i];
      EXPECT_EQ(n->value, static_cast<int>(i));
    }
    std::vector<std::u16string> walk;
    for (auto* n = map.first(); n; n = map.next(n)) walk.emplace_back(n->key.view());
    EXPECT_EQ(walk, (std::vector<std::u16string>{u"Aa", u"B", u"BB", u"Hint", u"Hint_Ab", u"Hint_BC"}));
    // BB is refused because it is present itself, not because Aa shares its hash; both went in
    // above.
    EXPECT_EQ(map.insert(9, "BB"), nullptr);
  }
}

TEST(KivMap, MatchesStdMapWithRandomStringKeys) {
  std::mt19937 random(99);
  KivMap<int, KivWString> map;
  std::map<std::u16string, int> reference;
  for (int step = 0; step < 4000; ++step) {
    // A key is k plus one to three of five letters, so only 5 + 25 + 125 = 155 keys exist and 4000
    // steps repeat them often.
    std::string key = "k";
    // Letters whose pairs collide ("Aa"/"BB", "Ab"/"BC") as well as differ.
    for (int i = random() % 3; i >= 0; --i) key += "ABCab"[random() % 5];
    if (random() % 3) {
      // The reference holds UTF-16 text, so its order can be compared with that of the map's keys.
      EXPECT_EQ(map.insert(step, key.c_str()) != nullptr, reference.emplace(utf8ToUtf16(key), step).second);
    } else {
      const bool present = reference.erase(utf8ToUtf16(key)) == 1;
      EXPECT_EQ(map.erase(map.find(key.c_str())), present) << key;
    }
  }
  checkTree(map);
  auto* n = map.first();
  for (const auto& [key, value] : reference) {
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(std::u16string(n->key.view()), key);
    EXPECT_EQ(n->value, value);
    n = map.next(n);
  }
  EXPECT_EQ(n, nullptr);
}

TEST(KivMap, AllocationFailures) {
  AssertRecorder recorder;
  SetHeap heap(Memory::HEAP_SCRIPT);
  // Built before the failure is armed, so that the failure falls on insert() and not on the
  // constructor.
  KivMap<int, unsigned> map;
  Memory::injectFailures(Memory::HEAP_SCRIPT, 0, 1);
  EXPECT_EQ(map.insert(1, 1), nullptr);
  Memory::injectFailures(Memory::HEAP_SCRIPT, 0, 0);
  EXPECT_TRUE(recorder.saw("Allocation failed in KivObject::insert()"));
  EXPECT_EQ(map.count(), 0u);
  Memory::injectFailures(Memory::HEAP_SCRIPT, 0, 1);
  KivMap<int, unsigned> broken;
  Memory::injectFailures(Memory::HEAP_SCRIPT, 0, 0);
  EXPECT_TRUE(recorder.saw("Allocation failed in KivMap constructor"));
  // The constructor failed, so inserting and walking must give null even though allocation works
  // again.
  EXPECT_EQ(broken.insert(1, 1), nullptr);
  EXPECT_EQ(broken.first(), nullptr);
}

TEST(KivMap, CopiesAreDeep) {
  KivMap<KivWString, unsigned> a;
  a.insert("one", 1);
  a.insert("two", 2);
  KivMap<KivWString, unsigned> b(a);
  // The key stays as it is and only the value changes, which a copy sharing nodes would pass on to
  // a.
  b.find(1)->value = "uno";
  EXPECT_TRUE(a.find(1)->value == KivWString("one"));
  EXPECT_EQ(b.count(), 2u);
  checkTree(b);
}

}  // namespace
