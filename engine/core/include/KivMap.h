// KivMap<V, K>: an ordered map from keys K to values V kept as a red-black
// tree; the template arguments are written value first and key second, and so
// are those of insert. Duplicate keys are refused.
//
// Key order: a key type with a three-way `int compare(const K&) const` (such
// as KivWString) is ordered by it; integers, enums and pointers are compared
// as unsigned numbers (pointer keys and 32-bit handles: use uintptr_t).
//
// Nodes are allocated one by one from the current heap (a subclass may keep
// them elsewhere: allocateNode / releaseNode); a node keeps its address
// until that node itself is erased (erase never copies one node into
// another). Absent nodes are answered as null: find of a missing key, insert of
// an existing key, first() of an empty map, next() after the last node.
// A walk: for (auto* n = map.first(); n; n = map.next(n)), in increasing key
// order.
//
// Failures are assertions: "Allocation failed in KivMap constructor",
// "Allocation failed in KivObject::insert()" (insert then answers null).
// Single-threaded.
#pragma once
#include <concepts>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

#include "KivAssert.h"
#include "KivObject.h"
#include "Memory.h"

template <class V, class K>
struct KivMapNode {
  K key;
  KivMapNode* left;
  KivMapNode* right;
  KivMapNode* parent;
  uint8_t colour;  // 1 red, 0 black
  V value;
};

// -1, 0 or 1 ordering a before, with or after b as map keys.
template <class K>
int kivMapKeyCompare(const K& a, const K& b) {
  if constexpr (requires {
                  { a.compare(b) } -> std::convertible_to<int>;
                }) {
    return a.compare(b);
  } else if constexpr (std::is_pointer_v<K>) {
    const auto x = reinterpret_cast<uintptr_t>(a), y = reinterpret_cast<uintptr_t>(b);
    return x < y ? -1 : (x > y ? 1 : 0);
  } else if constexpr (std::is_enum_v<K>) {
    using U = std::make_unsigned_t<std::underlying_type_t<K>>;
    const auto x = static_cast<U>(a), y = static_cast<U>(b);
    return x < y ? -1 : (x > y ? 1 : 0);
  } else if constexpr (std::is_integral_v<K>) {
    using U = std::make_unsigned_t<K>;
    const auto x = static_cast<U>(a), y = static_cast<U>(b);
    return x < y ? -1 : (x > y ? 1 : 0);
  } else {
    return a < b ? -1 : (b < a ? 1 : 0);
  }
}

template <class V, class K>
class KivMap : public KivObject {
 public:
  using Node = KivMapNode<V, K>;
  static constexpr uint8_t kRed = 1;
  static constexpr uint8_t kBlack = 0;

  KivMap() { makeSentinel(); }
  KivMap(const KivMap& other) : KivObject(other) {
    makeSentinel();
    append(other);
  }
  KivMap& operator=(const KivMap& other) {
    if (this != &other) {
      clear();
      append(other);
    }
    return *this;
  }
  ~KivMap() override {
    if (!m_pNil) return;
    clear();
    destroyNode(m_pNil);
  }

  // Inserts a copy of key and value; the new node, or null when the key is
  // already present (the map is unchanged).
  Node* insert(const V& value, const K& key) {
    if (!m_pNil) return nullptr;
    void* block = allocateNode(sizeof(Node));
    if (!block) {
      KIV_ASSERT(false, "Allocation failed in KivObject::insert()");
      return nullptr;
    }
    Node* node = new (block) Node{key, m_pNil, m_pNil, m_pNil, kRed, value};
    return insertNode(node) ? node : nullptr;
  }
  // Places a node made by the caller (from allocateNode); false when its key
  // exists, in which case the node has been destroyed and freed.
  bool insertNode(Node* node);

  // The node holding key, or null.
  Node* find(const K& key) const {
    if (!m_pNil) return nullptr;
    Node* n = m_pNil->left;
    while (n != m_pNil) {
      const int c = kivMapKeyCompare(key, n->key);
      if (c == 0) return n;
      n = c < 0 ? n->left : n->right;
    }
    return nullptr;
  }
  // Removes and frees the node; false for null.
  bool erase(Node* node);
  // Frees every node.
  void clear() {
    if (!m_pNil || m_count == 0) return;
    destroySubtree(m_pNil->left);
    m_pNil->left = m_pNil;
    m_pNil->parent = m_pNil;
    m_count = 0;
  }

  // The node with the smallest key; null when empty.
  Node* first() const {
    if (!m_pNil || m_pNil->left == m_pNil) return nullptr;
    return leftmost(m_pNil->left);
  }
  // The in-order successor; null after the last node; next(null) is first().
  Node* next(const Node* node) const {
    if (!node || node == m_pNil) return first();
    if (node->right != m_pNil) return leftmost(node->right);
    const Node* n = node;
    Node* p = n->parent;
    while (p != m_pNil && n == p->right) {
      n = p;
      p = p->parent;
    }
    return p == m_pNil ? nullptr : p;
  }

  unsigned count() const { return m_count; }
  bool isEmpty() const { return m_count == 0; }
  // The root node (null when empty) and the sentinel that stands for every
  // absent child and parent inside the tree; for structure checks.
  Node* root() const { return m_pNil && m_pNil->left != m_pNil ? m_pNil->left : nullptr; }
  const Node* sentinel() const { return m_pNil; }

 protected:
  // Where the nodes of keys live: blocks of the current heap, unless a
  // subclass keeps its own (it then empties the map in its destructor; the
  // sentinel always comes from the heap). bytes is at least sizeof(Node).
  virtual void* allocateNode(size_t bytes) {
    return Memory::allocate(bytes, Memory::HEAP_CURRENT, alignof(Node));
  }
  virtual void releaseNode(Node* n) { destroyNode(n); }

 private:
  // A key type that can run over a caller's unit buffer (KivWString) gets
  // the sentinel's empty key over a unit in the sentinel's own block: one
  // allocation per map instead of two.
  static constexpr bool kExternalKey = requires(char16_t* unit) { K(typename K::External{}, unit, 0u); };

  void makeSentinel() {
    const size_t extra = kExternalKey ? sizeof(char16_t) : 0;
    void* block = Memory::allocate(sizeof(Node) + extra, Memory::HEAP_CURRENT, alignof(Node));
    if (!block) {
      KIV_ASSERT(false, "Allocation failed in KivMap constructor");
      m_pNil = nullptr;
      return;
    }
    if constexpr (kExternalKey) {
      auto* unit = reinterpret_cast<char16_t*>(static_cast<unsigned char*>(block) + sizeof(Node));
      m_pNil = new (block) Node{K(typename K::External{}, unit, 0u), nullptr, nullptr, nullptr, kBlack, V()};
    } else {
      m_pNil = new (block) Node{K(), nullptr, nullptr, nullptr, kBlack, V()};
    }
    m_pNil->left = m_pNil->right = m_pNil->parent = m_pNil;
  }
  static void destroyNode(Node* n) {
    n->~Node();
    Memory::free(n);
  }
  void destroySubtree(Node* n) {
    if (n == m_pNil) return;
    destroySubtree(n->left);
    destroySubtree(n->right);
    releaseNode(n);
  }
  Node* leftmost(Node* n) const {
    while (n->left != m_pNil) n = n->left;
    return n;
  }
  void append(const KivMap& other) {
    for (Node* n = other.first(); n; n = other.next(n)) insert(n->value, n->key);
  }
  // Puts child where n hung from its parent (the root link for the root).
  void replaceChild(Node* n, Node* child) {
    Node* p = n->parent;
    if (p == m_pNil)
      m_pNil->left = child;
    else if (n == p->left)
      p->left = child;
    else
      p->right = child;
  }
  void rotateLeft(Node* x) {
    Node* y = x->right;
    x->right = y->left;
    if (y->left != m_pNil) y->left->parent = x;
    y->parent = x->parent;
    replaceChild(x, y);
    y->left = x;
    x->parent = y;
  }
  void rotateRight(Node* x) {
    Node* y = x->left;
    x->left = y->right;
    if (y->right != m_pNil) y->right->parent = x;
    y->parent = x->parent;
    replaceChild(x, y);
    y->right = x;
    x->parent = y;
  }
  void insertRepair(Node* z);
  void eraseRepair(Node* x);

  Node* m_pNil = nullptr;  // the sentinel; its left link is the root
  unsigned m_count = 0;
};

// ---------------------------------------------------------------------------

template <class V, class K>
bool KivMap<V, K>::insertNode(Node* node) {
  if (!m_pNil || !node) return false;
  node->left = node->right = m_pNil;
  Node* parent = m_pNil;
  Node* n = m_pNil->left;
  int c = 0;
  while (n != m_pNil) {
    parent = n;
    c = kivMapKeyCompare(node->key, n->key);
    if (c == 0) {
      releaseNode(node);
      return false;
    }
    n = c < 0 ? n->left : n->right;
  }
  node->parent = parent;
  if (parent == m_pNil)
    m_pNil->left = node;
  else if (c > 0)
    parent->right = node;
  else
    parent->left = node;
  node->colour = kRed;
  insertRepair(node);
  m_pNil->left->colour = kBlack;
  ++m_count;
  return true;
}

template <class V, class K>
void KivMap<V, K>::insertRepair(Node* z) {
  while (z->parent->colour == kRed) {
    Node* p = z->parent;
    Node* g = p->parent;
    if (p == g->left) {
      Node* uncle = g->right;
      if (uncle->colour == kRed) {
        p->colour = kBlack;
        uncle->colour = kBlack;
        g->colour = kRed;
        z = g;
        continue;
      }
      if (z == p->right) {
        z = p;
        rotateLeft(z);
        p = z->parent;
      }
      p->colour = kBlack;
      g->colour = kRed;
      rotateRight(g);
    } else {
      Node* uncle = g->left;
      if (uncle->colour == kRed) {
        p->colour = kBlack;
        uncle->colour = kBlack;
        g->colour = kRed;
        z = g;
        continue;
      }
      if (z == p->left) {
        z = p;
        rotateRight(z);
        p = z->parent;
      }
      p->colour = kBlack;
      g->colour = kRed;
      rotateLeft(g);
    }
  }
}

template <class V, class K>
bool KivMap<V, K>::erase(Node* n) {
  if (!n || !m_pNil || n == m_pNil) return false;
  Node* y = (n->left == m_pNil || n->right == m_pNil) ? n : leftmost(n->right);
  Node* x = y->left != m_pNil ? y->left : y->right;
  // x may be the sentinel: the repair climbs from its parent link.
  x->parent = y->parent;
  replaceChild(y, x);
  const uint8_t removedColour = y->colour;
  if (y != n) {
    // y takes n's place, links and colour; no node changes its address.
    y->left = n->left;
    y->right = n->right;
    y->parent = n->parent;
    y->colour = n->colour;
    replaceChild(n, y);
    if (y->left != m_pNil) y->left->parent = y;
    if (y->right != m_pNil) y->right->parent = y;
    if (x->parent == n) x->parent = y;
  }
  if (removedColour == kBlack) eraseRepair(x);
  m_pNil->parent = m_pNil;
  m_pNil->right = m_pNil;
  m_pNil->colour = kBlack;
  releaseNode(n);
  --m_count;
  return true;
}

template <class V, class K>
void KivMap<V, K>::eraseRepair(Node* x) {
  while (x != m_pNil->left && x->colour == kBlack) {
    Node* p = x->parent;
    if (x == p->left) {
      Node* w = p->right;
      if (w->colour == kRed) {
        w->colour = kBlack;
        p->colour = kRed;
        rotateLeft(p);
        w = p->right;
      }
      if (w->left->colour == kBlack && w->right->colour == kBlack) {
        w->colour = kRed;
        x = p;
      } else {
        if (w->right->colour == kBlack) {
          w->left->colour = kBlack;
          w->colour = kRed;
          rotateRight(w);
          w = p->right;
        }
        w->colour = p->colour;
        p->colour = kBlack;
        w->right->colour = kBlack;
        rotateLeft(p);
        x = m_pNil->left;
      }
    } else {
      Node* w = p->left;
      if (w->colour == kRed) {
        w->colour = kBlack;
        p->colour = kRed;
        rotateRight(p);
        w = p->left;
      }
      if (w->right->colour == kBlack && w->left->colour == kBlack) {
        w->colour = kRed;
        x = p;
      } else {
        if (w->left->colour == kBlack) {
          w->right->colour = kBlack;
          w->colour = kRed;
          rotateLeft(w);
          w = p->left;
        }
        w->colour = p->colour;
        p->colour = kBlack;
        w->left->colour = kBlack;
        rotateRight(p);
        x = m_pNil->left;
      }
    }
  }
  x->colour = kBlack;
}
