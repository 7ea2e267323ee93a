/*
 * Keeps a JSON document as a tree of values, writes it back as text and answers lookups by name or
 * index with lenient conversion. Writing recurses through the tree and appends to one buffer,
 * which becomes a string at the end. Ownership runs downwards: the document deletes its root
 * object, containers delete their values, and a container value deletes its container. Values,
 * containers and short-named members come from static pools chosen by block size, so allocation
 * and release must work from sizes that lead to the same pool.
 */
#include "JOM.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <system_error>

#include "JOMText.h"
#include "Memory.h"
#include "SaturatingCast.h"

namespace {

using Units = std::u16string;

// Grows the buffer once and then fills it. The step through uint8_t keeps a byte of 0x80 or more
// from being sign-extended into a unit such as 0xFF80.
void appendAscii(Units& out, const char* text, unsigned int n) {
  const size_t at = out.size();
  out.resize(at + n);
  char16_t* o = out.data() + at;
  for (unsigned int i = 0; i < n; ++i) o[i] = static_cast<char16_t>(static_cast<uint8_t>(text[i]));
}

// A null text is written as an empty pair of quotes. Units from 0x20 up that need no escape pass
// unchanged, so both halves of a surrogate pair are copied as they are.
void appendQuoted(Units& out, const KivWString* text) {
  out.push_back(u'"');
  if (text) {
    const unsigned int n = JOMText::length(*text);
    const char16_t* units = JOMText::units(*text);
    for (unsigned int i = 0; i < n; ++i) {
      const char16_t u = units[i];
      switch (u) {
        case u'\b':
          out += u"\\b";
          break;
        case u'\f':
          out += u"\\f";
          break;
        case u'\n':
          out += u"\\n";
          break;
        case u'\r':
          out += u"\\r";
          break;
        case u'\t':
          out += u"\\t";
          break;
        case u'"':
          out += u"\\\"";
          break;
        case u'\\':
          out += u"\\\\";
          break;
        case u'/':
          // JSON allows "/" to be escaped but does not require it; a reader gets the same
          // character either way.
          out += u"\\/";
          break;
        default:
          if (u < 0x20) {
            // A raw control character is no valid JSON, and a raw 0 would
            // cut the text short when it is read back.
            static constexpr char kHex[] = "0123456789ABCDEF";
            out += u"\\u00";
            out.push_back(static_cast<char16_t>(kHex[u >> 4]));
            out.push_back(static_cast<char16_t>(kHex[u & 15]));
          } else {
            out.push_back(u);
          }
      }
    }
  }
  out.push_back(u'"');
}

// Declared ahead because arrays and objects write their children through it while it writes arrays
// and objects through them.
void appendValue(Units& out, const JOM::Value* value);

void appendArray(Units& out, const JOM::Array* array) {
  out.push_back(u'[');
  if (array) {
    for (unsigned int i = 0; i < array->count(); ++i) {
      if (i) out.push_back(u',');
      appendValue(out, (*array)[i]);
    }
  }
  out.push_back(u']');
}

void appendObject(Units& out, const JOM::Object* object) {
  out.push_back(u'{');
  if (object) {
    bool first = true;
    // Members appear in the order in which the map walks them. The flag replaces an index, which
    // the nodes do not have, to keep a comma from preceding the first member.
    for (auto* node = object->first(); node; node = object->next(node)) {
      if (!first) out.push_back(u',');
      first = false;
      appendQuoted(out, &node->key);
      out.push_back(u':');
      appendValue(out, node->value);
    }
  }
  out.push_back(u'}');
}

void appendNumber(Units& out, double value) {
  // formatNumber() writes at most 31 characters and a terminator, so 32 is the least this buffer
  // may hold.
  char text[32];
  appendAscii(out, text, JOM::formatNumber(value, text));
}

// Writes straight into one buffer: concatenating the children's strings would
// make writing quadratic in the nesting.
void appendValue(Units& out, const JOM::Value* value) {
  // A missing value and one of type null give the same text, so an empty slot in an array keeps
  // its position.
  if (!value) {
    out += u"null";
    return;
  }
  switch (value->getType()) {
    case JOM::TYPE_NULL:
      out += u"null";
      break;
    case JOM::TYPE_TRUE:
      out += u"true";
      break;
    case JOM::TYPE_STRING:
      appendQuoted(out, value->getText());
      break;
    case JOM::TYPE_NUMBER:
      appendNumber(out, value->getValue());
      break;
    case JOM::TYPE_OBJECT:
      appendObject(out, value->getObject());
      break;
    case JOM::TYPE_ARRAY:
      appendArray(out, value->getArray());
      break;
    // A type not handled above is written as false, the same fallback as Value::toString().
    default:
      out += u"false";
      break;
  }
}

KivWString* finish(const Units& units) { return JOMText::make(units.data(), units.size()); }

// One level of unwrapping: a one-element array stands for its element; an
// array of another length for nothing.
const JOM::Value* unwrapSingle(const JOM::Value* value, bool& ok) {
  // A null value leaves ok true and returns null, so callers that read the result test both. Only
  // one level is removed: [[5]] gives [5], which the number getters then turn into 0.
  ok = true;
  if (value && value->getType() == JOM::TYPE_ARRAY) {
    const JOM::Array* array = value->getArray();
    if (!array || array->count() != 1) {
      ok = false;
      return nullptr;
    }
    return (*array)[0];
  }
  return value;
}

// Text is converted and a one-element array counts as its element, so 2.5, "2.5" and [2.5] are all
// accepted. Booleans, null, objects and arrays of another length give 0.
float numberOf(const JOM::Value* value) {
  bool ok;
  value = unwrapSingle(value, ok);
  if (!ok || !value) return 0.0f;
  if (value->getType() == JOM::TYPE_STRING) return value->getText() ? value->getText()->toFloat() : 0.0f;
  if (value->getType() == JOM::TYPE_NUMBER) return static_cast<float>(value->getValue());
  return 0.0f;
}

int32_t intOf(const JOM::Value* value) {
  bool ok;
  value = unwrapSingle(value, ok);
  if (!ok || !value) return 0;
  if (value->getType() == JOM::TYPE_STRING) return value->getText() ? value->getText()->toInt() : 0;
  // A plain cast of a double outside the int32_t range, such as 3e9, is undefined behaviour.
  if (value->getType() == JOM::TYPE_NUMBER) return saturatingCast<int32_t>(value->getValue());
  return 0;
}

KivWString* stringOf(const JOM::Value* value, bool otherLengthGivesNull) {
  bool ok;
  const JOM::Value* inner = unwrapSingle(value, ok);
  // The flag separates the two kinds of container. For ["a","b"] an array's getter answers null,
  // while an object's getter answers the JSON text of the whole array. Value cannot be null here,
  // since only an array clears ok.
  if (!ok) return otherLengthGivesNull ? nullptr : value->toString();
  return inner ? inner->toString() : nullptr;
}

JOM::Object* objectOf(const JOM::Value* value) {
  return value && value->getType() == JOM::TYPE_OBJECT ? value->getObject() : nullptr;
}

}  // namespace

namespace {

// A block holding a KivWString and, after it, room for n units and the
// terminator; null when memory runs out.
void* fixedBlock(size_t n, char16_t** text) {
  // The string and its units share one allocation. The units need no padding, as the end of a
  // KivWString is also aligned for char16_t.
  void* block = Memory::allocate(sizeof(KivWString) + (n + 1) * sizeof(char16_t), Memory::HEAP_CURRENT,
                                 alignof(KivWString));
  *text =
      block ? reinterpret_cast<char16_t*>(static_cast<unsigned char*>(block) + sizeof(KivWString)) : nullptr;
  return block;
}

}  // namespace

// The block starts with the string, so deleting the string frees it whole.
KivWString* JOMText::makeFixed(const char16_t* units, size_t n) {
  char16_t* text;
  void* block = fixedBlock(n, &text);
  if (!block) return nullptr;
  // The test keeps a null pointer that comes with length 0 away from memcpy.
  if (n) std::memcpy(text, units, n * sizeof(char16_t));
  return new (block) KivWString(KivWString::External{}, text, static_cast<unsigned>(n));
}

KivWString* JOMText::makeFixed(const char* bytes, size_t n) {
  char16_t* text;
  void* block = fixedBlock(n, &text);
  if (!block) return nullptr;
  // The bytes are not copied here; the string's constructor receives both them and the room for
  // the units.
  return new (block) KivWString(KivWString::External{}, text, bytes, static_cast<unsigned>(n));
}

// ---- short parsed strings ----

namespace {

// A string value whose text (up to kUnits units) is a member of its own
// block: one block per parsed string.
class InlineString final : public JOM::ValueString {
 public:
  // With the terminator this makes 32 units, or 64 bytes, which already exceeds a ValuePool block;
  // these values therefore come from TextPool.
  static constexpr size_t kUnits = 31;

  InlineString(const char16_t* units, size_t n)
      : m_text(KivWString::External{}, fill(units, n), static_cast<unsigned>(n)) {
    adopt();
  }
  InlineString(const char* bytes, size_t n)
      : m_text(KivWString::External{}, m_units, bytes, static_cast<unsigned>(n)) {
    adopt();
  }

 private:
  char16_t* fill(const char16_t* units, size_t n) {
    if (n) std::memcpy(m_units, units, n * sizeof(char16_t));
    return m_units;
  }
  // Points the base class at the member text without owning it. The base destructor runs after
  // m_text is gone and must not delete it, as it was never a block of its own.
  void adopt() {
    m_pText = &m_text;
    m_ownsText = false;
  }

  // Written before m_text runs over them.
  char16_t m_units[kUnits + 1];
  KivWString m_text;
};

// A value owning a text of its own block; null (the text deleted) when
// memory runs out.
JOM::ValueString* withText(KivWString* text) {
  // Value's operator new is noexcept, so on failure this yields null and the constructor does not
  // run. Nobody would then own the text.
  auto* value = new JOM::ValueString(text);
  if (!value) delete text;
  return value;
}

}  // namespace

// ---- the pools ----

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;  // every value its own block, so ASan sees misuse
#else
constexpr bool kPooled = true;
#endif

// Blocks of one size carved from chunks of about 16 KB; free blocks are
// chained. When no block is in use the chunks go back to the heap, all but
// one kept for the next document. Main thread only, as the whole document
// model.
template <size_t Block>
class BlockPool {
 public:
  static constexpr size_t kBlock = Block;
  // The 16 bytes taken off are the chunk header. With 48-byte blocks this gives 16368 / 48 = 341
  // blocks, and header and blocks together fill 16384 bytes.
  static constexpr size_t kChunkBlocks = (16 * 1024 - 16) / kBlock;

  // Takes the block at the head of the chain, adding a chunk when the chain is empty. Null means
  // that the heap had no memory for one.
  void* take() {
    if (!m_pFree) grow();
    if (!m_pFree) return nullptr;
    FreeBlock* block = m_pFree;
    m_pFree = block->next;
    ++m_live;
    return block;
  }
  // The object in the block must already be destroyed, because its first bytes become the chain
  // link. The block must come from this pool, or the live count and the chunk lists go wrong.
  void give(void* p) {
    auto* block = static_cast<FreeBlock*>(p);
    block->next = m_pFree;
    m_pFree = block;
    if (--m_live == 0) releaseAll();
  }

 private:
  static_assert(kBlock % alignof(void*) == 0);
  struct FreeBlock {
    FreeBlock* next;
  };
  struct Chunk {
    Chunk* next;
  };
  // Holds the chunk link and keeps the first block on the chunk's 16-byte alignment.
  static constexpr size_t kHeader = 16;

  void grow() {
    auto* raw = static_cast<unsigned char*>(
        Memory::allocate(kHeader + kBlock * kChunkBlocks, Memory::HEAP_CURRENT, 16));
    // On failure the free chain stays empty, which take() reports as null.
    if (raw) carve(raw);
  }
  void carve(unsigned char* raw) {
    auto* chunk = reinterpret_cast<Chunk*>(raw);
    chunk->next = m_pChunks;
    m_pChunks = chunk;
    // Runs from the last block to the first so that the chain hands them out in rising address
    // order.
    for (size_t i = kChunkBlocks; i-- > 0;) {
      auto* block = reinterpret_cast<FreeBlock*>(raw + kHeader + i * kBlock);
      block->next = m_pFree;
      m_pFree = block;
    }
  }
  void releaseAll() {
    if (!m_pChunks) return;
    // The head is the chunk added last. The others can be freed because no block in them is in
    // use.
    Chunk* kept = m_pChunks;
    for (Chunk* c = kept->next; c;) {
      Chunk* next = c->next;
      Memory::free(c);
      c = next;
    }
    kept->next = nullptr;
    m_pChunks = nullptr;
    // The old chain runs through chunks just freed, so it is dropped whole and rebuilt from the
    // kept chunk alone.
    m_pFree = nullptr;
    carve(reinterpret_cast<unsigned char*>(kept));
  }

  FreeBlock* m_pFree = nullptr;
  Chunk* m_pChunks = nullptr;
  size_t m_live = 0;
};

// Values and objects; short parsed strings; arrays; member nodes with
// names of up to 15 units.
using ValuePool = BlockPool<48>;
using TextPool = BlockPool<(sizeof(InlineString) + 7) / 8 * 8>;
using ArrayPool = BlockPool<(sizeof(JOM::Array) + 7) / 8 * 8>;
using NodePool = BlockPool<(sizeof(JOM::Object::Node) + 16 * sizeof(char16_t) + 7) / 8 * 8>;

template <class Pool>
Pool& pool() {
  // There is one instance per pool type. Two aliases whose block sizes come out equal name the
  // same type and share one pool.
  static Pool instance;
  return instance;
}

// A block of size bytes from the pool when it fits (and pools are on), else
// from the current heap.
template <class Pool>
void* pooledNew(size_t size) {
  // The size alone decides between pool and heap. pooledDelete() repeats this test, so the two
  // conditions must change together.
  if (kPooled && size <= Pool::kBlock) return pool<Pool>().take();
  return Memory::allocate(size, Memory::HEAP_CURRENT, 16);
}

template <class Pool>
void pooledDelete(void* block, size_t size) {
  if (!block) return;
  if (kPooled && size <= Pool::kBlock) {
    pool<Pool>().give(block);
    return;
  }
  Memory::free(block);
}

template <class Pool>
void* pooledNewOrThrow(size_t size) {
  void* block = pooledNew<Pool>(size);
  // The operators using this are not noexcept. Returning null from them would let the constructor
  // run on a null address, so failure has to throw.
  if (!block) throw std::bad_alloc();
  return block;
}

}  // namespace

// Being noexcept, this makes a failed new expression yield null instead of throwing. Sizes above
// 48 bytes go to the text pool, or to the heap when they exceed its blocks too.
void* JOM::Value::operator new(size_t size) noexcept {
  return size <= ValuePool::kBlock ? pooledNew<ValuePool>(size) : pooledNew<TextPool>(size);
}
// The size must be that of the complete object, since it selects the pool as it did in operator
// new. Deleting through a base pointer passes that size only with a virtual destructor.
void JOM::Value::operator delete(void* block, size_t size) {
  if (size <= ValuePool::kBlock)
    pooledDelete<ValuePool>(block, size);
  else
    pooledDelete<TextPool>(block, size);
}

// Objects fit the values' blocks and come from their pool too.
static_assert(sizeof(JOM::Object) <= ValuePool::kBlock);

void* JOM::Object::operator new(size_t size) { return pooledNewOrThrow<ValuePool>(size); }
void JOM::Object::operator delete(void* block, size_t size) { pooledDelete<ValuePool>(block, size); }

void* JOM::Array::operator new(size_t size) { return pooledNewOrThrow<ArrayPool>(size); }
void JOM::Array::operator delete(void* block, size_t size) { pooledDelete<ArrayPool>(block, size); }

// A member's node block: the node and, for a name over a buffer of its own
// block, the name's units after it.
namespace {

// The block does not record its size, so it is worked out again from the key. The result must fall
// on the same side of NodePool::kBlock as the size given to allocateNode(), or the block would go
// back to the wrong place.
size_t nodeBytes(const JOM::Object::Node* node) {
  return sizeof(JOM::Object::Node) + (node->key.isExternal() ? node->key.capacity() * sizeof(char16_t) : 0);
}

}  // namespace

void* JOM::Object::allocateNode(size_t bytes) {
  // A name of 15 units and its terminator just fit a pool block; with 16 units the node goes to
  // the heap.
  if (kPooled && bytes <= NodePool::kBlock) return pool<NodePool>().take();
  return Memory::allocate(bytes, Memory::HEAP_CURRENT, alignof(Node));
}

void JOM::Object::releaseNode(Node* node) {
  // Measured first because the key it reads is destroyed with the node. The node was built by
  // placement new, so its destructor is called by hand and the memory returned separately.
  const size_t bytes = nodeBytes(node);
  node->~Node();
  pooledDelete<NodePool>(node, bytes);
}

// ---- values ----

KivWString* JOM::Value::toString() const {
  if (m_type == TYPE_NULL) return JOMText::make(u"null", 4);
  if (m_type == TYPE_TRUE) return JOMText::make(u"true", 4);
  return JOMText::make(u"false", 5);
}

// The type tag is what makes the cast valid: a value tagged as a string must really be a
// ValueString. The three getters below depend on their tags in the same way.
const KivWString* JOM::Value::getText() const {
  return m_type == TYPE_STRING ? static_cast<const ValueString*>(this)->text() : nullptr;
}
double JOM::Value::getValue() const {
  return m_type == TYPE_NUMBER ? static_cast<const ValueNum*>(this)->value() : 0.0;
}
JOM::Object* JOM::Value::getObject() const {
  return m_type == TYPE_OBJECT ? static_cast<const ValueObj*>(this)->object() : nullptr;
}
JOM::Array* JOM::Value::getArray() const {
  return m_type == TYPE_ARRAY ? static_cast<const ValueArray*>(this)->array() : nullptr;
}

KivWString* JOM::ValueNum::toString() const {
  char text[32];
  const unsigned int n = formatNumber(m_value, text);
  Units units;
  appendAscii(units, text, n);
  return finish(units);
}

JOM::ValueString::~ValueString() {
  if (m_ownsText) delete m_pText;
}

// Returns a copy without quotes or escapes, so deleting the result leaves the value alone. A null
// text gives null here but an empty pair of quotes in toJSON().
KivWString* JOM::ValueString::toString() const { return m_pText ? new KivWString(*m_pText) : nullptr; }

KivWString* JOM::ValueString::toJSON() const {
  Units units;
  appendQuoted(units, m_pText);
  return finish(units);
}

void JOM::ValueString::setText(KivWString* text) {
  // Setting the current text again must do nothing: it would otherwise be deleted and then kept,
  // and the member text of a short string would be marked as owned.
  if (text == m_pText) return;
  if (m_ownsText) delete m_pText;
  m_pText = text;
  m_ownsText = true;
}

// Up to 31 units the value and its text are one block; from 32 on the text has a block of its own.
// Null when memory runs out.
JOM::ValueString* JOM::ValueString::make(const char16_t* units, size_t n) {
  if (n <= InlineString::kUnits) return new InlineString(units, n);
  KivWString* text = JOMText::makeFixed(units, n);
  return text ? withText(text) : nullptr;
}

JOM::ValueString* JOM::ValueString::make(const char* bytes, size_t n) {
  if (n <= InlineString::kUnits) return new InlineString(bytes, n);
  KivWString* text = JOMText::makeFixed(bytes, n);
  return text ? withText(text) : nullptr;
}

JOM::ValueArray::ValueArray() : Value(TYPE_ARRAY), m_pArray(new Array) {}
// Takes ownership of the array. Null is replaced by an empty one, so the value starts with a
// container either way.
JOM::ValueArray::ValueArray(Array* array) : Value(TYPE_ARRAY), m_pArray(array ? array : new Array) {}
JOM::ValueArray::~ValueArray() { delete m_pArray; }
KivWString* JOM::ValueArray::toString() const {
  Units units;
  appendArray(units, m_pArray);
  return finish(units);
}

JOM::ValueObj::ValueObj() : Value(TYPE_OBJECT), m_pObject(new Object) {}
JOM::ValueObj::ValueObj(Object* object) : Value(TYPE_OBJECT), m_pObject(object ? object : new Object) {}
JOM::ValueObj::~ValueObj() { delete m_pObject; }
KivWString* JOM::ValueObj::toString() const {
  Units units;
  appendObject(units, m_pObject);
  return finish(units);
}

// ---- containers ----

JOM::Array::~Array() {
  for (unsigned int i = 0; i < count(); ++i) delete (*this)[i];
  // Emptied so that the base destructor finds no pointers to deleted values.
  setSize(0);
}

KivWString* JOM::Array::toJSON() const {
  Units units;
  appendArray(units, this);
  return finish(units);
}

// The element may be an object or a one-element array holding one. Two or more elements give null,
// unlike the lookup by name in Object.
JOM::Object* JOM::Array::getObject(unsigned int index) const {
  bool ok;
  const Value* value = unwrapSingle((*this)[index], ok);
  return ok ? objectOf(value) : nullptr;
}

JOM::Array* JOM::Array::getArray(unsigned int index) const {
  const Value* value = (*this)[index];
  return value ? value->getArray() : nullptr;
}

float JOM::Array::getNumber(unsigned int index) const { return numberOf((*this)[index]); }
int32_t JOM::Array::getInt(unsigned int index) const { return intOf((*this)[index]); }

KivWString* JOM::Array::getString(unsigned int index) const {
  const Value* value = (*this)[index];
  return value ? stringOf(value, true) : nullptr;
}

JOM::Object::~Object() { clear(); }

void JOM::Object::clear() {
  // The values are deleted while the nodes can still be walked; the base clear() then disposes of
  // the nodes.
  for (auto* node = first(); node; node = next(node)) {
    delete node->value;
    node->value = nullptr;
  }
  KivMap<Value*, KivWString>::clear();
}

bool JOM::Object::add(const KivWString& name, Value* value) { return insert(value, name) != nullptr; }

// The map frees the node's block, units included, when the node goes.
bool JOM::Object::add(const char16_t* name, size_t n, Value* value) {
  const size_t units = (n + 1) * sizeof(char16_t);
  // One block holds the node and its name: for "abc" that is sizeof(Node) plus 4 units, or 8
  // bytes.
  void* block = allocateNode(sizeof(Node) + units);
  // The value has not been touched at this point, so it still belongs to the caller.
  if (!block) return false;
  auto* text = reinterpret_cast<char16_t*>(static_cast<unsigned char*>(block) + sizeof(Node));
  if (n) std::memcpy(text, name, n * sizeof(char16_t));
  // The key refers to the units behind the node, so the name lives exactly as long as the block.
  // The links start null and the colour red, ready for insertNode() to place the node in the tree.
  return insertNode(new (block) Node{KivWString(KivWString::External{}, text, static_cast<unsigned>(n)),
                                     nullptr, nullptr, nullptr, kRed, value});
}

bool JOM::Object::add(const char* name, size_t n, Value* value) {
  const size_t units = (n + 1) * sizeof(char16_t);
  void* block = allocateNode(sizeof(Node) + units);
  if (!block) return false;
  auto* text = reinterpret_cast<char16_t*>(static_cast<unsigned char*>(block) + sizeof(Node));
  return insertNode(new (block) Node{KivWString(KivWString::External{}, text, name, static_cast<unsigned>(n)),
                                     nullptr, nullptr, nullptr, kRed, value});
}

JOM::Value* JOM::Object::member(const KivWString& name) const {
  auto* node = find(name);
  return node ? node->value : nullptr;
}

bool JOM::Object::remove(const KivWString& name) {
  auto* node = find(name);
  if (!node) return false;
  // Deleted before erase(), after which the node can no longer be read.
  delete node->value;
  return erase(node);
}

KivWString* JOM::Object::toJSON() const {
  Units units;
  appendObject(units, this);
  return finish(units);
}

JOM::Object* JOM::Object::getObject(const KivWString& name) const {
  const Value* value = member(name);
  if (value && value->getType() == TYPE_ARRAY) {
    const Array* array = value->getArray();
    // Takes the first element of an array of any length: [{"a":1},{"a":2}] gives the object with
    // 1. An empty array gives null.
    value = array && array->count() ? (*array)[0] : nullptr;
  }
  return objectOf(value);
}

JOM::Array* JOM::Object::getArray(const KivWString& name) const {
  const Value* value = member(name);
  return value ? value->getArray() : nullptr;
}

bool JOM::Object::getBool(const KivWString& name) const {
  bool ok;
  const Value* value = unwrapSingle(member(name), ok);
  // Only a real true counts, alone or as [true]; the number 1 and the text "true" give false.
  return ok && value && value->getType() == TYPE_TRUE;
}

float JOM::Object::getNumber(const KivWString& name) const { return numberOf(member(name)); }
int32_t JOM::Object::getInt(const KivWString& name) const { return intOf(member(name)); }

KivWString* JOM::Object::getString(const KivWString& name) const {
  const Value* value = member(name);
  return value ? stringOf(value, false) : nullptr;
}

// ---- the document ----

JOM::JOM() : m_pRoot(new Object) {}
JOM::~JOM() { delete m_pRoot; }

// Takes ownership of the new root and deletes the old tree. Setting the same root again returns
// early, as it would be deleted and then kept. Null is accepted, and the lookups then answer null,
// 0 or false.
void JOM::setRoot(Object* root) {
  if (root == m_pRoot) return;
  delete m_pRoot;
  m_pRoot = root;
}

bool JOM::parse(Reader& reader) {
  Object* root = nullptr;
  const bool ok = parse(reader, root);
  // Runs on failure too, so the previous document is gone even when the result is false.
  setRoot(root);
  return ok;
}

bool JOM::parse(const char* utf8, uint32_t size) {
  StringReader reader(utf8, utf8 ? size : 0);
  return parse(reader);
}

JOM::Object* JOM::getObject(const KivWString& name) const {
  return m_pRoot ? m_pRoot->getObject(name) : nullptr;
}
JOM::Array* JOM::getArray(const KivWString& name) const {
  return m_pRoot ? m_pRoot->getArray(name) : nullptr;
}
bool JOM::getBool(const KivWString& name) const { return m_pRoot && m_pRoot->getBool(name); }
float JOM::getNumber(const KivWString& name) const { return m_pRoot ? m_pRoot->getNumber(name) : 0.0f; }
int32_t JOM::getInt(const KivWString& name) const { return m_pRoot ? m_pRoot->getInt(name) : 0; }
KivWString* JOM::getString(const KivWString& name) const {
  return m_pRoot ? m_pRoot->getString(name) : nullptr;
}

KivWString* JOM::toJSON() const {
  Units units;
  // A null root is written as {}.
  appendObject(units, m_pRoot);
  return finish(units);
}

KivWString* JOM::quoteString(const KivWString& text) {
  Units units;
  appendQuoted(units, &text);
  return finish(units);
}

// Writes terminated text and returns its length without the terminator; out needs room for 32
// characters. For example 0.5 gives "0.5", 1000000 gives "1e+06" and 1234567 gives "1234567".
unsigned int JOM::formatNumber(double value, char* out) {
  // Infinities come from overflowing input ("1e999"); they are written so
  // that they read back as infinities. NaN has no JSON form.
  if (std::isnan(value)) {
    std::memcpy(out, "null", 5);
    return 4;
  }
  if (std::isinf(value)) {
    const char* text = value < 0 ? "-1e999" : "1e999";
    const unsigned int n = value < 0 ? 6 : 5;
    std::memcpy(out, text, n + 1);
    return n;
  }
  // "%g" text when it is exact, so short values keep their familiar form;
  // otherwise the shortest text that reads back to the same double.
  if (value != 0.0 && std::fabs(value) < std::numeric_limits<double>::min()) {
    // Subnormals: too few bits for the digit rule below.
    auto r = std::to_chars(out, out + 31, value, std::chars_format::general, 6);
    // The digit count cannot decide here. The smallest subnormal has the one-digit shortest form
    // 5e-324, yet its six-digit text is 4.94066e-324. So the text is read back and replaced when
    // it differs.
    double back = 0.0;
    const auto rb = std::from_chars(out, r.ptr, back);
    if (rb.ec != std::errc() || back != value) r = std::to_chars(out, out + 31, value);
    *r.ptr = 0;
    return static_cast<unsigned int>(r.ptr - out);
  }
  // For normal doubles "%g" (6 significant digits) reads back exactly when
  // the shortest form has at most 6 digits, and then it shows those digits.
  char sci[40];
  const auto r = std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific);
  *r.ptr = 0;
  // Splits the text into sign, digits and decimal exponent: 1500 arrives as "1.5e+03" and gives
  // digits "15", k = 2 and exponent 3.
  const char* p = sci;
  const bool negative = *p == '-';
  if (negative) ++p;
  // The shortest form of a double has at most 17 significant digits.
  char digits[24];
  unsigned int k = 0;
  for (; *p && *p != 'e'; ++p)
    if (*p != '.') digits[k++] = *p;
  int exponent = 0;
  if (*p == 'e') {
    const bool negativeExponent = p[1] == '-';
    // Skips the "e" and the sign, which to_chars writes even for a positive exponent.
    for (p += 2; *p; ++p) exponent = exponent * 10 + (*p - '0');
    if (negativeExponent) exponent = -exponent;
  }
  // Six digits would lose information, as with 0.30000000000000004, which has 17.
  if (k > 6) {
    const auto shortest = std::to_chars(out, out + 31, value);
    *shortest.ptr = 0;
    return static_cast<unsigned int>(shortest.ptr - out);
  }
  char* o = out;
  if (negative) *o++ = '-';
  // The rule of "%g" at six digits: 100000 and 0.0001 stay in fixed form, while 1000000 becomes
  // "1e+06" and 0.00001 becomes "1e-05".
  if (exponent < -4 || exponent >= 6) {
    *o++ = digits[0];
    if (k > 1) {
      *o++ = '.';
      for (unsigned int i = 1; i < k; ++i) *o++ = digits[i];
    }
    *o++ = 'e';
    *o++ = exponent < 0 ? '-' : '+';
    const int magnitude = exponent < 0 ? -exponent : exponent;
    // The exponent has at least two digits and gets a third only when needed, as in "1e+100".
    if (magnitude >= 100) *o++ = static_cast<char>('0' + magnitude / 100);
    *o++ = static_cast<char>('0' + magnitude / 10 % 10);
    *o++ = static_cast<char>('0' + magnitude % 10);
  } else if (exponent >= 0) {
    // Zeros fill the places after the last digit: "15" with exponent 3 gives 1500.
    for (int i = 0; i <= exponent; ++i) *o++ = static_cast<unsigned int>(i) < k ? digits[i] : '0';
    // Digits left over form the fraction: "125" with exponent 1 has written 12 and goes on with
    // .5.
    if (k > static_cast<unsigned int>(exponent) + 1) {
      *o++ = '.';
      for (unsigned int i = static_cast<unsigned int>(exponent) + 1; i < k; ++i) *o++ = digits[i];
    }
  } else {
    *o++ = '0';
    *o++ = '.';
    // An exponent of -3 needs two zeros after the point, so "123" becomes 0.00123.
    for (int i = -1; i > exponent; --i) *o++ = '0';
    for (unsigned int i = 0; i < k; ++i) *o++ = digits[i];
  }
  *o = 0;
  return static_cast<unsigned int>(o - out);
}
