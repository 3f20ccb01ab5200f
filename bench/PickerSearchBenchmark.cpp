// SPDX-License-Identifier: MIT
// What typing in the application picker's search costs: the list of 2,000
// applications narrowed for one keystroke (the search folded, every folded
// name compared), folding the 2,000 names when a new list arrives, and the
// whole keystroke in the sheet, offscreen: the text set, the list rebuilt,
// laid out and drawn.
#include "actions/ApplicationPicker.h"
#include "actions/ApplicationPickerSheet.h"
#include "actions/NameSearch.h"
#include "ui/kit/KitStyle.h"
#include "ui/kit/PickerParts.h"

#include <QApplication>
#include <QLineEdit>

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace lorvo {
namespace {

// The size of the made-up application list that all four benchmarks share. applications() builds
// it, and a callback hands it to the picker model or to the sheet, while the folding benchmark
// gives its names straight to NameSearch. The costs can so be compared from the folding alone up
// to the drawn widget.
constexpr std::size_t count = 2000;

ApplicationPicker::Applications applications() {
    const char* words[] = {"Café", "Mail", "Terminal", "Résumé Builder", "Photo", "Über Notes", "Calendar", "Files"};
    ApplicationPicker::Applications list;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string id = "org.example.App" + std::to_string(i);
        // The number makes names unique although the words repeat: entry 0 is "Café 0" and entry 8
        // is "Café 8". The accents give the folding real work, as "cafe" equals "Café" only once
        // folded.
        list.push_back({id, std::string(words[i % 8]) + " " + std::to_string(i), "/usr/share/applications/" + id});
    }
    return list;
}

ApplicationPicker makePicker() {
    const auto list = applications();
    // The callback keeps its own copy of the list, since the local one is gone when the picker is
    // returned.
    return ApplicationPicker({[list] { return list; }, nullptr, nullptr, nullptr}, {});
}

void BM_ApplicationPickerKeystroke(benchmark::State& state) {
    ApplicationPicker picker = makePicker();
    const std::string searches[] = {"c", "ca", "caf", "cafe", "cafe 1", "cafe 19"};
    std::size_t next = 0;
    for (auto _ : state) {
        picker.setSearch(searches[next]);
        // After "cafe 19" comes "c" again, so the average holds one widening of the list for every
        // five narrowings.
        next = (next + 1) % std::size(searches);
        benchmark::DoNotOptimize(picker.filteredIndices().data());
    }
}
BENCHMARK(BM_ApplicationPickerKeystroke)->Unit(benchmark::kMicrosecond);

void BM_ApplicationPickerSections(benchmark::State& state) {
    ApplicationPicker picker = makePicker();
    // Set once, untimed. Six of the eight words hold an "e" once folded, which leaves 1,500 names
    // to match.
    picker.setSearch("e");
    for (auto _ : state) benchmark::DoNotOptimize(picker.sections());
}
BENCHMARK(BM_ApplicationPickerSections)->Unit(benchmark::kMicrosecond);

void BM_FoldTwoThousandNames(benchmark::State& state) {
    const auto list = applications();
    // The views point into the strings of `list`, which must outlive them and stay unchanged.
    std::vector<std::string_view> names;
    for (const auto& application : list) names.push_back(application.name);
    for (auto _ : state) {
        // A new object each time, so no pass profits from names folded by the one before.
        NameSearch search;
        search.setNames(names);
        benchmark::DoNotOptimize(search.count());
    }
}
BENCHMARK(BM_FoldTwoThousandNames)->Unit(benchmark::kMicrosecond);

void BM_ApplicationSheetKeystroke(benchmark::State& state) {
    // Qt reads the platform when the application object is constructed, so this has to come first;
    // a value already set wins.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "lorvo_bench_pickers";
    static char* argv[] = {name, nullptr};
    // QApplication keeps references to argc and argv, hence the statics. It is made once, as the
    // library may call this function several times in a process, and is never deleted.
    static QApplication* application = new QApplication(argc, argv);
    KitStyle::applyDarkAppearance(*application);
    const auto list = applications();
    ApplicationPickerSheet sheet({[list] { return list; }, nullptr, nullptr, nullptr}, "", nullptr);
    sheet.show();
    QApplication::processEvents();
    const QString searches[] = {"c", "ca", "caf", "cafe", "cafe 1", ""};
    std::size_t next = 0;
    for (auto _ : state) {
        sheet.searchField()->edit()->setText(searches[next]);
        next = (next + 1) % std::size(searches);
        // An item view may put off its layout and painting until the event loop runs; both are
        // forced here so that they fall within the iteration that caused them.
        sheet.list()->doItemsLayout();
        sheet.repaint();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_ApplicationSheetKeystroke)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace lorvo
