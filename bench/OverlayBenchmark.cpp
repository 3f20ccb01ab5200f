// SPDX-License-Identifier: MIT
// What one report of the active layers costs the two overlays when nothing
// new becomes visible, on the database store with 10 seven-layer profiles:
// the cheat sheet storing the topmost index and restarting its countdown,
// the layer-status overlay with only held layers, and with a toggled layer
// shown while another layer is pressed and released. "panels" counts the
// panels built during the run: none.
#include "BenchDesktop.h"
#include "LibraryWorkloads.h"
#include "cheatsheet/CheatSheetController.h"
#include "ui/kit/KitTestSupport.h"
#include "windows/LayerStatusController.h"

#include <benchmark/benchmark.h>

namespace {

using namespace lorvo;
using namespace lorvo::bench;

// A panel that draws nothing, so that the benchmarks time the controllers and not a window.
// Overlays hands it out from both panel factories, which count each one built, and sets the cheat
// sheet and the layer status on one shared model. The benchmarks then alternate two reports of
// active layers and publish how far the count rose meanwhile.
class QuietPanel final : public LayerStatusPanel {
public:
    OverlaySize fittingSize() const override { return {300, 60}; }
    // Gives back the last frame set, so a controller that reads its panel's position finds what it
    // placed there.
    OverlayRect frame() const override { return frame_; }
    void setFrame(const OverlayRect& frame) override { frame_ = frame; }
    void setAlpha(double) override {}
    void animateAlpha(double, Duration) override {}
    void orderFront() override {}
    void orderOut() override {}
    void setItems(const std::vector<LayerStatusItem>&) override {}

private:
    OverlayRect frame_;
};

// The order of the members matters: the controllers come last because they are built from the
// model, the screen and the keyboard, and they are destroyed before them. The factories capture
// `this`, so the object has to stay where it was built.
struct Overlays {
    Overlays()
        : library(&SQLiteProfileStore::systemNow, 26, 0, 10), controller(*library.store),
          model(controller, desktop.platform()), sheet(
                                                     model,
                                                     [this](const CheatSheetRequest&) {
                                                         ++panels;
                                                         return std::make_unique<QuietPanel>();
                                                     },
                                                     screen, [] { return false; }),
          status(
              model,
              [this](const std::vector<LayerStatusItem>&) {
                  ++panels;
                  return std::make_unique<QuietPanel>();
              },
              screen, keyboard) {}

    FullLibrary library;
    BenchController controller;
    BenchDesktop desktop;
    AppModel model;
    // The second rectangle leaves out a strip of 25 at the top: 25 + 875 = 900.
    MainScreenSource screen = [] { return OverlayScreen{{0, 0, 1440, 900}, {0, 25, 1440, 875}}; };
    test::PresentationFixture presentation;
    KeyboardPresentation& keyboard = presentation.make();
    int panels = 0;
    CheatSheetController sheet;
    LayerStatusController status;
};

constexpr LayerActivity held(int index) { return {index, true, false, false}; }
constexpr LayerActivity toggled(int index) { return {index, false, true, false}; }

// Both reports are built before the loop, so their allocation is not timed. The first iteration
// sends layer 1 alone, the second layers 1 and 2, and so on in turn, so that each report differs
// from the one before it.
template <class Report> void run(benchmark::State& state, Overlays& overlays, Report report) {
    const std::vector<LayerActivity> pressed{held(1), held(2)};
    const std::vector<LayerActivity> released{held(1)};
    // Panels built before this point are left out of the counter.
    const int before = overlays.panels;
    bool down = false;
    for (auto _ : state) {
        report(down ? pressed : released);
        down = !down;
    }
    state.counters["panels"] = overlays.panels - before;
}

void cheatSheetReport(benchmark::State& state) {
    Overlays overlays;
    run(state, overlays, [&](const std::vector<LayerActivity>& layers) { overlays.sheet.activeLayersChanged(layers); });
}
BENCHMARK(cheatSheetReport);

void layerStatusHeldOnly(benchmark::State& state) {
    Overlays overlays;
    run(state, overlays, [&](const std::vector<LayerActivity>& layers) { overlays.status.update(layers); });
}
BENCHMARK(layerStatusHeldOnly);

void layerStatusToggledShown(benchmark::State& state) {
    Overlays overlays;
    // Brings the toggled layer up before the count is taken, so a panel built for it does not show
    // in the result.
    overlays.status.update({toggled(3)});
    std::vector<LayerActivity> pressed{held(1), toggled(3)};
    // Layer 3 stays in both reports; only held layer 1 comes and goes.
    std::vector<LayerActivity> released{toggled(3)};
    const int before = overlays.panels;
    bool down = false;
    for (auto _ : state) {
        overlays.status.update(down ? pressed : released);
        down = !down;
    }
    state.counters["panels"] = overlays.panels - before;
}
BENCHMARK(layerStatusToggledShown);

} // namespace
