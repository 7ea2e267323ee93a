// Building a 100 KB KivWString with += beside std::u16string, and UTF-8
// decoding / encoding throughput beside the standard library's (deprecated but
// still shipped) codecvt_utf8_utf16 on the same text.
#include <benchmark/benchmark.h>

#include <codecvt>
#include <locale>
#include <string>

#include "KivWString.h"
#include "Utf8.h"

namespace {

constexpr size_t kTargetUnits = 50 * 1024;  // 100 KB of UTF-16

const char* const kPieces[] = {"Hidden object ", "sc\xc3\xa8ne ", "12.5 ", "\xe2\x80\x94 ", "\xF0\x9F\x98\x80 ",
                               "the lantern by the well, "};

void KivWStringAppend(benchmark::State& state) {
  KivWString pieces[6];
  for (int i = 0; i < 6; ++i) pieces[i] = kPieces[i];
  for (auto _ : state) {
    KivWString s;
    for (unsigned i = 0; s.length() < kTargetUnits; ++i) s += pieces[i % 6];
    benchmark::DoNotOptimize(s.hash());
  }
  state.SetBytesProcessed(state.iterations() * kTargetUnits * 2);
}

// The same with the unit buffer grown beforehand: what the appends cost
// without the array growth steps of 512 units.
void KivWStringAppendPresized(benchmark::State& state) {
  KivWString pieces[6];
  for (int i = 0; i < 6; ++i) pieces[i] = kPieces[i];
  for (auto _ : state) {
    KivWString s;
    s.setSize(kTargetUnits + 64);
    s.clear();
    for (unsigned i = 0; s.length() < kTargetUnits; ++i) s += pieces[i % 6];
    benchmark::DoNotOptimize(s.hash());
  }
  state.SetBytesProcessed(state.iterations() * kTargetUnits * 2);
}

void StdU16StringAppend(benchmark::State& state) {
  std::u16string pieces[6];
  for (int i = 0; i < 6; ++i) pieces[i] = utf8ToUtf16(kPieces[i]);
  for (auto _ : state) {
    std::u16string s;
    for (unsigned i = 0; s.size() < kTargetUnits; ++i) s += pieces[i % 6];
    benchmark::DoNotOptimize(s.data());
  }
  state.SetBytesProcessed(state.iterations() * kTargetUnits * 2);
}

std::string sampleText() {
  std::string text;
  for (unsigned i = 0; text.size() < (1u << 20); ++i) text += kPieces[i % 6];
  return text;
}

void Utf8Decode(benchmark::State& state) {
  const std::string text = sampleText();
  std::u16string out(text.size(), u'\0');
  for (auto _ : state) benchmark::DoNotOptimize(utf8ToUtf16(text.data(), text.size(), out.data()));
  state.SetBytesProcessed(state.iterations() * text.size());
}

void Utf16Encode(benchmark::State& state) {
  const std::string text = sampleText();
  const std::u16string units = utf8ToUtf16(text);
  std::string out(units.size() * 3, '\0');
  for (auto _ : state) benchmark::DoNotOptimize(utf16ToUtf8(units.data(), units.size(), out.data()));
  state.SetBytesProcessed(state.iterations() * text.size());
}

void KivWStringFromUtf8(benchmark::State& state) {
  const std::string text = sampleText();
  for (auto _ : state) {
    KivWString s(text.c_str());
    benchmark::DoNotOptimize(s.hash());
  }
  state.SetBytesProcessed(state.iterations() * text.size());
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
void CodecvtDecode(benchmark::State& state) {
  const std::string text = sampleText();
  std::wstring_convert<std::codecvt_utf8_utf16<char16_t>, char16_t> convert;
  for (auto _ : state) benchmark::DoNotOptimize(convert.from_bytes(text));
  state.SetBytesProcessed(state.iterations() * text.size());
}

void CodecvtEncode(benchmark::State& state) {
  const std::string text = sampleText();
  std::wstring_convert<std::codecvt_utf8_utf16<char16_t>, char16_t> convert;
  const std::u16string units = convert.from_bytes(text);
  for (auto _ : state) benchmark::DoNotOptimize(convert.to_bytes(units));
  state.SetBytesProcessed(state.iterations() * text.size());
}
#pragma GCC diagnostic pop

}  // namespace

BENCHMARK(KivWStringAppend)->Unit(benchmark::kMicrosecond);
BENCHMARK(KivWStringAppendPresized)->Unit(benchmark::kMicrosecond);
BENCHMARK(StdU16StringAppend)->Unit(benchmark::kMicrosecond);
BENCHMARK(Utf8Decode);
BENCHMARK(CodecvtDecode);
BENCHMARK(KivWStringFromUtf8);
BENCHMARK(Utf16Encode);
BENCHMARK(CodecvtEncode);
