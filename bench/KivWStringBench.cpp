// Building a 100 KB string by appending short pieces, KivWString beside
// std::u16string, and UTF-8 decoding / encoding beside the standard library's
// (deprecated but still shipped) codecvt_utf8_utf16 on the same text.
//
// Built twice: bench_KivWStringBench (the engine side, on the engine
// allocator) and bench_KivWStringBench_ref (KIV_BENCH_REFERENCE: the
// references only, on the system allocator, linking nothing of the engine).
// tools/run-benches.sh runs the two in interleaved rounds.
#include <benchmark/benchmark.h>

#include <string>

namespace {

// Measures how fast strings are built, joined and converted, with one set of benchmarks compiled
// per build and the same inputs in both. The pieces are the source of everything: cycled in order
// they give the expected UTF-16 result and about 1 MB of UTF-8 for the conversions. Each benchmark
// prepares its inputs before the timed loop and compares the outcome after it, so a wrong result
// is reported as an error instead of a speed. The append and conversion benchmarks check what the
// last iteration left behind, while the joins also check lengths inside the loop.
constexpr size_t kTargetUnits = 50 * 1024;  // 100 KB of UTF-16

// One round of the six pieces is 60 bytes here and 55 units in kUnitPieces, covering UTF-8
// sequences of one to four bytes. The count 6 is written out in every loop and modulo below, so
// adding a piece means changing those too.
const char* const kPieces[] = {"Hidden object ", "sc\xc3\xa8ne ",     "12.5 ",
                               "\xe2\x80\x94 ",  "\xF0\x9F\x98\x80 ", "the lantern by the well, "};
// Must spell the same text as kPieces, entry by entry, because results built from one table are
// compared with the other. The emoji takes two units, a surrogate pair.
const char16_t* const kUnitPieces[] = {u"Hidden object ", u"sc\u00e8ne ", u"12.5 ",
                                       u"\u2014 ",        u"\U0001F600 ", u"the lantern by the well, "};

// What both sides must build: the pieces in turn until kTargetUnits.
std::u16string expectedText() {
  std::u16string s;
  // Whole pieces are added, so the text overshoots: 931 rounds of 55 units end at 51,205, five
  // above the target.
  for (unsigned i = 0; s.size() < kTargetUnits; ++i) s += kUnitPieces[i % 6];
  return s;
}

std::string sampleText() {
  std::string text;
  // Stopping only between pieces keeps the last UTF-8 sequence whole. The text ends at 1,048,581
  // bytes, just after the second piece of a round.
  for (unsigned i = 0; text.size() < (1u << 20); ++i) text += kPieces[i % 6];
  return text;
}

// A short prefix and each piece joined into a new string (operator+).
constexpr const char16_t* kPrefix = u"Inventory/Chapter2/Scene14/";

}  // namespace

#ifdef KIV_BENCH_REFERENCE

#include <codecvt>
#include <locale>

namespace {

void StdU16StringAppend(benchmark::State& state) {
  std::u16string pieces[6];
  for (int i = 0; i < 6; ++i) pieces[i] = kUnitPieces[i];
  const std::u16string expected = expectedText();
  std::u16string s;
  for (auto _ : state) {
    s.clear();
    // clear() alone may keep the capacity, and later iterations would then skip the reallocations
    // that this benchmark is meant to include. The shrink is a request the library may decline.
    s.shrink_to_fit();
    for (unsigned i = 0; s.size() < kTargetUnits; ++i) s += pieces[i % 6];
    benchmark::DoNotOptimize(s.data());
  }
  if (s != expected) state.SkipWithError("wrong text");
  // Counts the nominal 102,400 bytes, not the 102,410 really built. The KivWString append
  // benchmarks use the same figure, so the rates stay comparable.
  state.SetBytesProcessed(state.iterations() * kTargetUnits * 2);
}

void StdU16StringConcat(benchmark::State& state) {
  std::u16string pieces[6];
  for (int i = 0; i < 6; ++i) pieces[i] = kUnitPieces[i];
  const std::u16string prefix = kPrefix;
  bool right = true;
  for (auto _ : state) {
    for (const std::u16string& piece : pieces) {
      // The prefix has 27 units, so results run from 29 to 52 units, too long for the inline
      // buffer of the common standard libraries. Each join therefore includes an allocation and
      // its release.
      const std::u16string joined = prefix + piece;
      benchmark::DoNotOptimize(joined.data());
      right = right && joined.size() == prefix.size() + piece.size();
    }
  }
  if (!right) state.SkipWithError("wrong text");
  state.SetItemsProcessed(state.iterations() * 6);
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
void CodecvtDecode(benchmark::State& state) {
  const std::string text = sampleText();
  std::wstring_convert<std::codecvt_utf8_utf16<char16_t>, char16_t> convert;
  std::u16string out;
  for (auto _ : state) {
    // from_bytes returns a new string each time, so its allocation is part of the figure. It
    // throws std::range_error on malformed input, which the whole pieces of sampleText avoid.
    out = convert.from_bytes(text);
    benchmark::DoNotOptimize(out.data());
  }
  if (out.empty() || out.substr(0, 14) != kUnitPieces[0]) state.SkipWithError("wrong text");
  state.SetBytesProcessed(state.iterations() * text.size());
}

void CodecvtEncode(benchmark::State& state) {
  const std::string text = sampleText();
  std::wstring_convert<std::codecvt_utf8_utf16<char16_t>, char16_t> convert;
  // Converted before the loop, so only the way back to UTF-8 is timed. The check can then demand
  // the complete original text.
  const std::u16string units = convert.from_bytes(text);
  std::string out;
  for (auto _ : state) {
    out = convert.to_bytes(units);
    benchmark::DoNotOptimize(out.data());
  }
  if (out != text) state.SkipWithError("wrong bytes");
  // The rate counts UTF-8 bytes for encoding as well as decoding, which puts both directions on
  // one scale.
  state.SetBytesProcessed(state.iterations() * text.size());
}
#pragma GCC diagnostic pop

}  // namespace

BENCHMARK(StdU16StringAppend)->Unit(benchmark::kMicrosecond);
BENCHMARK(StdU16StringConcat);
BENCHMARK(CodecvtDecode);
BENCHMARK(CodecvtEncode);

#else

#include "ClassHash.h"
#include "KivWString.h"
#include "Utf8.h"

namespace {

// The result both append roads must reach: the expected units and the hash
// of a string built fresh from them.
bool rightResult(const KivWString& s) {
  const std::u16string expected = expectedText();
  const KivWString fresh(expected.data(), static_cast<unsigned>(expected.size()));
  // The hash is checked twice: against a string made in one step, so the way of building must not
  // matter, and against classNameHash over the UTF-8 form, so both hashes must agree on non-ASCII
  // text too.
  return s.view() == expected && s.hash() == fresh.hash() &&
         s.hash() == classNameHash(KivWStringToChar(s).c_str());
}

void KivWStringAppend(benchmark::State& state) {
  KivWString pieces[6];
  // The UTF-8 pieces are converted here, outside the timing, so the loop appends ready
  // KivWStrings.
  for (int i = 0; i < 6; ++i) pieces[i] = kPieces[i];
  KivWString s;
  for (auto _ : state) {
    s = KivWString();
    for (unsigned i = 0; s.length() < kTargetUnits; ++i) s += pieces[i % 6];
    // Asking for the hash inside the loop counts any work it needs as part of building the string.
    benchmark::DoNotOptimize(s.hash());
  }
  if (!rightResult(s)) state.SkipWithError("wrong text or hash");
  state.SetBytesProcessed(state.iterations() * kTargetUnits * 2);
}

// The same with the unit buffer grown beforehand: what the appends cost
// without the array growth steps of 512 units.
void KivWStringAppendPresized(benchmark::State& state) {
  KivWString pieces[6];
  for (int i = 0; i < 6; ++i) pieces[i] = kPieces[i];
  KivWString s;
  for (auto _ : state) {
    s = KivWString();
    // The 64 spare units cover the overshoot: the longest piece has 25 units, so the loop can pass
    // the target by at most 24.
    s.setSize(kTargetUnits + 64);
    s.clear();
    for (unsigned i = 0; s.length() < kTargetUnits; ++i) s += pieces[i % 6];
    benchmark::DoNotOptimize(s.hash());
  }
  if (!rightResult(s)) state.SkipWithError("wrong text or hash");
  state.SetBytesProcessed(state.iterations() * kTargetUnits * 2);
}

// Appending UTF-8 text (each piece decoded on the way in).
void KivWStringAppendUtf8(benchmark::State& state) {
  KivWString s;
  for (auto _ : state) {
    s = KivWString();
    for (unsigned i = 0; s.length() < kTargetUnits; ++i) s += kPieces[i % 6];
    benchmark::DoNotOptimize(s.hash());
  }
  if (!rightResult(s)) state.SkipWithError("wrong text or hash");
  state.SetBytesProcessed(state.iterations() * kTargetUnits * 2);
}

void KivWStringConcat(benchmark::State& state) {
  KivWString pieces[6];
  for (int i = 0; i < 6; ++i) pieces[i] = kPieces[i];
  const KivWString prefix(kPrefix);
  bool right = true;
  for (auto _ : state) {
    for (const KivWString& piece : pieces) {
      const KivWString joined = prefix + piece;
      benchmark::DoNotOptimize(joined.hash());
      // Only lengths are compared here, to keep the check cheap, since it runs inside the timing.
      right = right && joined.length() == prefix.length() + piece.length();
    }
  }
  // The joined strings are gone after the loop, so the longest join is made once more to check its
  // hash.
  const KivWString last = prefix + pieces[5];
  if (!right || last.hash() != classNameHash(KivWStringToChar(last).c_str()))
    state.SkipWithError("wrong text or hash");
  state.SetItemsProcessed(state.iterations() * 6);
}

void Utf8Decode(benchmark::State& state) {
  const std::string text = sampleText();
  // One unit per UTF-8 byte is always enough: sequences of one to three bytes become one unit, and
  // four bytes become two. The buffer is reused, so its allocation stays outside the timing,
  // unlike in CodecvtDecode.
  std::u16string out(text.size(), u'\0');
  size_t units = 0;
  for (auto _ : state) {
    units = utf8ToUtf16(text.data(), text.size(), out.data());
    benchmark::DoNotOptimize(units);
  }
  if (units == 0 || out.substr(0, 14) != kUnitPieces[0]) state.SkipWithError("wrong text");
  state.SetBytesProcessed(state.iterations() * text.size());
}

void Utf16Encode(benchmark::State& state) {
  const std::string text = sampleText();
  const std::u16string units = utf8ToUtf16(text);
  // Three bytes per unit is the worst case, since a surrogate pair needs four bytes for its two
  // units. The returned byte count later cuts off the unused tail before the comparison.
  std::string out(units.size() * 3, '\0');
  size_t bytes = 0;
  for (auto _ : state) {
    bytes = utf16ToUtf8(units.data(), units.size(), out.data());
    benchmark::DoNotOptimize(bytes);
  }
  if (out.substr(0, bytes) != text) state.SkipWithError("wrong bytes");
  state.SetBytesProcessed(state.iterations() * text.size());
}

void KivWStringFromUtf8(benchmark::State& state) {
  const std::string text = sampleText();
  uint32_t hash = 0;
  for (auto _ : state) {
    // Created and destroyed in each iteration, so the figure covers construction, hash and release
    // together. The hash is kept outside the loop because the string does not outlive it.
    KivWString s(text.c_str());
    hash = s.hash();
    benchmark::DoNotOptimize(hash);
  }
  if (hash != classNameHash(text.c_str())) state.SkipWithError("wrong hash");
  state.SetBytesProcessed(state.iterations() * text.size());
}

}  // namespace

// The append runs report in microseconds; those without a Unit call use Google Benchmark's
// default, nanoseconds.
BENCHMARK(KivWStringAppend)->Unit(benchmark::kMicrosecond);
BENCHMARK(KivWStringAppendPresized)->Unit(benchmark::kMicrosecond);
BENCHMARK(KivWStringAppendUtf8)->Unit(benchmark::kMicrosecond);
BENCHMARK(KivWStringConcat);
BENCHMARK(Utf8Decode);
BENCHMARK(KivWStringFromUtf8);
BENCHMARK(Utf16Encode);

#endif
