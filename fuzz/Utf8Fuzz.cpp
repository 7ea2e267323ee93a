// UTF-8 decoding of arbitrary bytes (the text of every file) and the way back:
// no read past the input, lengths that match the conversions, and a hash that
// matches the UTF-8 form.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ClassHash.h"
#include "KivWString.h"
#include "Utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  const char* bytes = reinterpret_cast<const char*>(data);
  std::u16string units(size, u'\0');
  units.resize(utf8ToUtf16(bytes, size, units.data()));
  if (units.size() != utf8ToUtf16Length(bytes, size)) std::abort();
  const std::string back = utf16ToUtf8(units);
  if (back.size() != utf16ToUtf8Length(units.data(), units.size())) std::abort();
  // Encoding is stable: what it writes decodes to what encodes the same way
  // (up to a 0 byte, which ends decoded text).
  const std::string head(back.c_str());
  if (utf16ToUtf8(utf8ToUtf16(head)) != head) std::abort();

  const KivWString s(bytes, static_cast<unsigned>(size));
  if (s.view() != std::u16string_view(units)) std::abort();
  if (s.hash() != classNameHash(KivWStringToChar(s).c_str())) std::abort();
  // Stepping by sequence lengths stays inside terminated text.
  const std::string terminated(bytes, size);
  for (size_t i = 0; terminated[i]; i += utf8SequenceLength(terminated.c_str() + i))
    if (i > size) std::abort();
  return 0;
}
