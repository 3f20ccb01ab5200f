// What typing in the application picker's search costs: the list of 2,000
// applications narrowed for one keystroke (the search folded, every folded
// name compared), and folding the 2,000 names when a new list arrives.
#include "actions/ApplicationPicker.h"
#include "actions/NameSearch.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace lorvo {
namespace {

constexpr std::size_t count = 2000;

ApplicationPicker::Applications applications() {
    const char* words[] = {"Café", "Mail", "Terminal", "Résumé Builder", "Photo", "Über Notes", "Calendar", "Files"};
    ApplicationPicker::Applications list;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string id = "org.example.App" + std::to_string(i);
        list.push_back({id, std::string(words[i % 8]) + " " + std::to_string(i), "/usr/share/applications/" + id});
    }
    return list;
}

ApplicationPicker makePicker() {
    const auto list = applications();
    return ApplicationPicker({[list] { return list; }, nullptr, nullptr, nullptr}, {});
}

void BM_ApplicationPickerKeystroke(benchmark::State& state) {
    ApplicationPicker picker = makePicker();
    const std::string searches[] = {"c", "ca", "caf", "cafe", "cafe 1", "cafe 19"};
    std::size_t next = 0;
    for (auto _ : state) {
        picker.setSearch(searches[next]);
        next = (next + 1) % std::size(searches);
        benchmark::DoNotOptimize(picker.filteredIndices().data());
    }
}
BENCHMARK(BM_ApplicationPickerKeystroke)->Unit(benchmark::kMicrosecond);

void BM_ApplicationPickerSections(benchmark::State& state) {
    ApplicationPicker picker = makePicker();
    picker.setSearch("e");
    for (auto _ : state) benchmark::DoNotOptimize(picker.sections());
}
BENCHMARK(BM_ApplicationPickerSections)->Unit(benchmark::kMicrosecond);

void BM_FoldTwoThousandNames(benchmark::State& state) {
    const auto list = applications();
    std::vector<std::string_view> names;
    for (const auto& application : list) names.push_back(application.name);
    for (auto _ : state) {
        NameSearch search;
        search.setNames(names);
        benchmark::DoNotOptimize(search.count());
    }
}
BENCHMARK(BM_FoldTwoThousandNames)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace lorvo
