// The font engine's growable array: capacity 0 grows to 256, then doubles
// (further, until a requested minimum is reached). Items are moved on growth,
// so move-only items (GL name holders) are fine. Main thread only.
#pragma once
#include <cstdint>
#include <utility>

template <class T>
class FTVector {
 public:
  FTVector() = default;
  virtual ~FTVector() { clear(); }
  FTVector(const FTVector&) = delete;
  FTVector& operator=(const FTVector&) = delete;

  uint32_t size() const { return m_size; }
  uint32_t capacity() const { return m_capacity; }
  bool empty() const { return m_size == 0; }
  T& operator[](uint32_t i) { return m_items[i]; }
  const T& operator[](uint32_t i) const { return m_items[i]; }
  T& back() { return m_items[m_size - 1]; }
  T* begin() { return m_items; }
  T* end() { return m_items + m_size; }

  void push_back(T&& item) {
    if (m_size == m_capacity) expand(m_size + 1);
    m_items[m_size++] = std::move(item);
  }
  void push_back(const T& item) {
    if (m_size == m_capacity) expand(m_size + 1);
    m_items[m_size++] = item;
  }
  // Frees the items; capacity and size become 0.
  void clear() {
    delete[] m_items;
    m_items = nullptr;
    m_capacity = m_size = 0;
  }

 private:
  void expand(uint32_t minimum) {
    uint32_t capacity = m_capacity == 0 ? 256 : m_capacity * 2;
    while (capacity < minimum) capacity *= 2;
    T* items = new T[capacity];
    for (uint32_t i = 0; i < m_size; ++i) items[i] = std::move(m_items[i]);
    delete[] m_items;
    m_items = items;
    m_capacity = capacity;
  }

  uint32_t m_capacity = 0;
  uint32_t m_size = 0;
  T* m_items = nullptr;
};
