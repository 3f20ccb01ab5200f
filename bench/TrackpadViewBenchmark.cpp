// SPDX-License-Identifier: MIT
// The trackpad picture of the layer page: a full repaint of the picture 320
// points wide (surface, glow, the four tiles and the swipe preview in its
// run, the caption) on an offscreen raster image at one and two pixels per
// point, with a tile under the pointer and swipes of every kind of content.
#include "ui/kit/TrackpadView.h"

#include "base/Json.h"
#include "platform/sim/InMemoryUserDefaults.h"
#include "platform/sim/ManualScheduler.h"
#include "platform/sim/SimKeyboardLayouts.h"
#include "ui/kit/KitStyle.h"

#include <QApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace lorvo {
namespace {

QApplication& application() {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "lorvo_bench_trackpad_view";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return app;
}

LayerMapping mapping(std::string_view json) { return LayerMapping::fromJson(JsonReader(JsonText::parse(json))); }

// Argument: pixels per point.
void repaintTrackpadView(benchmark::State& state) {
    KitStyle::applyDarkAppearance(application());
    ManualScheduler scheduler;
    KeyboardPresentation presentation{std::make_shared<InMemoryUserDefaults>(), std::make_shared<SimKeyboardLayouts>(),
                                      scheduler};
    TrackpadView view(presentation, scheduler);
    view.onSelect = [](TrackpadGesture) {};
    TrackpadInputs inputs;
    inputs.mappings = {{"up", mapping(R"({"key":"c","modifiers":["command","shift"]})")},
                       {"left", mapping(R"({"type":"macAction","destination":{"url":{"_0":"https://example.com"}}})")},
                       {"right", mapping(R"({"type":"toggleLayer","target":"current"})")}};
    inputs.inherited = {{"down", mapping(R"({"key":"a"})")}};
    inputs.selected = TrackpadGesture::down;
    view.setInputs(inputs);
    view.resize(320, view.heightForWidth(320));
    view.setHovered(TrackpadGesture::up);
    const auto density = static_cast<double>(state.range(0));
    QImage image((QSizeF(view.size()) * density).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(density);
    view.render(&image);
    for (auto _ : state) {
        image.fill(Qt::black);
        view.render(&image);
    }
    state.counters["width"] = view.width();
    state.counters["height"] = view.height();
}
BENCHMARK(repaintTrackpadView)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace lorvo
