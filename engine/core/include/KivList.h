// KivList<T>: a circular doubly linked list with a sentinel node. The
// sentinel's next is the first node and its prev the last; an empty list's
// sentinel points to itself both ways. Nodes are allocated one by one from the
// current heap and keep their addresses until they are removed.
//
// Iteration: for (auto* n = list.sentinel()->next; n != list.sentinel(); n = n->next)
// (front to back; by prev back to front), or range-for over the values.
//
// Failures are assertions: "Allocation failed in KivList constructor",
// "Allocation failed in KivList::insert()" (insert then answers null).
// Single-threaded.
#pragma once
#include <new>
#include <type_traits>
#include <utility>

#include "KivAssert.h"
#include "KivObject.h"
#include "Memory.h"

template <class T>
struct KivListNode {
  KivListNode* prev;
  KivListNode* next;
  T value;
};

template <class T>
class KivList : public KivObject {
 public:
  using Node = KivListNode<T>;

  KivList() { makeSentinel(); }
  KivList(const KivList& other) : KivObject(other) {
    makeSentinel();
    append(other);
  }
  KivList& operator=(const KivList& other) {
    if (this != &other) {
      clear();
      append(other);
    }
    return *this;
  }
  ~KivList() override {
    if (!m_pSentinel) return;
    clear();
    if constexpr (std::is_default_constructible_v<T>) m_pSentinel->~Node();
    Memory::free(m_pSentinel);
  }

  // New node after `after` (the sentinel: at the front); null on failure.
  Node* insert(const T& value, Node* after) {
    if (!after) return nullptr;
    Node* node = makeNode(value);
    if (!node) return nullptr;
    node->prev = after;
    node->next = after->next;
    after->next->prev = node;
    after->next = node;
    ++m_count;
    return node;
  }
  // New node before `before` (the sentinel: at the back); null on failure.
  Node* insertBefore(const T& value, Node* before) {
    if (!before) return nullptr;
    Node* node = makeNode(value);
    if (!node) return nullptr;
    node->next = before;
    node->prev = before->prev;
    before->prev->next = node;
    before->prev = node;
    ++m_count;
    return node;
  }
  Node* pushFront(const T& value) { return insert(value, m_pSentinel); }
  Node* pushBack(const T& value) { return insertBefore(value, m_pSentinel); }

  // First node from the front holding value; the sentinel when none does.
  Node* find(const T& value) const {
    if (!m_pSentinel) return nullptr;
    Node* n = m_pSentinel->next;
    while (n != m_pSentinel && !(n->value == value)) n = n->next;
    return n;
  }
  // Unlinks and frees the first node holding value; false when none does.
  bool remove(const T& value) {
    Node* n = find(value);
    if (!n || n == m_pSentinel) return false;
    unlinkAndFree(n);
    return true;
  }
  // Frees every node (from the front); the sentinel stays.
  void clear() {
    if (!m_pSentinel) return;
    while (m_pSentinel->next != m_pSentinel) unlinkAndFree(m_pSentinel->next);
  }
  // Lists of pointers: deletes every pointed-to object, then frees the nodes.
  void deleteAll() requires std::is_pointer_v<T> {
    if (!m_pSentinel) return;
    for (Node* n = m_pSentinel->next; n != m_pSentinel; n = n->next) {
      delete n->value;
      n->value = nullptr;
    }
    clear();
  }

  Node* sentinel() const { return m_pSentinel; }
  Node* front() const { return m_pSentinel->next; }  // the sentinel when empty
  Node* back() const { return m_pSentinel->prev; }   // the sentinel when empty
  unsigned count() const { return m_count; }
  bool isEmpty() const { return m_count == 0; }

  template <class V, class N>
  class Iterator {
   public:
    explicit Iterator(N* node) : m_pNode(node) {}
    V& operator*() const { return m_pNode->value; }
    V* operator->() const { return &m_pNode->value; }
    Iterator& operator++() {
      m_pNode = m_pNode->next;
      return *this;
    }
    bool operator==(const Iterator& other) const { return m_pNode == other.m_pNode; }
    bool operator!=(const Iterator& other) const { return m_pNode != other.m_pNode; }
    N* node() const { return m_pNode; }

   private:
    N* m_pNode;
  };
  using iterator = Iterator<T, Node>;
  using const_iterator = Iterator<const T, Node>;
  iterator begin() { return iterator(m_pSentinel->next); }
  iterator end() { return iterator(m_pSentinel); }
  const_iterator begin() const { return const_iterator(m_pSentinel->next); }
  const_iterator end() const { return const_iterator(m_pSentinel); }

 private:
  void makeSentinel() {
    void* block = Memory::allocate(sizeof(Node), Memory::HEAP_CURRENT, alignof(Node));
    if (!block) {
      KIV_ASSERT(false, "Allocation failed in KivList constructor");
      m_pSentinel = nullptr;
      return;
    }
    if constexpr (std::is_default_constructible_v<T>)
      m_pSentinel = new (block) Node{nullptr, nullptr, T()};
    else
      m_pSentinel = static_cast<Node*>(block);
    m_pSentinel->prev = m_pSentinel;
    m_pSentinel->next = m_pSentinel;
  }
  Node* makeNode(const T& value) {
    void* block = Memory::allocate(sizeof(Node), Memory::HEAP_CURRENT, alignof(Node));
    if (!block) {
      KIV_ASSERT(false, "Allocation failed in KivList::insert()");
      return nullptr;
    }
    return new (block) Node{nullptr, nullptr, value};
  }
  void unlinkAndFree(Node* n) {
    n->prev->next = n->next;
    n->next->prev = n->prev;
    n->~Node();
    Memory::free(n);
    --m_count;
  }
  void append(const KivList& other) {
    for (Node* n = other.m_pSentinel->next; n != other.m_pSentinel; n = n->next) pushBack(n->value);
  }

  Node* m_pSentinel = nullptr;
  unsigned m_count = 0;
};
