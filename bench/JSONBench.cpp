// JSON parse and write throughput of JOM beside nlohmann-json and RapidJSON
// on the same two documents: a ~50 KB settings-and-profiles document and a
// ~5 MB numeric (mesh-like) one.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>

#include <nlohmann/json.hpp>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "JOM.h"
#include "KivWString.h"

namespace {

std::string profileDocument() {
  std::mt19937 rng(7);
  std::string s = "{\"settings\":{\"fullscreen\":1,\"music\":0.75,\"fx\":0.8,\"gamma\":1.1,\"language\":\"en\"},"
                  "\"profiles\":[";
  for (int p = 0; p < 5; ++p) {
    if (p) s += ",";
    s += "{\"name\":\"Player " + std::to_string(p) + "\",\"score\":" + std::to_string(rng() % 10000000) +
         ",\"hints\":" + std::to_string(rng() % 10) + ",\"difficulty\":1,\"scenes\":[";
    for (int i = 0; i < 60; ++i) {
      if (i) s += ",";
      s += "{\"id\":\"Chapter" + std::to_string(i / 10) + "/Scene" + std::to_string(i) + "\",\"done\":" +
           (rng() % 2 ? "true" : "false") + ",\"time\":" + std::to_string((rng() % 100000) / 100.0) +
           ",\"found\":[" + std::to_string(rng() % 30) + "," + std::to_string(rng() % 30) + "," +
           std::to_string(rng() % 30) + "],\"note\":\"caf\xC3\xA9 \\\"quoted\\\" line\\nbreak\"}";
    }
    s += "]}";
  }
  s += "]}";
  return s;
}

std::string meshDocument() {
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> coord(-100.0f, 100.0f);
  std::string s = "{\"vertices\":[";
  char buf[32];
  for (int i = 0; i < 360000; ++i) {
    if (i) s += ",";
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(coord(rng)));
    s += buf;
  }
  s += "],\"indices\":[";
  for (int i = 0; i < 240000; ++i) {
    if (i) s += ",";
    s += std::to_string(rng() % 120000);
  }
  s += "]}";
  return s;
}

const std::string& document(int which) {
  static const std::string profile = profileDocument();
  static const std::string mesh = meshDocument();
  return which == 0 ? profile : mesh;
}

void label(benchmark::State& state, const std::string& text) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
  state.SetLabel(state.range(0) == 0 ? "profile" : "mesh");
}

void JOM_Parse(benchmark::State& state) {
  const std::string& text = document(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    JOM doc;
    benchmark::DoNotOptimize(doc.parse(text.data(), static_cast<uint32_t>(text.size())));
  }
  label(state, text);
}

void JOM_Write(benchmark::State& state) {
  const std::string& text = document(static_cast<int>(state.range(0)));
  JOM doc;
  doc.parse(text.data(), static_cast<uint32_t>(text.size()));
  for (auto _ : state) {
    KivWString* out = doc.toJSON();
    benchmark::DoNotOptimize(out);
    delete out;
  }
  label(state, text);
}

void Nlohmann_Parse(benchmark::State& state) {
  const std::string& text = document(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(text));
  label(state, text);
}

void Nlohmann_Write(benchmark::State& state) {
  const std::string& text = document(static_cast<int>(state.range(0)));
  const auto doc = nlohmann::json::parse(text);
  for (auto _ : state) benchmark::DoNotOptimize(doc.dump());
  label(state, text);
}

void RapidJSON_Parse(benchmark::State& state) {
  const std::string& text = document(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    rapidjson::Document doc;
    doc.Parse(text.c_str());
    benchmark::DoNotOptimize(doc.HasParseError());
  }
  label(state, text);
}

void RapidJSON_Write(benchmark::State& state) {
  const std::string& text = document(static_cast<int>(state.range(0)));
  rapidjson::Document doc;
  doc.Parse(text.c_str());
  for (auto _ : state) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    doc.Accept(writer);
    benchmark::DoNotOptimize(buffer.GetString());
  }
  label(state, text);
}

BENCHMARK(JOM_Parse)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Nlohmann_Parse)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(RapidJSON_Parse)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(JOM_Write)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Nlohmann_Write)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(RapidJSON_Write)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
