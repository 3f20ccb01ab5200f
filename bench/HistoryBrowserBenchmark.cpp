// SPDX-License-Identifier: MIT
// What the history page computes on the main thread when it opens or its
// profile changes: comparing the current profile with every saved version
// (twenty of a seven-layer profile), and the version list drawn from them.
#include "HistoryWorkload.h"
#include "LibraryWorkloads.h"
#include "history/HistoryVersionList.h"

#include <benchmark/benchmark.h>

#include <string>

namespace lorvo::bench {
namespace {

// Twenty versions, each one key further from the current profile than the next newer one.
std::vector<ProfileHistoryEntry> versions(const Profile& current) {
    std::vector<ProfileHistoryEntry> entries;
    Profile version = current;
    for (int i = 0; i < fullHistory; ++i) {
        const std::string key(1, static_cast<char>('a' + i));
        version.layers[2].mappings[key] = LayerMapping::blocked();
        entries.push_back({UUID::random(), version, Date{700000000.0 - 60.0 * i}});
    }
    return entries;
}

struct Page : HistoryWorkload {
    explicit Page(int mappingsPerLayer) : Page(sevenLayerProfile(1, mappingsPerLayer)) {}

private:
    explicit Page(const Profile& profile) : HistoryWorkload(profile, versions(profile)) {}
};

void BM_CompareEveryVersion(benchmark::State& state) {
    Page page(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        page.browser.refreshComparisons();
        benchmark::DoNotOptimize(page.browser.comparisons());
    }
}
BENCHMARK(BM_CompareEveryVersion)->Arg(8)->Arg(26)->Unit(benchmark::kMicrosecond);

void BM_VersionList(benchmark::State& state) {
    Page page(static_cast<int>(state.range(0)));
    page.browser.appear();
    for (auto _ : state) benchmark::DoNotOptimize(HistoryVersionList::of(page.browser));
}
BENCHMARK(BM_VersionList)->Arg(26)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace lorvo::bench
