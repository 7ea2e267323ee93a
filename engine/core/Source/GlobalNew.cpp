// Every global allocation goes through the engine allocator (current heap).
#include <cstddef>
#include <new>

#include "Memory.h"

namespace {

// The throwing forms never return null: a failure that came back from the
// allocator's assertion (only under a test reporter) becomes bad_alloc.
void* allocateOrThrow(std::size_t size, unsigned alignment) {
  void* block = Memory::allocate(size, Memory::HEAP_CURRENT, alignment);
  if (!block) throw std::bad_alloc();
  return block;
}

}  // namespace

void* operator new(std::size_t size) { return allocateOrThrow(size, 4); }
// The size already includes any element count the compiler stores for array deletion, so arrays
// need no handling of their own.
void* operator new[](std::size_t size) { return allocateOrThrow(size, 4); }
// Being noexcept, this form hands a null straight back, and the new expression then skips the
// constructor.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return Memory::allocate(size, Memory::HEAP_CURRENT, 4);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return Memory::allocate(size, Memory::HEAP_CURRENT, 4);
}
// The compiler picks the align_val_t forms for types that need more alignment than plain new
// promises, and passes the type's alignment.
void* operator new(std::size_t size, std::align_val_t align) {
  return allocateOrThrow(size, static_cast<unsigned>(align));
}
void* operator new[](std::size_t size, std::align_val_t align) {
  return allocateOrThrow(size, static_cast<unsigned>(align));
}
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
  return Memory::allocate(size, Memory::HEAP_CURRENT, static_cast<unsigned>(align));
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
  return Memory::allocate(size, Memory::HEAP_CURRENT, static_cast<unsigned>(align));
}

// The delete forms all end in Memory::free, which gets the pointer alone; size and alignment are
// dropped. New and delete must stay replaced together, since a block from one allocator must not
// be handed to another's deallocator.
void operator delete(void* block) noexcept { Memory::free(block); }
void operator delete[](void* block) noexcept { Memory::free(block); }
void operator delete(void* block, std::size_t) noexcept { Memory::free(block); }
void operator delete[](void* block, std::size_t) noexcept { Memory::free(block); }
// A delete expression does not choose the nothrow forms; the language calls them when a
// constructor throws after the matching nothrow new.
void operator delete(void* block, const std::nothrow_t&) noexcept { Memory::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { Memory::free(block); }
void operator delete(void* block, std::align_val_t) noexcept { Memory::free(block); }
void operator delete[](void* block, std::align_val_t) noexcept { Memory::free(block); }
void operator delete(void* block, std::size_t, std::align_val_t) noexcept { Memory::free(block); }
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept { Memory::free(block); }
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept { Memory::free(block); }
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept { Memory::free(block); }
