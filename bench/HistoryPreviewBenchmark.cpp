// SPDX-License-Identifier: MIT
// The history page moving its selection through twenty saved versions: per
// step, the selection change, the preview's decisions (previewed and
// inherited mappings, changed keys, pickers, key line, version card and
// change list) taken into the detail column's widgets, its layout, and one
// paint of the part of it a 780 × 530 detail area shows, on an offscreen
// raster image (the trackpad included). Arguments: mappings per layer of the seven-layer profile,
// and whether every saved version differs in 300 mappings.
#include "HistoryWorkload.h"
#include "LibraryWorkloads.h"
#include "history/HistoryDetailColumn.h"
#include "history/HistoryPreview.h"
#include "history/HistoryVersionCard.h"
#include "model/KeyCatalog.h"
#include "ui/kit/KitStyle.h"

#include <QApplication>
#include <QImage>
#include <QLayout>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace lorvo::bench {
namespace {

QApplication& application() {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "lorvo_bench_history_preview";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return app;
}

// Twenty versions, each one key further from the current profile; with
// `wide`, each also maps 50 more catalogue keys on every triggered layer.
std::vector<ProfileHistoryEntry> versions(const Profile& current, bool wide) {
    std::vector<ProfileHistoryEntry> entries;
    Profile version = current;
    const auto keys = KeyCatalog::keys();
    if (wide) {
        for (std::size_t layer = 1; layer < version.layers.size(); ++layer) {
            for (std::size_t k = 0; k < 50; ++k) {
                version.layers[layer].mappings[std::string(keys[(k + layer * 5) % keys.size()].name)] =
                    LayerMapping::blocked();
            }
        }
    }
    for (int i = 0; i < fullHistory; ++i) {
        version.layers[2].mappings[std::string(1, static_cast<char>('a' + i))] = LayerMapping::transparent();
        entries.push_back({UUID::random(), version, Date{700000000.0 - 60.0 * i}});
    }
    return entries;
}

// The previewed (first triggered) layer swipes, so that the trackpad is drawn too.
Profile withSwipes(Profile profile) {
    profile.layers[1].gestures["up"] = LayerMapping::blocked();
    profile.layers[1].gestures["left"] = LayerMapping::transparent();
    return profile;
}

// The benchmark's profile and versions for the state's arguments.
struct Walk : HistoryWorkload {
    explicit Walk(const benchmark::State& state)
        : Walk(withSwipes(sevenLayerProfile(1, static_cast<int>(state.range(0)))), state.range(1) != 0) {}

private:
    Walk(const Profile& profile, bool wide) : HistoryWorkload(profile, versions(profile, wide)) {}
};

void BM_MoveThroughVersions(benchmark::State& state) {
    KitStyle::applyDarkAppearance(application());
    Walk walk(state);
    ProfileHistoryBrowser& browser = walk.browser;
    HistoryDetailColumn column(browser, walk.keyboard, walk.loop);
    browser.onChange = [&] { column.refresh(); };
    browser.appear();
    const QSize area(780, 530);
    column.setAreaSize(QSizeF(area));
    column.resize(area.width(), column.sizeHint().height());
    QImage image(area * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);

    const std::vector<ProfileHistoryEntry>& entries = browser.entries();
    for (auto _ : state) {
        // Down through the versions; from the oldest, back to the newest.
        const ProfileHistoryEntry* selected = browser.selectedEntry();
        if (selected && selected->id == entries.back().id) {
            browser.select(ProfileHistoryBrowser::Selection::saved(entries.front().id));
        } else {
            browser.moveSelection(ProfileHistoryBrowser::MoveDirection::down);
        }
        column.layout()->activate();
        column.resize(area.width(), column.sizeHint().height());
        image.fill(Qt::transparent);
        QPainter painter(&image);
        column.render(&painter, QPoint(), QRegion(QRect(QPoint(), area)));
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["changes"] = static_cast<double>(browser.selectedChanges().size());
}
BENCHMARK(BM_MoveThroughVersions)->Args({8, 0})->Args({26, 0})->Args({26, 1})->Unit(benchmark::kMillisecond);

// The decisions alone, for the same walk: what the column takes from the
// browser, with the change list's rows made for the first screenful only, as
// the column makes them.
void BM_PreviewDecisions(benchmark::State& state) {
    Walk walk(state);
    ProfileHistoryBrowser& browser = walk.browser;
    browser.appear();
    const std::vector<ProfileHistoryEntry>& entries = browser.entries();
    std::size_t index = 0;
    for (auto _ : state) {
        browser.select(ProfileHistoryBrowser::Selection::saved(entries[index++ % entries.size()].id));
        benchmark::DoNotOptimize(HistoryPreview::of(browser));
        benchmark::DoNotOptimize(HistoryPickers::of(browser));
        benchmark::DoNotOptimize(HistoryKeyInspector::of(browser));
        benchmark::DoNotOptimize(HistoryVersionCard::of(browser, false));
        const auto& changes = browser.selectedChanges();
        for (std::size_t row = 0; row < std::min<std::size_t>(changes.size(), 12); ++row) {
            benchmark::DoNotOptimize(HistoryChangeRow::of(browser, changes[row]));
        }
    }
}
BENCHMARK(BM_PreviewDecisions)->Args({8, 0})->Args({26, 0})->Args({26, 1})->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace lorvo::bench
