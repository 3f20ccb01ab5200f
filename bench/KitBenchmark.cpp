// SPDX-License-Identifier: MIT
// The keyboard presentation's refresh (on layout changes, activation and
// wake), its legend lookups (every key cell, every paint) and the painting of
// a whole keyboard of keycaps, 760 points wide, on an offscreen raster image.
#include "KitBoardPicture.h"

#include "platform/linux/XkbKeyboardLayouts.h"
#include "platform/sim/InMemoryLog.h"
#include "platform/sim/InMemoryUserDefaults.h"
#include "platform/sim/ManualScheduler.h"
#include "platform/sim/SimKeyboardLayouts.h"
#include "ui/kit/KeyboardPresentation.h"
#include "ui/kit/KeycapPainter.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <string_view>

namespace lorvo {
namespace {

struct Presentation {
    ManualScheduler scheduler;
    std::unique_ptr<KeyboardPresentation> presentation;

    explicit Presentation(std::shared_ptr<KeyboardLayouts> layouts)
        : presentation(std::make_unique<KeyboardPresentation>(std::make_shared<InMemoryUserDefaults>(),
                                                              std::move(layouts), scheduler)) {}
};

std::shared_ptr<KeyboardLayouts> xkb(const char* layout) {
    return std::make_shared<XkbKeyboardLayouts>(XkbNames{"evdev", "pc105", layout, "", ""},
                                                std::make_shared<InMemoryLog>());
}

// A refresh translates the 50 legend keys plain, with Shift and with Command.
void refreshGerman(benchmark::State& state) {
    Presentation fixture(xkb("de"));
    for (auto _ : state) fixture.presentation->refresh();
}
BENCHMARK(refreshGerman)->Unit(benchmark::kMicrosecond);

void refreshSimulatedUs(benchmark::State& state) {
    Presentation fixture(std::make_shared<SimKeyboardLayouts>());
    for (auto _ : state) fixture.presentation->refresh();
}
BENCHMARK(refreshSimulatedUs)->Unit(benchmark::kMicrosecond);

constexpr std::array<std::string_view, 8> names{"q",          "semicolon", "leftCommand", "f5",
                                                "isoSection", "Z",         "notAKey",     "space"};

void legendFor(benchmark::State& state) {
    Presentation fixture(xkb("de"));
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(fixture.presentation->legend(names[i++ % names.size()]));
}
BENCHMARK(legendFor);

QApplication& application() {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "lorvo_bench_kit";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return app;
}

// A repaint: the keys' pictures are kept from the paint before.
void paintKeyboard(benchmark::State& state) {
    application();
    Presentation fixture(xkb("us"));
    const test::KitBoardPicture board{static_cast<KeyboardPresentation::Shape>(state.range(0)), 760};
    const auto density = static_cast<double>(state.range(1));
    QImage image((board.size() * density).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(density);
    for (auto _ : state) {
        image.fill(Qt::black);
        QPainter painter(&image);
        board.paint(painter, *fixture.presentation);
    }
}
// Shapes ANSI, ISO and JIS at one and two pixels per point.
BENCHMARK(paintKeyboard)->ArgsProduct({{0, 1, 2}, {1, 2}})->Unit(benchmark::kMillisecond);

// The first paint: every key painted anew.
void paintKeyboardFirstTime(benchmark::State& state) {
    application();
    Presentation fixture(xkb("us"));
    const test::KitBoardPicture board{KeyboardPresentation::Shape::ansi, 760};
    const auto density = static_cast<double>(state.range(0));
    QImage image((board.size() * density).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(density);
    for (auto _ : state) {
        forgetKeycapPictures();
        image.fill(Qt::black);
        QPainter painter(&image);
        board.paint(painter, *fixture.presentation);
    }
}
BENCHMARK(paintKeyboardFirstTime)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace lorvo
