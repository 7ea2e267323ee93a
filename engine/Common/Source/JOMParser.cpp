// The JSON reader. One template serves every Reader; for the StringReader
// (a final class) the character fetch is inlined, which is most of the
// parsing speed.
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <system_error>
#include <type_traits>
#include <vector>

#include "JOM.h"
#include "JOMText.h"

namespace {

// A character: its bytes in the source (or in the push-back buffer).
struct Char {
  const char* bytes = nullptr;
  unsigned int length = 0;
  uint8_t first() const { return static_cast<uint8_t>(bytes[0]); }
};

bool isIn(uint8_t b, const char* set) {
  for (; *set; ++set)
    if (static_cast<uint8_t>(*set) == b) return true;
  return false;
}

// A byte that ends a skip at once: no white space, no comment, no
// non-ASCII character.
bool isPlainToken(uint8_t b) { return b >= 33 && b < 0x80 && b != '/'; }

template <class R>
class Parser {
 public:
  explicit Parser(R& reader) : m_reader(reader) {}

  JOM::Object* parseObject();

 private:
  bool take(Char& c) {
    if (m_reader.m_pushedBack) {
      m_reader.m_pushedBuffer = static_cast<char>(m_reader.m_pushedBack);
      m_reader.m_pushedBack = 0;
      c.bytes = &m_reader.m_pushedBuffer;
      c.length = 1;
      return true;
    }
    c.bytes = m_reader.next(&c.length);
    return c.bytes != nullptr && c.length != 0;
  }
  void pushBack(const Char& c) { m_reader.m_pushedBack = c.first(); }
  // Skips white space, comments and non-ASCII characters and pushes back the
  // next character: true when there is one and (expected given) it is one of
  // expected's bytes.
  bool skipSpace(const char* expected) {
    // The common case inline: the next character is already the token
    // (pushed back, or the next byte of the text), which stays where it is.
    if (const uint8_t pushed = m_reader.m_pushedBack) {
      if (isPlainToken(pushed)) return expected == nullptr || isIn(pushed, expected);
    } else if constexpr (std::is_same_v<R, JOM::StringReader>) {
      uint32_t available = 0;
      const char* p = m_reader.cursor(&available);
      if (available && isPlainToken(static_cast<uint8_t>(p[0]))) {
        const auto b = static_cast<uint8_t>(p[0]);
        m_reader.skip(1);
        m_reader.m_pushedBack = b;
        return expected == nullptr || isIn(b, expected);
      }
    }
    return skipSpaceSlow(expected);
  }
  bool skipSpaceSlow(const char* expected);
  JOM::Value* parseValue();
  bool parseString(std::u16string& out);
  bool plainString(const char** text, uint32_t* n);
  JOM::Array* parseArray();
  JOM::Value* parseNumber(Char c);
  JOM::Value* parseWord(Char c);

  R& m_reader;
  int m_depth = 0;
  // Elements of the arrays being read, innermost last: each array is sized
  // once when it closes (growing it element by element would copy it over
  // and over).
  std::vector<JOM::Value*> m_elements;
  std::u16string m_text;
  std::vector<std::u16string> m_names;
};

template <class R>
bool Parser<R>::skipSpaceSlow(const char* expected) {
  if constexpr (std::is_same_v<R, JOM::StringReader>) {
    // White space and non-ASCII characters skipped straight off the text, a
    // character at a time as next() would give them; the loop below sees
    // the first other byte (or the end, or a comment).
    if (!m_reader.m_pushedBack) {
      uint32_t available = 0;
      const char* p = m_reader.cursor(&available);
      uint32_t k = 0;
      while (k < available) {
        const auto b = static_cast<uint8_t>(p[k]);
        if (b == 0 || (b >= 33 && b < 0x80)) break;
        const uint32_t n = JOM::StringReader::charLength(b);
        k += n < available - k ? n : available - k;
      }
      m_reader.skip(k);
    }
  }
  Char c;
  for (;;) {
    if (!take(c)) return false;
    const uint8_t b = c.first();
    if (b < 33 || b >= 0x80) continue;
    if (b == '/') {
      Char d;
      if (!take(d)) return false;
      if (d.first() == '/') {
        while (take(d) && !(d.length == 1 && d.first() == '\n')) {
        }
        continue;
      }
      if (d.first() == '*') {
        for (;;) {
          if (!take(d)) return false;
          if (d.length != 1 || d.first() != '*') continue;
          if (!take(d)) return false;
          if (d.length == 1 && d.first() == '/') break;
          pushBack(d);  // "**/" still ends the comment
        }
        continue;
      }
      pushBack(d);
      return false;
    }
    pushBack(c);
    return expected == nullptr || isIn(b, expected);
  }
}

// A sequence that is cut off, whose continuation bytes are not 10xxxxxx, or
// that decodes to 0 stands for U+FFFD.
unsigned int decodeUtf8(const Char& c) {
  const auto* p = reinterpret_cast<const uint8_t*>(c.bytes);
  const unsigned int b0 = p[0];
  unsigned int need;
  unsigned int cp;
  if ((b0 & 0xE0) == 0xC0) {
    need = 2;
    cp = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    need = 3;
    cp = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    need = 4;
    cp = b0 & 0x07;
  } else {
    return 0xFFFD;
  }
  if (c.length < need) return 0xFFFD;
  for (unsigned int i = 1; i < need; ++i) {
    if ((p[i] & 0xC0) != 0x80) return 0xFFFD;
    cp = cp << 6 | (p[i] & 0x3F);
  }
  return cp == 0 ? 0xFFFD : cp;
}

// Units of a string being read, gathered in a small buffer and handed to
// the string in runs (a push_back per unit was most of the cost of a string
// with escapes or non-ASCII characters).
class UnitSink {
 public:
  explicit UnitSink(std::u16string& out) : m_out(out) {}
  ~UnitSink() { flush(); }
  void put(char16_t unit) {
    if (m_n == kUnits) flush();
    m_units[m_n++] = unit;
  }
  // Bytes taken as units one for one.
  void putBytes(const char* bytes, uint32_t n) {
    if (m_n + n > kUnits) {
      flush();
      if (n > kUnits) {
        const size_t at = m_out.size();
        m_out.resize(at + n);
        for (uint32_t j = 0; j < n; ++j)
          m_out[at + j] = static_cast<char16_t>(static_cast<uint8_t>(bytes[j]));
        return;
      }
    }
    for (uint32_t j = 0; j < n; ++j) m_units[m_n + j] = static_cast<char16_t>(static_cast<uint8_t>(bytes[j]));
    m_n += n;
  }
  void putCodePoint(unsigned int cp) {
    if (cp < 0x10000) {
      put(static_cast<char16_t>(cp));
    } else if (cp <= 0x10FFFF) {
      cp -= 0x10000;
      put(static_cast<char16_t>(0xD800 | (cp >> 10 & 0x3FF)));
      put(static_cast<char16_t>(0xDC00 | (cp & 0x3FF)));
    } else {
      put(u'\xFFFD');
    }
  }
  void flush() {
    m_out.append(m_units, m_n);
    m_n = 0;
  }

 private:
  static constexpr uint32_t kUnits = 128;
  std::u16string& m_out;
  char16_t m_units[kUnits];
  uint32_t m_n = 0;
};

// The unit of a one-character escape after a backslash, or -1 for one that
// is dropped ('u' is read by the caller).
int escapedUnit(uint8_t e) {
  switch (e) {
    case '"':
      return u'"';
    case '\\':
      return u'\\';
    case '/':
      return u'/';
    case 'b':
      return u'\b';
    case 'f':
      return u'\f';
    case 'n':
      return u'\n';
    case 'r':
      return u'\r';
    case 't':
      return u'\t';
    default:
      return -1;  // unknown escapes are dropped with their backslash
  }
}

int hexValue(uint8_t b) {
  if (b >= '0' && b <= '9') return b - '0';
  if (b >= 'a' && b <= 'f') return b - 'a' + 10;
  if (b >= 'A' && b <= 'F') return b - 'A' + 10;
  return -1;
}

// The bytes at p that a string holds as they are: up to a quote, a
// backslash, a 0 byte or a non-ASCII byte.
uint32_t plainRun(const char* p, uint32_t available) {
  uint32_t k = 0;
  while (k < available) {
    const auto b = static_cast<uint8_t>(p[k]);
    if (b == 0 || b == '"' || b == '\\' || b >= 0x80) break;
    ++k;
  }
  return k;
}

template <class R>
bool Parser<R>::parseString(std::u16string& out) {
  out.clear();
  if (!skipSpace("\"")) return false;
  Char c;
  take(c);
  UnitSink sink(out);
  for (;;) {
    if constexpr (std::is_same_v<R, JOM::StringReader>) {
      // Runs of plain one-byte characters are copied in one go.
      uint32_t available = 0;
      const char* p = m_reader.cursor(&available);
      const uint32_t k = plainRun(p, available);
      if (k) {
        sink.putBytes(p, k);
        m_reader.skip(k);
      }
    }
    if (!take(c)) return false;
    if (c.length >= 2) {
      sink.putCodePoint(decodeUtf8(c));
      continue;
    }
    const uint8_t b = c.first();
    if (b == '"') return true;
    if (b != '\\') {
      sink.put(static_cast<char16_t>(b));
      continue;
    }
    Char e;
    if (!take(e)) return false;
    if (e.length != 1) continue;  // an escaped multi-byte character is dropped
    if (e.first() == 'u') {
      unsigned int unit = 0;
      for (int i = 0; i < 4; ++i) {
        Char h;
        if (!take(h)) return false;
        const int v = h.length == 1 ? hexValue(h.first()) : -1;
        if (v < 0) return false;
        unit = unit << 4 | static_cast<unsigned int>(v);
      }
      sink.put(static_cast<char16_t>(unit));
    } else if (const int unit = escapedUnit(e.first()); unit >= 0) {
      sink.put(static_cast<char16_t>(unit));
    }
  }
}

// Just after an opening quote: a string of plain ASCII up to its closing
// quote (no escape, no 0 byte) is taken straight from the text, which
// outlives the parse; false, nothing read, for any other string.
template <class R>
bool Parser<R>::plainString(const char** text, uint32_t* n) {
  if constexpr (std::is_same_v<R, JOM::StringReader>) {
    uint32_t available = 0;
    const char* p = m_reader.cursor(&available);
    const uint32_t k = plainRun(p, available);
    if (k == available || p[k] != '"') return false;
    *text = p;
    *n = k;
    m_reader.skip(k + 1);
    return true;
  } else {
    (void)text;
    (void)n;
    return false;
  }
}

bool isNumberChar(uint8_t b) {
  return (b >= '0' && b <= '9') || b == '-' || b == '+' || b == 'E' || b == 'e' || b == '.';
}

// strtod's reading of the longest numeric prefix, in the C locale whatever the
// process locale: a leading "+" is allowed, nothing parsable gives 0, a value
// beyond the double range gives an infinity and one below it 0.
double toDouble(const char* text, unsigned int n) {
  const char* p = text;
  const char* end = text + n;
  if (p < end && *p == '+') {
    ++p;
    if (p < end && (*p == '+' || *p == '-')) return 0.0;
  }
  double value = 0.0;
  const auto r = std::from_chars(p, end, value, std::chars_format::general);
  if (r.ec == std::errc()) return value;
  if (r.ec != std::errc::result_out_of_range) return 0.0;
  // Out of range: decide overflow or underflow from the decimal magnitude.
  const bool negative = *p == '-';
  const char* q = negative ? p + 1 : p;
  long magnitude = 0;
  bool seenDigit = false;
  bool afterPoint = false;
  for (; q < r.ptr && *q != 'e' && *q != 'E'; ++q) {
    if (*q == '.') {
      afterPoint = true;
    } else if (!seenDigit && *q == '0') {
      if (afterPoint) --magnitude;
    } else {
      seenDigit = true;
      if (!afterPoint) ++magnitude;
    }
  }
  if (q < r.ptr) {
    long exponent = 0;
    long sign = 1;
    ++q;
    if (q < r.ptr && (*q == '+' || *q == '-')) sign = *q++ == '-' ? -1 : 1;
    for (; q < r.ptr && exponent < 100000; ++q) exponent = exponent * 10 + (*q - '0');
    magnitude += sign * exponent;
  }
  const double result = magnitude > 0 ? HUGE_VAL : 0.0;
  return negative ? -result : result;
}

// Plain decimal forms whose digits fit 2^53 and whose power of ten is exact
// (at most 22): one multiplication or division, correctly rounded (Clinger's
// fast path). Anything else is left to toDouble.
bool fastDouble(const char* text, unsigned int n, double& out) {
  static constexpr double kPowers[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                         1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  unsigned int i = 0;
  const bool negative = n > 0 && text[0] == '-';
  if (negative) ++i;
  uint64_t mantissa = 0;
  int exponent = 0;
  unsigned int digits = 0;
  auto digit = [&](char ch) -> bool {
    if (mantissa > 900719925474099ull) return false;
    mantissa = mantissa * 10 + static_cast<unsigned>(ch - '0');
    ++digits;
    return true;
  };
  for (; i < n && text[i] >= '0' && text[i] <= '9'; ++i)
    if (!digit(text[i])) return false;
  if (i < n && text[i] == '.') {
    for (++i; i < n && text[i] >= '0' && text[i] <= '9'; ++i) {
      if (!digit(text[i])) return false;
      --exponent;
    }
  }
  if (digits == 0) return false;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool negativeExponent = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) negativeExponent = text[i++] == '-';
    if (i >= n) return false;
    int e = 0;
    for (; i < n && text[i] >= '0' && text[i] <= '9'; ++i) {
      if (e > 1000) return false;
      e = e * 10 + (text[i] - '0');
    }
    exponent += negativeExponent ? -e : e;
  }
  if (i != n) return false;
  double value;
  if (mantissa == 0) {
    value = 0.0;
  } else if (exponent >= -22 && exponent <= 22 && mantissa <= (1ull << 53)) {
    const double m = static_cast<double>(mantissa);
    value = exponent < 0 ? m / kPowers[-exponent] : m * kPowers[exponent];
  } else {
    return false;
  }
  out = negative ? -value : value;
  return true;
}

template <class R>
JOM::Value* Parser<R>::parseNumber(Char c) {
  char text[128];
  unsigned int n = 0;
  if constexpr (std::is_same_v<R, JOM::StringReader>) {
    if (c.length != 1 || !isNumberChar(c.first())) {
      pushBack(c);
    } else {
      text[n++] = static_cast<char>(c.first());
      uint32_t available = 0;
      const char* p = m_reader.cursor(&available);
      uint32_t k = 0;
      while (n < 127 && k < available && isNumberChar(static_cast<uint8_t>(p[k]))) text[n++] = p[k++];
      m_reader.skip(k);
    }
  } else {
    for (;;) {
      if (c.length != 1 || !isNumberChar(c.first())) {
        pushBack(c);
        break;
      }
      text[n++] = static_cast<char>(c.first());
      if (n == 127 || !take(c)) break;
    }
  }
  double value;
  if (!fastDouble(text, n, value)) value = toDouble(text, n);
  return new JOM::ValueNum(value);
}

template <class R>
JOM::Value* Parser<R>::parseWord(Char c) {
  char word[20];
  unsigned int n = 0;
  for (;;) {
    word[n++] = static_cast<char>(c.first());
    if (n == 19 || !take(c)) break;
    if (c.length != 1 || c.first() < 'a' || c.first() > 'z') {
      pushBack(c);
      break;
    }
  }
  const std::string_view w(word, n);
  if (w == "null") return new JOM::Value(JOM::TYPE_NULL);
  if (w == "true") return new JOM::Value(JOM::TYPE_TRUE);
  if (w == "false") return new JOM::Value(JOM::TYPE_FALSE);
  return nullptr;
}

template <class R>
JOM::Value* Parser<R>::parseValue() {
  if (!skipSpace(nullptr)) return nullptr;
  Char c;
  take(c);
  const uint8_t b = c.first();
  if (b == '"') {
    const char* plain = nullptr;
    uint32_t n = 0;
    if (plainString(&plain, &n)) return JOM::ValueString::make(plain, n);
    pushBack(c);
    if (!parseString(m_text)) return nullptr;
    return JOM::ValueString::make(m_text.data(), m_text.size());
  }
  if (b >= 'a' && b <= 'z') return parseWord(c);
  if (b == '{' || b == '[') {
    if (m_depth >= JOM::kMaxDepth) return nullptr;
    pushBack(c);
    ++m_depth;
    JOM::Value* value = nullptr;
    if (b == '{') {
      if (JOM::Object* object = parseObject()) {
        value = new JOM::ValueObj(object);
        if (!value) delete object;
      }
    } else {
      if (JOM::Array* array = parseArray()) {
        value = new JOM::ValueArray(array);
        if (!value) delete array;
      }
    }
    --m_depth;
    return value;
  }
  return parseNumber(c);
}

template <class R>
JOM::Array* Parser<R>::parseArray() {
  if (!skipSpace("[")) return nullptr;
  Char c;
  take(c);
  const size_t base = m_elements.size();
  for (bool first = true;; first = false) {
    if (!skipSpace(first ? nullptr : ",]")) break;
    take(c);
    if (c.first() == ',') {
      if (!skipSpace(nullptr)) break;
      take(c);
    }
    if (c.first() == ']') {
      auto* array = new JOM::Array;
      const size_t n = m_elements.size() - base;
      array->setSize(static_cast<unsigned>(n));
      if (n) std::memcpy(array->data(), m_elements.data() + base, n * sizeof(JOM::Value*));
      m_elements.resize(base);
      return array;
    }
    pushBack(c);
    JOM::Value* value = parseValue();
    if (!value) break;
    m_elements.push_back(value);
  }
  for (size_t i = base; i < m_elements.size(); ++i) delete m_elements[i];
  m_elements.resize(base);
  return nullptr;
}

template <class R>
JOM::Object* Parser<R>::parseObject() {
  if (!skipSpace("{")) return nullptr;
  Char c;
  take(c);
  auto* object = new JOM::Object;
  // One name buffer per nesting depth: a member's name must outlive the
  // parse of its value, which reads the names of any objects inside it.
  // (Taken by index: reading deeper objects may grow the list.)
  const auto depth = static_cast<size_t>(m_depth);
  if (m_names.size() <= depth) m_names.resize(depth + 1);
  for (bool first = true;; first = false) {
    if (!skipSpace(first ? "\"}" : ",}")) break;
    take(c);
    if (c.first() == ',') {
      if (!skipSpace("\"")) break;
      take(c);
    }
    if (c.first() == '}') return object;
    const char* plain = nullptr;
    uint32_t n = 0;
    const bool isPlain = c.first() == '"' && plainString(&plain, &n);
    if (!isPlain) {
      pushBack(c);
      if (!parseString(m_names[depth])) break;
    }
    if (!skipSpace(":")) break;
    take(c);
    JOM::Value* value = parseValue();
    if (!value) break;
    // The first of a duplicate name stays.
    const std::u16string& name = m_names[depth];
    const bool added = isPlain ? object->add(plain, n, value) : object->add(name.data(), name.size(), value);
    if (!added) delete value;
  }
  delete object;
  return nullptr;
}

}  // namespace

bool JOM::parse(Reader& reader, Object*& root) {
  if (auto* text = dynamic_cast<StringReader*>(&reader)) {
    Parser<StringReader> parser(*text);
    root = parser.parseObject();
  } else {
    Parser<Reader> parser(reader);
    root = parser.parseObject();
  }
  return root != nullptr;
}
