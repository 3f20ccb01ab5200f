// SPDX-License-Identifier: MIT
// The drawn keyboard: a full repaint of the view 760 points wide on an
// offscreen raster image (the layout made once, before; the counter
// "layoutsMade" shows how many the loop made: none), the editor's first paint
// of its elevated board (nothing kept yet: no key pictures, no shadow), and
// hit tests over its layout (keys, gaps, the tall Return's notch, outside the
// board).
#include "model/Profile.h"
#include "platform/sim/InMemoryUserDefaults.h"
#include "platform/sim/ManualScheduler.h"
#include "platform/sim/SimKeyboardLayouts.h"
#include "ui/kit/BoardLayout.h"
#include "ui/kit/KeyTexts.h"
#include "ui/kit/KeyboardLayoutView.h"
#include "ui/kit/KeycapPainter.h"
#include "ui/kit/KitStyle.h"

#include <QApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace lorvo {
namespace {

QApplication& application() {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "lorvo_bench_keyboard_view";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return app;
}

struct Presentation {
    ManualScheduler scheduler;
    KeyboardPresentation presentation{std::make_shared<InMemoryUserDefaults>(), std::make_shared<SimKeyboardLayouts>(),
                                      scheduler};
};

// The Stacked profile's Select layer, as the editor shows it.
KeyboardLayoutView::Inputs selectLayer(const KeyboardPresentation& presentation) {
    const Layer& move = Profile::stackedPreset().layers.at(1);
    const Layer& select = Profile::stackedPreset().layers.at(2);
    KeyboardLayoutView::Inputs inputs;
    inputs.isInteractive = true;
    inputs.mappings = select.mappings;
    for (const auto& [key, mapping] : move.mappings)
        if (!select.mappings.contains(key)) inputs.inherited.emplace(key, mapping);
    inputs.selected = "j";
    inputs.triggerKey = select.trigger->key;
    inputs.triggerName = KeyTexts::glyphText(*select.trigger, presentation);
    return inputs;
}

// Arguments: shape (0 ANSI, 1 ISO, 2 JIS) and pixels per point.
void repaintKeyboardView(benchmark::State& state) {
    KitStyle::applyDarkAppearance(application());
    Presentation fixture;
    fixture.presentation.setShapeOverride(static_cast<KeyboardPresentation::Shape>(state.range(0)));
    auto inputs = selectLayer(fixture.presentation);
    inputs.width = 760;
    KeyboardLayoutView view(fixture.presentation, inputs);
    const auto density = static_cast<double>(state.range(1));
    QImage image((QSizeF(view.size()) * density).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(density);
    view.render(&image); // the first paint keeps the keys' pictures
    const std::size_t before = view.layoutsMade();
    for (auto _ : state) {
        image.fill(Qt::black);
        view.render(&image);
    }
    state.counters["layoutsMade"] = static_cast<double>(view.layoutsMade() - before);
}
BENCHMARK(repaintKeyboardView)->ArgsProduct({{0, 1, 2}, {1, 2}})->Unit(benchmark::kMillisecond);

// The same with the elevated board of the editor (its shadow kept as an image).
void repaintElevatedKeyboardView(benchmark::State& state) {
    KitStyle::applyDarkAppearance(application());
    Presentation fixture;
    KeyboardLayoutView view(fixture.presentation, selectLayer(fixture.presentation));
    view.resize(796, view.heightForWidth(796));
    QImage image(view.size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    view.render(&image);
    const std::size_t before = view.layoutsMade();
    for (auto _ : state) {
        image.fill(Qt::black);
        view.render(&image);
    }
    state.counters["layoutsMade"] = static_cast<double>(view.layoutsMade() - before);
    state.counters["boardWidth"] = view.layout().width;
}
BENCHMARK(repaintElevatedKeyboardView)->Unit(benchmark::kMillisecond);

// The editor's first paint of its keyboard, as when the editor opens: a new
// view of the elevated board, no key or deck pictures kept, its shadow not yet
// made. Argument: pixels per point. The fonts are loaded once, before.
void firstPaintOfEditorKeyboard(benchmark::State& state) {
    KitStyle::applyDarkAppearance(application());
    Presentation fixture;
    const auto inputs = selectLayer(fixture.presentation);
    const auto density = static_cast<double>(state.range(0));
    const QSize size(796, KeyboardLayoutView(fixture.presentation, inputs).heightForWidth(796));
    QImage image((QSizeF(size) * density).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(density);
    {
        // The fonts' database and engines, which any window's first text loads.
        KeyboardLayoutView warm(fixture.presentation, inputs);
        warm.resize(size);
        warm.render(&image);
    }
    for (auto _ : state) {
        state.PauseTiming();
        forgetKeycapPictures();
        image.fill(Qt::black);
        auto view = std::make_unique<KeyboardLayoutView>(fixture.presentation, inputs);
        view->resize(size);
        state.ResumeTiming();
        view->render(&image);
        state.PauseTiming();
        view.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(firstPaintOfEditorKeyboard)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// Points spread over an ISO board 760 points wide and a little beyond it.
void hitTest(benchmark::State& state) {
    const auto layout = BoardLayout::make(760, KeyboardGeometry::Shape::iso);
    std::vector<KitPoint> points;
    for (double y = -5; y < layout.height + 5; y += 7.3)
        for (double x = -5; x < layout.width + 5; x += 11.7) points.push_back({x, y});
    std::size_t i = 0, hits = 0;
    for (auto _ : state) {
        const auto cell = layout.cellAt(points[i]);
        benchmark::DoNotOptimize(cell);
        hits += cell.has_value();
        if (++i == points.size()) i = 0;
    }
    state.counters["hitShare"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(hitTest);

// What a change of width or shape costs: one layout, every outline flattened.
void makeLayout(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(BoardLayout::make(760, KeyboardGeometry::Shape::iso));
}
BENCHMARK(makeLayout)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace lorvo
