// KivArray<T>: the engine's growable array. KivSerializableArray<T> adds
// streaming; GInt32Array is its instance for signed 32-bit integers.
//
// Growth: when a size beyond the capacity is asked for, the capacity grows by
// itself clamped to [8, 512] (8, 16, 32, ..., 512, 1024, 1536, ...), or straight
// to the requested size when that is larger. Buffers never shrink.
//
// Storage: element types that are trivially copyable and trivially default-
// constructible are plain (raw memory from the current heap, copied bytewise,
// new slots undefined until written); other types (a record whose constructor
// sets its fields included) are objects (every slot of the buffer is default-constructed, copied
// by assignment, destroyed when the buffer is released; slots beyond the count
// keep their last values).
//
// An external buffer (attachExternal) belongs to somebody else: the array
// never frees it and never grows it.
//
// Failures are assertions: "Out of bounds array access", "Buffer allocation
// failed", the indexOf/lastIndexOf range texts, and an empty-message assertion
// when an external buffer would have to grow. Where an assertion returns (test
// reporters) the operation leaves the array unchanged and answers a harmless
// value. Single-threaded: one thread at a time per array.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

#include "KivAssert.h"
#include "KivLog.h"
#include "KivObject.h"
#include "Memory.h"
#include "Serializer.h"

template <class T>
class KivArray : public KivObject {
 public:
  // A record with a constructor of its own is an object element even when it
  // copies bytewise: its new slots must be constructed.
  static constexpr bool kPlain =
      std::is_trivially_copyable_v<T> && std::is_trivially_default_constructible_v<T>;
  static constexpr unsigned kNotFound = 0xFFFFFFFFu;

  KivArray() = default;
  KivArray(const KivArray& other) : KivObject(other) { copyFrom(other); }
  KivArray(KivArray&& other) noexcept : KivObject(other) { takeFrom(other); }
  KivArray& operator=(const KivArray& other) {
    if (this != &other) copyFrom(other);
    return *this;
  }
  KivArray& operator=(KivArray&& other) noexcept {
    if (this != &other) {
      if (m_external) {
        copyFrom(other);
      } else {
        releaseBuffer();
        takeFrom(other);
      }
    }
    return *this;
  }
  ~KivArray() override { releaseBuffer(); }

  // Sets the count, growing the buffer by the rule above when needed. On an
  // external buffer that is too small the request is refused (count kept,
  // empty-message assertion).
  virtual void setSize(unsigned n) { resize(n, false); }
  // Removes n elements from index on (the whole tail when index + n reaches
  // the count). index -1 answers false; index >= count asserts "Out of bounds
  // array access" and answers false.
  virtual bool remove(unsigned index, unsigned n);
  // Releases the buffer unless external; count and capacity 0.
  virtual void clear();

  // setSize that also logs "Can't grow an array of external buffer with buffer
  // size (%d) to %d" before refusing (arrays of 4-byte elements).
  void grow(unsigned n) requires(sizeof(T) == 4) { resize(n, true); }

  // The element at i; i >= count asserts "Out of bounds array access" and
  // answers a default-valued stand-in, fresh on every bad access.
  T& operator[](unsigned i) {
    if (i >= m_count) return outOfBounds();
    return m_pData[i];
  }
  const T& operator[](unsigned i) const {
    if (i >= m_count) return outOfBounds();
    return m_pData[i];
  }

  // Appends a copy and returns its index. Adding an element of this array is
  // safe even when the buffer moves.
  unsigned add(const T& value) {
    T copy(value);
    return addMoved(copy);
  }
  unsigned add(T&& value) {
    T copy(std::move(value));
    return addMoved(copy);
  }
  // Removes and returns the last element; an empty array asserts "Out of
  // bounds array access" and answers T().
  T pop();
  // Exchanges two elements; equal indices do nothing.
  void swap(unsigned i, unsigned j);

  // First / last index in [start, end] (end -1: the last element) whose
  // element equals value, else -1 (all bits set).
  unsigned indexOf(const T& value, unsigned start = 0, unsigned end = kNotFound) const;
  unsigned lastIndexOf(const T& value, unsigned start = 0, unsigned end = kNotFound) const;
  // First index whose element == value, -1 when absent.
  int findIndex(const T& value) const;
  // Makes this array a copy of other (count and elements).
  void assign(const KivArray& other);

  // Arrays of pointers to owned records: deletes the non-null elements of
  // [index, index + n) and removes them; index + n > count asserts "Out of
  // bounds array access" and deletes nothing.
  void deleteRange(unsigned index, unsigned n) requires std::is_pointer_v<T>;
  // Deletes every non-null element, then clear() (releaseStorage) or
  // setSize(0).
  void deleteAll(bool releaseStorage) requires std::is_pointer_v<T>;

  // Runs over a buffer owned by somebody else, holding capacity elements of
  // which the first count are in use. The previous buffer is released.
  void attachExternal(T* buffer, unsigned capacity, unsigned count) {
    releaseBuffer();
    m_pData = buffer;
    m_capacity = capacity;
    m_count = count;
    m_external = true;
  }

  unsigned count() const { return m_count; }
  unsigned capacity() const { return m_capacity; }
  bool isEmpty() const { return m_count == 0; }
  bool isExternal() const { return m_external; }
  T* data() { return m_pData; }
  const T* data() const { return m_pData; }
  T* begin() { return m_pData; }
  T* end() { return m_pData + m_count; }
  const T* begin() const { return m_pData; }
  const T* end() const { return m_pData + m_count; }

 protected:
  // The growth step shared by setSize and grow. True when the count is n.
  bool resize(unsigned n, bool logExternal);
  void releaseBuffer();

  T* m_pData = nullptr;
  unsigned m_growMin = 8;
  unsigned m_growMax = 512;
  unsigned m_capacity = 0;
  unsigned m_count = 0;
  bool m_external = false;

 private:
  unsigned addMoved(T& copy) {
    const unsigned index = m_count;
    if (index >= m_capacity) {
      setSize(index + 1);
      if (m_count != index + 1) return kNotFound;
    } else {
      m_count = index + 1;
    }
    m_pData[index] = std::move(copy);
    return index;
  }
  // The answer to a bad index once the assertion returns: a default value,
  // reset on every use so that a write through one bad index never shows up
  // in what a later bad access answers.
  static T& outOfBounds() {
    KIV_ASSERT(false, "Out of bounds array access");
    static thread_local T fallback{};
    fallback = T{};
    return fallback;
  }
  T* allocateBuffer(unsigned capacity);
  // The three range checks of indexOf and lastIndexOf (end -1: the last).
  bool checkSearchRange(unsigned start, unsigned* end, const char* const messages[3]) const;
  void copyFrom(const KivArray& other);
  void takeFrom(KivArray& other) {
    m_pData = std::exchange(other.m_pData, nullptr);
    m_capacity = std::exchange(other.m_capacity, 0u);
    m_count = std::exchange(other.m_count, 0u);
    m_external = std::exchange(other.m_external, false);
  }
};

// Streams as: u32 count, then the elements in machine (little-endian) order.
template <class T>
class KivSerializableArray : public KivArray<T> {
 public:
  // Reading: a count whose elements would exceed kMaxStreamBytes is refused
  // with the log line "Refusing to read an array of %u elements" and leaves
  // the array empty (damaged streams must not exhaust memory).
  void serialize(Serializer& serializer) override;

  static constexpr uint64_t kMaxStreamBytes = 256ull << 20;

 protected:
  // Streams the count (resizing when reading); false when a read was refused.
  bool serializeCount(Serializer& serializer, uint32_t* count);
};

class GInt32Array : public KivSerializableArray<int32_t> {};

// ---------------------------------------------------------------------------

template <class T>
T* KivArray<T>::allocateBuffer(unsigned capacity) {
  const uint64_t bytes = static_cast<uint64_t>(capacity) * sizeof(T);
  const size_t request = bytes > 0xFFFFFFFFull ? SIZE_MAX : static_cast<size_t>(bytes);
  void* block =
      Memory::allocate(request, Memory::HEAP_CURRENT, kPlain ? 4u : static_cast<unsigned>(alignof(T)));
  if (!block) {
    KIV_ASSERT(false, "Buffer allocation failed");
    return nullptr;
  }
  T* buffer = static_cast<T*>(block);
  if constexpr (!kPlain) {
    for (unsigned i = 0; i < capacity; ++i) new (buffer + i) T();
  }
  return buffer;
}

template <class T>
void KivArray<T>::releaseBuffer() {
  if (m_pData && !m_external) {
    if constexpr (!kPlain) {
      for (unsigned i = 0; i < m_capacity; ++i) m_pData[i].~T();
    }
    Memory::free(m_pData);
  }
  m_pData = nullptr;
  m_capacity = 0;
  m_count = 0;
  m_external = false;
}

template <class T>
bool KivArray<T>::resize(unsigned n, bool logExternal) {
  if (n <= m_capacity) {
    m_count = n;
    return true;
  }
  if (m_external) {
    if (logExternal)
      KIV_LOG("Can't grow an array of external buffer with buffer size (%d) to %d", m_capacity, n);
    KIV_ASSERT(false, "");
    return false;
  }
  uint64_t step = m_capacity < m_growMin ? m_growMin : (m_capacity > m_growMax ? m_growMax : m_capacity);
  uint64_t newCapacity = static_cast<uint64_t>(m_capacity) + step;
  if (newCapacity < n) newCapacity = n;
  if (newCapacity > 0xFFFFFFFFull) newCapacity = 0xFFFFFFFFull;
  if constexpr (kPlain) {
    // Plain elements move with the block: the runtime can often grow it in
    // place, which keeps long runs of appends from copying every step.
    if (m_pData) {
      const uint64_t bytes = newCapacity * sizeof(T);
      void* grown =
          Memory::reallocate(m_pData, bytes > 0xFFFFFFFFull ? SIZE_MAX : static_cast<size_t>(bytes));
      if (!grown) {
        KIV_ASSERT(false, "Buffer allocation failed");
        return false;
      }
      m_pData = static_cast<T*>(grown);
      m_capacity = static_cast<unsigned>(newCapacity);
      m_count = n;
      return true;
    }
  }
  T* buffer = allocateBuffer(static_cast<unsigned>(newCapacity));
  if (!buffer) return false;
  if (m_count) {
    if constexpr (kPlain) {
      std::memcpy(static_cast<void*>(buffer), static_cast<const void*>(m_pData),
                  static_cast<size_t>(m_count) * sizeof(T));
    } else {
      for (unsigned i = 0; i < m_count; ++i) buffer[i] = std::move(m_pData[i]);
    }
  }
  releaseBuffer();
  m_pData = buffer;
  m_capacity = static_cast<unsigned>(newCapacity);
  m_count = n;
  return true;
}

template <class T>
bool KivArray<T>::remove(unsigned index, unsigned n) {
  if (index == kNotFound) return false;
  if (index >= m_count) {
    KIV_ASSERT(false, "Out of bounds array access");
    return false;
  }
  if (static_cast<uint64_t>(index) + n >= m_count) {
    setSize(index);
    return true;
  }
  if constexpr (kPlain) {
    std::memmove(static_cast<void*>(m_pData + index), static_cast<const void*>(m_pData + index + n),
                 static_cast<size_t>(m_count - index - n) * sizeof(T));
  } else {
    // Copied, not moved: the slots left beyond the count keep valid objects
    // that a later setSize within the capacity exposes again.
    for (unsigned i = index + n; i < m_count; ++i) m_pData[i - n] = m_pData[i];
  }
  m_count -= n;
  return true;
}

template <class T>
void KivArray<T>::clear() {
  if (m_external) {
    m_count = 0;
    m_capacity = 0;
    return;
  }
  releaseBuffer();
}

template <class T>
T KivArray<T>::pop() {
  if (m_count == 0) {
    KIV_ASSERT(false, "Out of bounds array access");
    return T();
  }
  T value(m_pData[m_count - 1]);  // copied: the slot keeps a valid object
  setSize(m_count - 1);
  return value;
}

template <class T>
void KivArray<T>::swap(unsigned i, unsigned j) {
  if (i == j) return;
  if (i >= m_count || j >= m_count) {
    KIV_ASSERT(false, "Out of bounds array access");
    return;
  }
  using std::swap;
  swap(m_pData[i], m_pData[j]);
}

template <class T>
bool KivArray<T>::checkSearchRange(unsigned start, unsigned* end, const char* const messages[3]) const {
  if (*end == kNotFound) *end = m_count - 1;
  if (start >= m_count) {
    KIV_ASSERT(false, messages[0]);
    return false;
  }
  if (*end >= m_count) {
    KIV_ASSERT(false, messages[1]);
    return false;
  }
  if (start > *end) {
    KIV_ASSERT(false, messages[2]);
    return false;
  }
  return true;
}

template <class T>
unsigned KivArray<T>::indexOf(const T& value, unsigned start, unsigned end) const {
  static const char* const messages[3] = {"Invalid start range passed to KivArray<T>::indexOf",
                                          "Invalid end range passed to KivArray<T>::indexOf",
                                          "Invalid range values passed to KivArray<T>::indexOf"};
  if (!checkSearchRange(start, &end, messages)) return kNotFound;
  for (unsigned i = start; i <= end; ++i)
    if (m_pData[i] == value) return i;
  return kNotFound;
}

template <class T>
unsigned KivArray<T>::lastIndexOf(const T& value, unsigned start, unsigned end) const {
  static const char* const messages[3] = {"Invalid start range passed to KivArray<T>::lastIndexOf",
                                          "Invalid end range passed to KivArray<T>::lastIndexOf",
                                          "Invalid range values passed to KivArray<T>::lastIndexOf"};
  if (!checkSearchRange(start, &end, messages)) return kNotFound;
  for (unsigned i = end + 1; i-- > start;)
    if (m_pData[i] == value) return i;
  return kNotFound;
}

template <class T>
int KivArray<T>::findIndex(const T& value) const {
  for (unsigned i = 0; i < m_count; ++i)
    if (m_pData[i] == value) return static_cast<int>(i);
  return -1;
}

template <class T>
void KivArray<T>::assign(const KivArray& other) {
  if (this == &other) return;
  setSize(0);
  setSize(other.m_count);
  if (m_count != other.m_count) return;
  if constexpr (kPlain) {
    if (m_count)
      std::memcpy(static_cast<void*>(m_pData), static_cast<const void*>(other.m_pData),
                  static_cast<size_t>(m_count) * sizeof(T));
  } else {
    for (unsigned i = 0; i < m_count; ++i) m_pData[i] = other.m_pData[i];
  }
}

template <class T>
void KivArray<T>::copyFrom(const KivArray& other) {
  assign(other);
}

template <class T>
void KivArray<T>::deleteRange(unsigned index, unsigned n) requires std::is_pointer_v<T> {
  if (static_cast<uint64_t>(index) + n > m_count) {
    KIV_ASSERT(false, "Out of bounds array access");
    return;
  }
  for (unsigned i = index; i < index + n; ++i) {
    delete m_pData[i];
    m_pData[i] = nullptr;
  }
  if (n) remove(index, n);
}

template <class T>
void KivArray<T>::deleteAll(bool releaseStorage) requires std::is_pointer_v<T> {
  for (unsigned i = 0; i < m_count; ++i) {
    delete m_pData[i];
    m_pData[i] = nullptr;
  }
  if (releaseStorage)
    clear();
  else
    setSize(0);
}

template <class T>
bool KivSerializableArray<T>::serializeCount(Serializer& serializer, uint32_t* count) {
  *count = this->m_count;
  serializer.u32(count);
  if (serializer.isWriting()) return true;
  if (static_cast<uint64_t>(*count) * sizeof(T) > kMaxStreamBytes) {
    KIV_LOG("Refusing to read an array of %u elements", *count);
    this->setSize(0);
    *count = 0;
    return false;
  }
  this->setSize(*count);
  if (this->m_count != *count) {
    *count = 0;
    return false;
  }
  return true;
}

template <class T>
void KivSerializableArray<T>::serialize(Serializer& serializer) {
  static_assert(KivArray<T>::kPlain, "only arrays of plain elements stream as a block");
  uint32_t count = 0;
  if (!serializeCount(serializer, &count) || count == 0) return;
  uint32_t bytes = static_cast<uint32_t>(count * sizeof(T));
  // A short stream then leaves zeros rather than stale memory.
  if (!serializer.isWriting()) std::memset(static_cast<void*>(this->m_pData), 0, bytes);
  serializer.bytes(&bytes, this->m_pData);
}
