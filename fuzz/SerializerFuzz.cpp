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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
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
