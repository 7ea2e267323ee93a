// JOM: the engine's JSON document model. A document is one root object; its
// values (null, true, false, string, number, object, array) are owned by their
// parent container and deleted with it.
//
// The dialect is lenient: a UTF-8 byte-order mark, white space and any other
// non-ASCII byte outside strings are skipped, "//" and "/* */" comments are
// allowed, arrays tolerate one comma before their first and after their last
// element, a value missing before ",", "}" or "]" reads as the number 0, and a
// duplicate member name keeps its first value. Objects accept no stray comma.
// Nesting deeper than kMaxDepth containers fails the parse.
//
// Numbers are written in the shortest text that reads back to the same double
// ("%g" text when that is exact, so 0.5 stays "0.5"); reading and writing never
// depend on the process locale. Strings are UTF-16; characters above U+FFFF are
// kept as surrogate pairs.
//
// Parsing never throws and never asserts: a failure anywhere deletes what was
// built and yields no object. The getters never fail: an absent member, a null
// slot or a value of the wrong type gives the stated default.
//
// Main thread only (nothing here is locked).
#pragma once
#include <cstddef>
#include <cstdint>

#include "KivArray.h"
#include "KivMap.h"
#include "KivObject.h"
#include "KivWString.h"

class JOM : public KivObject {
 public:
  enum Type : uint32_t {
    TYPE_NULL = 0,
    TYPE_TRUE = 1,
    TYPE_FALSE = 2,
    TYPE_STRING = 3,
    TYPE_NUMBER = 4,
    TYPE_OBJECT = 5,
    TYPE_ARRAY = 6,
  };
  // Containers nested deeper than this make the parse fail.
  static constexpr int kMaxDepth = 256;

  class Object;
  class Array;

  // The literals (null, true, false) and the base of every value.
  class Value : public KivObject {
   public:
    explicit Value(uint32_t type) : m_type(type) {}
    ~Value() override = default;
    // Values come from a pool of small blocks (a document holds many); the
    // pool returns its memory to the engine heap when its last value goes.
    // Null (no value constructed) when memory runs out under a test reporter.
    static void* operator new(size_t size) noexcept;
    static void operator delete(void* block, size_t size);
    // A new string the caller deletes: "null" for null, "true" for true,
    // "false" for every other literal; the subclasses give their own text
    // (null for a string value without text).
    virtual KivWString* toString() const;
    // A new string the caller deletes: the value's JSON text.
    virtual KivWString* toJSON() const { return toString(); }

    uint32_t getType() const { return m_type; }
    // Null-safe views of the payload (null or 0 when the value is another type).
    const KivWString* getText() const;
    double getValue() const;
    Object* getObject() const;
    Array* getArray() const;

   protected:
    uint32_t m_type;
  };

  class ValueNum : public Value {
   public:
    explicit ValueNum(double value) : Value(TYPE_NUMBER), m_value(value) {}
    KivWString* toString() const override;
    KivWString* toJSON() const override { return toString(); }
    double value() const { return m_value; }
    void setValue(double value) { m_value = value; }

   private:
    double m_value;
  };

  class ValueString : public Value {
   public:
    // Takes ownership of text (may be null).
    explicit ValueString(KivWString* text = nullptr) : Value(TYPE_STRING), m_pText(text) {}
    ~ValueString() override;
    KivWString* toString() const override;  // a copy of the text, or null
    KivWString* toJSON() const override;    // quoted and escaped; "\"\"" without text
    const KivWString* text() const { return m_pText; }
    // Replaces the text, taking ownership (null clears it).
    void setText(KivWString* text);
    // A new value holding a copy of n units, or of n bytes widened to units
    // one for one (hashed while they are copied): a short text lives in the
    // value's own block. Null when memory runs out under a test reporter.
    static ValueString* make(const char16_t* units, size_t n);
    static ValueString* make(const char* bytes, size_t n);

   protected:
    KivWString* m_pText;
    // False while the text is a member of the value itself.
    bool m_ownsText = true;
  };

  class ValueArray : public Value {
   public:
    ValueArray();
    // Takes ownership of array (null is replaced by an empty one).
    explicit ValueArray(Array* array);
    ~ValueArray() override;
    KivWString* toString() const override;
    KivWString* toJSON() const override { return toString(); }
    Array* array() const { return m_pArray; }

   private:
    Array* m_pArray;
  };

  class ValueObj : public Value {
   public:
    ValueObj();
    // Takes ownership of object (null is replaced by an empty one).
    explicit ValueObj(Object* object);
    ~ValueObj() override;
    KivWString* toString() const override;
    KivWString* toJSON() const override { return toString(); }
    Object* object() const { return m_pObject; }

   private:
    Object* m_pObject;
  };

  // Elements are owned: the destructor deletes each (null slots are allowed).
  // Index arguments must be below the element count.
  class Array : public KivArray<Value*> {
   public:
    Array() = default;
    ~Array();
    Array(const Array&) = delete;
    Array& operator=(const Array&) = delete;
    // From a pool of blocks of their size; bad_alloc as the global new.
    static void* operator new(size_t size);
    static void operator delete(void* block, size_t size);

    // The array's JSON text, new; the caller deletes it.
    KivWString* toJSON() const;

    Object* getObject(unsigned int index) const;
    Array* getArray(unsigned int index) const;
    float getNumber(unsigned int index) const;
    int32_t getInt(unsigned int index) const;
    // New text the caller deletes, or null.
    KivWString* getString(unsigned int index) const;
    Value* at(unsigned int index) const { return (*this)[index]; }
  };

  // Members by name, in the order of the name keys (not of insertion); values
  // owned. Adding a name already present is refused by the map: the caller
  // keeps (and deletes) the refused value.
  class Object : public KivMap<Value*, KivWString> {
   public:
    Object() = default;
    ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    // From the values' pool, as the values; bad_alloc as the global new.
    static void* operator new(size_t size);
    static void operator delete(void* block, size_t size);

    // Deletes every value in key order and empties the map.
    void clear();
    // Adds a member; false (the value is not taken) when the name exists.
    bool add(const KivWString& name, Value* value);
    // The same for a name of n units, stored in the member's own block (one
    // allocation per member); false also when memory runs out.
    bool add(const char16_t* name, size_t n, Value* value);
    // The same for a name of n bytes taken as units one for one (the
    // reader's plain ASCII names).
    bool add(const char* name, size_t n, Value* value);
    // The member's value, or null when absent.
    Value* member(const KivWString& name) const;
    // Deletes the member's value and the member; false when it is absent.
    bool remove(const KivWString& name);

    KivWString* toJSON() const;

    // Lenient getters; an absent member gives null, false, 0.0 or 0.
    Object* getObject(const KivWString& name) const;
    Array* getArray(const KivWString& name) const;
    bool getBool(const KivWString& name) const;
    float getNumber(const KivWString& name) const;
    int32_t getInt(const KivWString& name) const;
    KivWString* getString(const KivWString& name) const;

   protected:
    // Member nodes (a short name in the node's block) come from a pool.
    void* allocateNode(size_t bytes) override;
    void releaseNode(Node* node) override;
  };

  // A source of characters: next() gives the bytes of the next UTF-8 character
  // (its length in *length, 1 to 4, never reaching past the source's end) or
  // null at the end. The parser pushes back at most one one-byte character.
  class Reader {
   public:
    virtual ~Reader() = default;
    virtual const char* next(unsigned int* length) = 0;

    // The push-back slot (0 = empty) and the byte handed out when it is taken.
    uint8_t m_pushedBack = 0;
    char m_pushedBuffer = 0;
  };

  // Reads UTF-8 text held by the caller (not copied); ends at size bytes or at
  // the first 0 byte. A sequence cut off by the end is shortened, never read
  // past the buffer.
  class StringReader final : public Reader {
   public:
    StringReader(const char* text, uint32_t size) : m_pText(text), m_size(size) {}
    // Bytes of the character whose lead byte is b (a stray continuation byte
    // counts one), before the cut at the end of the text.
    static unsigned int charLength(uint8_t b) {
      static constexpr uint8_t kLengths[16] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 3, 4};
      return kLengths[b >> 4];
    }
    const char* next(unsigned int* length) override {
      if (m_pos >= m_size || m_pText[m_pos] == 0) return nullptr;
      const char* at = m_pText + m_pos;
      unsigned int n = charLength(static_cast<uint8_t>(*at));
      if (n > m_size - m_pos) n = m_size - m_pos;
      m_pos += n;
      *length = n;
      return at;
    }
    uint32_t position() const { return m_pos; }
    // The unread bytes (up to the end, not stopping at a 0 byte) and a
    // forward skip over some of them: the parser's fast path over runs of
    // one-byte characters.
    const char* cursor(uint32_t* available) const {
      *available = m_size - m_pos;
      return m_pText + m_pos;
    }
    void skip(uint32_t n) { m_pos += n; }

   private:
    const char* m_pText;
    uint32_t m_size;
    uint32_t m_pos = 0;
  };

  JOM();
  ~JOM() override;
  JOM(const JOM&) = delete;
  JOM& operator=(const JOM&) = delete;

  // The object read from reader (true), or null and false; text after the
  // object's closing brace is not read.
  static bool parse(Reader& reader, Object*& root);
  // Replaces this document's root with the object read from reader; on
  // failure the document has no root.
  bool parse(Reader& reader);
  bool parse(const char* utf8, uint32_t size);

  // The root object; null after a failed parse.
  Object* getRoot() const { return m_pRoot; }
  // Replaces the root (taken over; null leaves none).
  void setRoot(Object* root);

  // The root's getters, with their defaults when there is no root.
  Object* getObject(const KivWString& name) const;
  Array* getArray(const KivWString& name) const;
  bool getBool(const KivWString& name) const;
  float getNumber(const KivWString& name) const;
  int32_t getInt(const KivWString& name) const;
  KivWString* getString(const KivWString& name) const;
  // The root's JSON text ("{}" without a root), new; the caller deletes it.
  KivWString* toJSON() const;

  // The JSON text of text: quoted, with backspace, form feed, line feed,
  // carriage return, tab, double quote, backslash and slash escaped, and every
  // other unit below U+0020 (U+0000 included) as "\u00XX" in capitals.
  static KivWString* quoteString(const KivWString& text);
  // The text of a number as toJSON writes it, into out (at least 32 bytes);
  // returns its length.
  static unsigned int formatNumber(double value, char* out);

 private:
  Object* m_pRoot;
};
