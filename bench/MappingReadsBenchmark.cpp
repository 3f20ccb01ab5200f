// SPDX-License-Identifier: MIT
// What the layer page reads of the application model on every redraw, which
// nothing caches: the inherited keys and swipes, the sorted mapping list and
// a key's trigger warning, on the database store with 10 seven-layer
// profiles of 26 mappings a layer, the topmost layer selected so that all
// six layers below it are walked. And the free-trigger search of a new layer.
#include "BenchDesktop.h"
#include "LibraryWorkloads.h"

#include <benchmark/benchmark.h>

namespace {

using namespace lorvo;
using namespace lorvo::bench;

struct TopLayerSelected {
    TopLayerSelected()
        : library(&SQLiteProfileStore::systemNow, 26, 0, 10), controller(*library.store),
          model(controller, desktop.platform()) {
        model.setSelectedLayerID(library.store->manualProfile().layers.back().id);
    }

    FullLibrary library;
    BenchController controller;
    BenchDesktop desktop;
    AppModel model;
};

void layerPageReads(benchmark::State& state) {
    TopLayerSelected page;
    for (auto _ : state) {
        benchmark::DoNotOptimize(page.model.inheritedMappings());
        benchmark::DoNotOptimize(page.model.inheritedGestures());
        benchmark::DoNotOptimize(page.model.sortedCurrentMappings());
        benchmark::DoNotOptimize(page.model.triggerReservationMessage("capsLock"));
    }
}
BENCHMARK(layerPageReads)->Unit(benchmark::kMicrosecond);

void freeTriggerSearch(benchmark::State& state) {
    TopLayerSelected page;
    for (auto _ : state) benchmark::DoNotOptimize(page.model.availableTrigger(TriggerKey::capsLock(), {}, {}));
}
BENCHMARK(freeTriggerSearch)->Unit(benchmark::kMicrosecond);

} // namespace
