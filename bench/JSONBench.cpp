// JSON parse and write throughput of JOM beside nlohmann-json and RapidJSON
// on the same two documents: a ~34 KB settings-and-profiles document and a
// ~5 MB numeric (mesh-like) one, and writing at 1, 4, 16 and 64 times the
// profile document (growth must be linear).
//
// Built twice: bench_JSONBench (JOM, on the engine allocator) and
// bench_JSONBench_ref (KIV_BENCH_REFERENCE: nlohmann-json and RapidJSON on the
// system allocator, linking nothing of the engine). Every timed result is
// checked against what the generator put in: a failed or wrong parse, or a
// written text that does not read back the same, fails the benchmark.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>

namespace {

// What a reader must find in a document: a few counts and sums the
// generator knows.
struct Summary {
  // The first line of counts belongs to the profile document and the second to the mesh document.
  // Counts that a document lacks stay 0, and the comparison checks those too.
  long profiles = 0, scenes = 0, done = 0, scoreSum = 0;
  long vertices = 0, indices = 0, indexSum = 0;
  bool operator==(const Summary&) const = default;
};
// Indexed like document(): 0 is the profile document and 1 the mesh. The generators fill it in
// while they build their text, so the values mean something only after document() has run.
Summary g_expected[2];

// The fixed seed gives a build the same text on each run. It has 5 profiles of 60 scenes, so 300
// scenes in all.
std::string profileDocument() {
  std::mt19937 rng(7);
  std::string s =
      "{\"settings\":{\"fullscreen\":1,\"music\":0.75,\"fx\":0.8,\"gamma\":1.1,\"language\":\"en\"},"
      "\"profiles\":[";
  for (int p = 0; p < 5; ++p) {
    if (p) s += ",";
    // Kept in a variable because the same number goes into both the text and the expected sum.
    const long score = static_cast<long>(rng() % 10000000);
    g_expected[0].profiles++;
    g_expected[0].scoreSum += score;
    s += "{\"name\":\"Player " + std::to_string(p) + "\",\"score\":" + std::to_string(score) +
         ",\"hints\":" + std::to_string(rng() % 10) + ",\"difficulty\":1,\"scenes\":[";
    for (int i = 0; i < 60; ++i) {
      if (i) s += ",";
      const bool done = rng() % 2;
      g_expected[0].scenes++;
      g_expected[0].done += done;
      // Scene 37 gets the id Chapter3/Scene37. The note holds a two byte UTF-8 character, escaped
      // quotes and an escaped line break, so parsers and writers have more than plain ASCII to
      // handle.
      s += "{\"id\":\"Chapter" + std::to_string(i / 10) + "/Scene" + std::to_string(i) +
           "\",\"done\":" + (done ? "true" : "false") +
           ",\"time\":" + std::to_string((rng() % 100000) / 100.0) + ",\"found\":[" +
           std::to_string(rng() % 30) + "," + std::to_string(rng() % 30) + "," + std::to_string(rng() % 30) +
           "],\"note\":\"caf\xC3\xA9 \\\"quoted\\\" line\\nbreak\"}";
    }
    s += "]}";
  }
  s += "]}";
  return s;
}

// Writes 360000 coordinates and 240000 indices as two flat arrays, which makes number parsing and
// printing the main work.
std::string meshDocument() {
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> coord(-100.0f, 100.0f);
  std::string s = "{\"vertices\":[";
  char buf[32];
  for (int i = 0; i < 360000; ++i) {
    if (i) s += ",";
    // %g keeps six significant digits, so the text doesn't hold the exact float. The coordinates
    // are therefore only counted, while the whole-number indices are also summed.
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(coord(rng)));
    s += buf;
    g_expected[1].vertices++;
  }
  s += "],\"indices\":[";
  for (int i = 0; i < 240000; ++i) {
    if (i) s += ",";
    // 120000 is a third of the 360000 coordinates, so each index picks one group of three.
    const long index = static_cast<long>(rng() % 120000);
    g_expected[1].indices++;
    g_expected[1].indexSum += index;
    s += std::to_string(index);
  }
  s += "]}";
  return s;
}

// The first call builds both documents, whichever one is asked for, and so fills both entries of
// g_expected. Later calls return the same strings.
const std::string& document(int which) {
  static const std::string profile = profileDocument();
  static const std::string mesh = meshDocument();
  return which == 0 ? profile : mesh;
}

// The profile document's profiles repeated `copies` times, for the writing
// sweep.
const std::string& sweepDocument(int copies) {
  // Indexed directly by the number of copies, so 64 is the largest sweep size that fits. An empty
  // string marks a document not built yet.
  static std::string docs[65];
  std::string& d = docs[copies];
  if (d.empty()) {
    const std::string& one = document(0);
    // The settings object holds no array, so the first bracket is the one that opens the profiles.
    const size_t open = one.find('[');
    // Takes what lies between that bracket and the closing ]} at the end. With a size of 100 and
    // the bracket at 20 it takes 77 characters from 21, which leaves out the last two, 98 and 99.
    const std::string profiles = one.substr(open + 1, one.size() - open - 3);
    d = "{\"profiles\":[";
    for (int c = 0; c < copies; ++c) d += (c ? "," : "") + profiles;
    d += "]}";
  }
  return d;
}

void label(benchmark::State& state, const std::string& text, const char* what) {
  // text is the source document in the writing benchmarks too, so the rates of all libraries rest
  // on the same byte count even if their output differs in length.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
  state.SetLabel(what);
}

// What the sweep document of `copies` copies holds.
Summary scaled(int copies) {
  // Four copies give 20 profiles and 1200 scenes. The vertex and index counts are 0 in the profile
  // document, so they need no scaling.
  Summary s = g_expected[0];
  s.profiles *= copies;
  s.scenes *= copies;
  s.done *= copies;
  s.scoreSum *= copies;
  return s;
}

const char* docName(int which) { return which == 0 ? "profile" : "mesh"; }

// A side's writer: times writing the tree of text and checks what it wrote.
using WriteFn = void (*)(benchmark::State&, const std::string& text, const Summary& expected);

// Runs one library's writer on document 0 or 1. The writer parses the text itself before its timed
// loop, so only the writing is measured.
void writeDocument(benchmark::State& state, WriteFn write) {
  const int which = static_cast<int>(state.range(0));
  write(state, document(which), g_expected[which]);
  label(state, document(which), docName(which));
}

void writeSweep(benchmark::State& state, WriteFn write) {
  const int copies = static_cast<int>(state.range(0));
  write(state, sweepDocument(copies), scaled(copies));
  label(state, sweepDocument(copies), "profiles x copies");
}

}  // namespace

#ifdef KIV_BENCH_REFERENCE

#include <memory>

#include <nlohmann/json.hpp>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace {

// Looking up a missing key in a const nlohmann object is undefined, so the top-level arrays are
// tested with contains first. A document has either profiles or the mesh arrays.
Summary summarise(const nlohmann::json& j) {
  Summary s;
  if (j.contains("profiles")) {
    for (const auto& p : j["profiles"]) {
      s.profiles++;
      s.scoreSum += p["score"].get<long>();
      for (const auto& scene : p["scenes"]) {
        s.scenes++;
        s.done += scene["done"].get<bool>();
      }
    }
  }
  if (j.contains("vertices")) s.vertices = static_cast<long>(j["vertices"].size());
  if (j.contains("indices")) {
    for (const auto& i : j["indices"]) {
      s.indices++;
      s.indexSum += i.get<long>();
    }
  }
  return s;
}

// Needs a document that parsed without error, because RapidJSON's lookups assert on a root that is
// not an object. Callers test HasParseError first.
Summary summarise(const rapidjson::Document& d) {
  Summary s;
  if (d.HasMember("profiles")) {
    for (const auto& p : d["profiles"].GetArray()) {
      s.profiles++;
      s.scoreSum += p["score"].GetInt64();
      for (const auto& scene : p["scenes"].GetArray()) {
        s.scenes++;
        s.done += scene["done"].GetBool();
      }
    }
  }
  if (d.HasMember("vertices")) s.vertices = static_cast<long>(d["vertices"].Size());
  if (d.HasMember("indices")) {
    for (const auto& i : d["indices"].GetArray()) {
      s.indices++;
      s.indexSum += i.GetInt64();
    }
  }
  return s;
}

void Nlohmann_Parse(benchmark::State& state) {
  const int which = static_cast<int>(state.range(0));
  const std::string& text = document(which);
  nlohmann::json j;
  for (auto _ : state) {
    // j is declared outside the loop so that the last tree can be checked. Each assignment also
    // destroys the tree before it, which is part of the measured time.
    j = nlohmann::json::parse(text);
    benchmark::DoNotOptimize(j);
  }
  if (!(summarise(j) == g_expected[which])) state.SkipWithError("wrong tree");
  label(state, text, docName(which));
}

void RapidJSON_Parse(benchmark::State& state) {
  const int which = static_cast<int>(state.range(0));
  const std::string& text = document(which);
  std::unique_ptr<rapidjson::Document> last;
  for (auto _ : state) {
    // A RapidJSON document takes its values from a pool that gives memory back only when it is
    // cleared or destroyed, so parsing into one document again and again would keep growing it.
    auto doc = std::make_unique<rapidjson::Document>();
    doc->Parse(text.c_str());
    // Drops the document of the previous pass, so freeing a tree is timed here as it is for
    // nlohmann-json. The last one survives for the check after the loop.
    last = std::move(doc);
    benchmark::DoNotOptimize(last.get());
  }
  // The order matters: summarise may run only on a document that exists and parsed cleanly.
  if (!last || last->HasParseError() || !(summarise(*last) == g_expected[which]))
    state.SkipWithError("wrong tree");
  label(state, text, docName(which));
}

void nlohmannWrite(benchmark::State& state, const std::string& text, const Summary& expected) {
  // Parsed once, outside the timed loop.
  const auto doc = nlohmann::json::parse(text);
  std::string out;
  for (auto _ : state) {
    out = doc.dump();
    benchmark::DoNotOptimize(out.data());
  }
  if (!(summarise(nlohmann::json::parse(out)) == expected))
    state.SkipWithError("written text reads back wrong");
}

void rapidWrite(benchmark::State& state, const std::string& text, const Summary& expected) {
  rapidjson::Document doc;
  doc.Parse(text.c_str());
  std::string out;
  for (auto _ : state) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    doc.Accept(writer);
    // The buffer ends with each pass, so its text is copied to out for the check after the loop.
    // That copy is included in the time.
    out.assign(buffer.GetString(), buffer.GetSize());
    benchmark::DoNotOptimize(out.data());
  }
  rapidjson::Document back;
  back.Parse(out.c_str());
  if (back.HasParseError() || !(summarise(back) == expected))
    state.SkipWithError("written text reads back wrong");
}

void Nlohmann_Write(benchmark::State& state) { writeDocument(state, nlohmannWrite); }

void RapidJSON_Write(benchmark::State& state) { writeDocument(state, rapidWrite); }

void Nlohmann_WriteSweep(benchmark::State& state) { writeSweep(state, nlohmannWrite); }

void RapidJSON_WriteSweep(benchmark::State& state) { writeSweep(state, rapidWrite); }

}  // namespace

// Argument 0 is the profile document and 1 the mesh.
BENCHMARK(Nlohmann_Parse)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(RapidJSON_Parse)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Nlohmann_Write)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(RapidJSON_Write)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
// Here the argument is the number of copies, which must not go above 64, the last index in
// sweepDocument's table.
BENCHMARK(Nlohmann_WriteSweep)->Arg(1)->Arg(4)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond);
BENCHMARK(RapidJSON_WriteSweep)->Arg(1)->Arg(4)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond);

#else

#include "JOM.h"
#include "KivWString.h"
#include "Memory.h"

namespace {

// Walks the tree through JOM's own getters. An array that isn't found is passed over and its
// counts stay 0.
Summary summarise(const JOM& doc) {
  Summary s;
  if (const JOM::Array* profiles = doc.getArray("profiles")) {
    for (unsigned p = 0; p < profiles->count(); ++p) {
      const JOM::Object* profile = profiles->getObject(p);
      // An entry that isn't an object ends the walk with an empty Summary, which matches neither
      // document because each expects counts above 0.
      if (!profile) return Summary{};
      s.profiles++;
      s.scoreSum += profile->getInt("score");
      const JOM::Array* scenes = profile->getArray("scenes");
      // If a profile has no scenes array the loop is skipped, and the missing scenes then show up
      // as a wrong count.
      for (unsigned i = 0; scenes && i < scenes->count(); ++i) {
        const JOM::Object* scene = scenes->getObject(i);
        if (!scene) return Summary{};
        s.scenes++;
        s.done += scene->getBool("done");
      }
    }
  }
  if (const JOM::Array* vertices = doc.getArray("vertices")) s.vertices = vertices->count();
  if (const JOM::Array* indices = doc.getArray("indices")) {
    for (unsigned i = 0; i < indices->count(); ++i) {
      s.indices++;
      s.indexSum += indices->getInt(i);
    }
  }
  return s;
}

bool readsBack(const KivWString& written, const Summary& expected) {
  const KivWStringToChar utf8(written);
  JOM back;
  const std::string text = utf8.c_str();
  // A text that fails to parse returns false at once, so summarise sees only a parsed document.
  return back.parse(text.data(), static_cast<uint32_t>(text.size())) && summarise(back) == expected;
}

void JOM_Parse(benchmark::State& state) {
  const int which = static_cast<int>(state.range(0));
  const std::string& text = document(which);
  JOM doc;
  bool parsed = true;
  for (auto _ : state) {
    // The parse stands before && parsed so that it still runs after an earlier failure. The other
    // way round, one failure would turn the remaining passes into empty ones.
    parsed = doc.parse(text.data(), static_cast<uint32_t>(text.size())) && parsed;
    benchmark::DoNotOptimize(doc.getRoot());
  }
  if (!parsed || !(summarise(doc) == g_expected[which])) state.SkipWithError("wrong tree");
  label(state, text, docName(which));
}

void jomWrite(benchmark::State& state, const std::string& text, const Summary& expected) {
  JOM doc;
  doc.parse(text.data(), static_cast<uint32_t>(text.size()));
  KivWString* out = nullptr;
  for (auto _ : state) {
    // toJSON returns a string that the caller must delete. Each pass frees the one before it,
    // starting with a harmless delete of null, and the last is kept for the check and deleted at
    // the end.
    delete out;
    out = doc.toJSON();
    benchmark::DoNotOptimize(out);
  }
  if (!out || !readsBack(*out, expected)) state.SkipWithError("written text reads back wrong");
  delete out;
}

void JOM_Write(benchmark::State& state) { writeDocument(state, jomWrite); }

void JOM_WriteSweep(benchmark::State& state) { writeSweep(state, jomWrite); }

// Engine allocations a parse makes per member of each kind: a document of
// 40 such members less one of 20, over 20 (what the document and the
// parser's scratch buffers cost cancels out), shown in the label.
uint32_t allocationsOf(const std::string& text) {
  // allocationsMade is a running total, so the cost is the difference between two readings. The
  // text is already built before the first one, and the second is taken while doc is still alive.
  const uint32_t before = Memory::heapStats(getCurrentHeap()).allocationsMade;
  JOM doc;
  doc.parse(text.data(), static_cast<uint32_t>(text.size()));
  return Memory::heapStats(getCurrentHeap()).allocationsMade - before;
}

std::string membersDocument(int n, const char* value) {
  std::string text = "{";
  // Two members with the value 1 give {"member0":1,"member1":1}.
  for (int i = 0; i < n; ++i) text += (i ? ",\"member" : "\"member") + std::to_string(i) + "\":" + value;
  return text + "}";
}

double perMember(const char* value) {
  // If 40 members took 130 allocations and 20 took 70, the result would be 60 / 20 = 3.00 per
  // member.
  return (static_cast<double>(allocationsOf(membersDocument(40, value))) -
          static_cast<double>(allocationsOf(membersDocument(20, value)))) /
         20.0;
}

void JOM_AllocationCounts(benchmark::State& state) {
  // The loop is there for the benchmark library. The figures that matter are worked out after it
  // and put in the label.
  for (auto _ : state) benchmark::DoNotOptimize(perMember("1"));
  char text[200];
  std::snprintf(text, sizeof text,
                "allocations per number member %.2f, per string member %.2f, per object member %.2f, "
                "per array member %.2f",
                perMember("1"), perMember("\"some text of a member\""), perMember("{}"), perMember("[]"));
  state.SetLabel(text);
}

}  // namespace

BENCHMARK(JOM_Parse)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(JOM_Write)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(JOM_WriteSweep)->Arg(1)->Arg(4)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond);
BENCHMARK(JOM_AllocationCounts);

#endif
