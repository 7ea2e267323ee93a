// The serializer's stream readers on arbitrary bytes: a string, a 32-bit
// array and a data resource read from one stream after the other, each then
// written and read back to the same value.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "DataResource.h"
#include "KivArray.h"
#include "KivWString.h"
#include "MemorySerializer.h"

namespace {

// Writes `value` and reads it back into `back`.
template <class T>
void roundTrip(T& value, T& back) {
  MemorySerializer writer;
  value.serialize(writer);
  MemorySerializer reader(writer.data());
  back.serialize(reader);
}

// Whether the stream declares a string, array or data block far beyond its
// own bytes yet under the readers' cap: each would allocate up to 256 MiB to
// read a few bytes, which the unit tests cover and which would take the
// fuzzer's time. Counts over the cap (refused before allocating) stay.
bool declaresHugeReads(const uint8_t* data, size_t size) {
  uint64_t at = 0;
  for (const unsigned unit : {2u, 4u, 1u}) {
    uint32_t count = 0;
    if (at + 4 <= size) std::memcpy(&count, data + at, 4);
    const uint64_t bytes = uint64_t(count) * unit;
    const uint64_t left = at + 4 <= size ? size - at - 4 : 0;
    if (bytes > left + 65536 && bytes <= (256u << 20)) return true;
    at += 4 + (bytes <= (256u << 20) ? bytes : 0);
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (declaresHugeReads(data, size)) return 0;
  MemorySerializer stream(std::vector<uint8_t>(data, data + size));
  KivWString text;
  text.serialize(stream);
  GInt32Array numbers;
  numbers.serialize(stream);
  DataResource bytes;
  bytes.serialize(stream);

  KivWString textBack;
  roundTrip(text, textBack);
  if (!(textBack == text) || textBack.count() != text.count()) std::abort();
  GInt32Array numbersBack;
  roundTrip(numbers, numbersBack);
  if (numbersBack.count() != numbers.count() ||
      (numbers.count() && std::memcmp(&numbersBack[0], &numbers[0], numbers.count() * sizeof(int32_t)) != 0))
    std::abort();
  DataResource bytesBack;
  roundTrip(bytes, bytesBack);
  if (bytesBack.getSize() != bytes.getSize() ||
      (bytes.getSize() && std::memcmp(bytesBack.getData(), bytes.getData(), bytes.getSize()) != 0))
    std::abort();
  return 0;
}
