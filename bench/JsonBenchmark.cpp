// SPDX-License-Identifier: MIT
#include "base/Json.h"

#include <benchmark/benchmark.h>

namespace {

// A document shaped like a profile: seven layers of 26 letter mappings, 182 in all. The ids are
// random, so the text differs from run to run while its size stays the same.
lorvo::Json sampleDocument() {
    lorvo::Json layers = lorvo::Json::array();
    for (int i = 0; i < 7; ++i) {
        lorvo::Json mappings = lorvo::Json::object();
        for (char c = 'a'; c <= 'z'; ++c)
            mappings[std::string(1, c)] = {{"key", "leftArrow"}, {"modifiers", {"shift"}}};
        layers.push_back({{"id", lorvo::UUID::random().uuidString()}, {"name", "Layer"}, {"mappings", mappings}});
    }
    return {{"id", lorvo::UUID::random().uuidString()}, {"layers", layers}, {"tapThresholdMilliseconds", 200}};
}

void encodeProfile(benchmark::State& state) {
    const auto document = sampleDocument();
    for (auto _ : state) benchmark::DoNotOptimize(lorvo::JsonText::encode(document));
}
BENCHMARK(encodeProfile);

void parseProfile(benchmark::State& state) {
    // The input is the encoder's own output, made once before the loop so that only parsing is
    // timed.
    const auto text = lorvo::JsonText::encode(sampleDocument());
    for (auto _ : state) benchmark::DoNotOptimize(lorvo::JsonText::parse(text));
}
BENCHMARK(parseProfile);

} // namespace
