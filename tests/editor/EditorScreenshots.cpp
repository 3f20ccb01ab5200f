// SPDX-License-Identifier: MIT
// Renders the editor window with built-in and awkward profiles at its
// minimum and default sizes into editor-*.png in this build folder. Run
// under a virtual X server by CTest; anywhere else it renders offscreen.
#include "editor/ApplicationContextStrip.h"
#include "editor/LayerEditorView.h"
#include "editor/LayerList.h"
#include "editor/LayersPage.h"
#include "editor/MappingListView.h"
#include "ui/kit/EditorWindow.h"
#include "ui/kit/TrackpadView.h"

#include "support/WindowTestSupport.h"
#include "ui/kit/KitStyle.h"
#include "ui/kit/KitTestSupport.h"

#include <QImage>
#include <QMenuBar>
#include <QScrollArea>
#include <QStackedLayout>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

namespace lorvo::testing {
namespace {

LayerMapping send(const std::string& key) { return LayerMapping::action(Action::sendKey(KeyBinding{key, {}})); }

// Six triggered layers (two sharing Caps Lock), 300 mappings spread over
// them and their applications, a 200-character name, Japanese and Arabic
// names, and a mapping on a layer's trigger key.
Profile awkward() {
    Profile profile = baseOnlyProfile(std::string(200, 'W'));
    const std::vector<std::pair<std::string, TriggerKey>> layers{
        {"ナビゲーション", TriggerKey::capsLock()}, {"التنقل السريع", TriggerKey::capsLock()},
        {"Symbols", TriggerKey::rightCommand()},    {"Numbers", TriggerKey::rightOption()},
        {"Launch", TriggerKey::key("f")},           {std::string(120, 'L'), TriggerKey::function()}};
    const auto& keys = KeyCatalog::keys();
    std::size_t made = 0;
    for (const auto& [name, key] : layers) {
        Layer layer = Layer::make(1);
        layer.name = name;
        layer.trigger = LayerTrigger{key, {}};
        for (std::size_t n = 0; n < 40 && made < 240; ++n, ++made)
            layer.mappings.emplace(keys[(made * 7) % keys.size()].name, send("a"));
        profile.layers.push_back(layer);
    }
    Mappings many;
    for (std::size_t n = 0; n < 60; ++n) many.emplace(keys[n % keys.size()].name, send("b"));
    profile.layers[3].applications.emplace("org.example.Pages", ApplicationOverride{"Pages", many, {}});
    profile.layers[0].mappings.emplace("f", send("g"));
    return profile;
}

struct Shot {
    const char* file;
    Profile profile;
    int width;
    int height;
    // Also checked: no two shown widgets that a layout places overlap, and
    // each stays inside the widget that lays it out.
    bool checksOverlap = false;
};

std::string describe(const QWidget* widget) {
    const QRect r = widget->geometry();
    return std::string(widget->metaObject()->className()) + " \"" + widget->objectName().toStdString() + "\" (" +
           std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "×" +
           std::to_string(r.height()) + ")";
}

// The widgets of `parent`'s layout, its nested layouts included, that are shown.
void laidOut(const QLayout& layout, std::vector<const QWidget*>& widgets) {
    for (int i = 0; i < layout.count(); ++i) {
        QLayoutItem* item = layout.itemAt(i);
        if (const QWidget* widget = item->widget(); widget && widget->isVisible()) widgets.push_back(widget);
        if (const QLayout* inner = item->layout()) laidOut(*inner, widgets);
    }
}

// Every overlap and overflow among the laid-out widgets at and below `root`.
void findOverlaps(const QWidget& root, std::vector<std::string>& problems) {
    if (const QLayout* layout = root.layout(); layout && !qobject_cast<const QStackedLayout*>(layout)) {
        std::vector<const QWidget*> widgets;
        laidOut(*layout, widgets);
        for (std::size_t i = 0; i < widgets.size(); ++i) {
            const QRect a = widgets[i]->geometry();
            if (a.isEmpty()) continue;
            if (!root.rect().contains(a)) problems.push_back(describe(widgets[i]) + " leaves " + describe(&root));
            for (std::size_t j = i + 1; j < widgets.size(); ++j) {
                if (widgets[j]->geometry().isEmpty()) continue;
                if (a.intersects(widgets[j]->geometry()))
                    problems.push_back(describe(widgets[i]) + " overlaps " + describe(widgets[j]));
            }
        }
    }
    for (const QObject* child : root.children())
        if (const auto* widget = qobject_cast<const QWidget*>(child); widget && widget->isVisible())
            findOverlaps(*widget, problems);
}

void render(const Shot& shot) {
    testApplication();
    KitStyle::applyDarkAppearance(*qApp);
    lorvo::test::PresentationFixture presentation;
    KeyboardPresentation& keyboard = presentation.make();
    ModelFixture fixture{{shot.profile, baseOnlyProfile("Home")}};
    fixture.controller.trusted = true;
    fixture.controller.prefs.setEnabled(true);
    fixture.controller.active = true;
    fixture.model.refresh();
    EditorWindow window;
    window.setUndoSession(&fixture.model.edits());
    window.setMappingModel(&fixture.model);
    auto* view = new LayerEditorView(fixture.model, keyboard, [] {});
    window.setCentralWidget(view);
    window.resize(shot.width, shot.height + window.menuBar()->sizeHint().height());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    for (int turn = 0; turn < 5; ++turn) QApplication::processEvents();
    EXPECT_EQ(view->width(), shot.width);
    if (shot.checksOverlap) {
        std::vector<std::string> problems;
        findOverlaps(*view, problems);
        for (const std::string& problem : problems) ADD_FAILURE() << problem;
    }
    const QImage image = window.grab().toImage();
    ASSERT_TRUE(image.save(QString::fromUtf8(LORVO_SCREENSHOT_DIR "/") + QString::fromUtf8(shot.file)));
}

// One triggered layer with 300 mappings (keys of the catalogue, and names
// it does not know), its four swipes, and 20 application overrides, some
// with names of 200 characters; the layer below has swipes that show through.
Profile crowded() {
    Profile profile = baseOnlyProfile("Crowded");
    Layer lower = Layer::make(1);
    lower.name = "Lower";
    lower.trigger = LayerTrigger{TriggerKey::rightOption(), {}};
    lower.gestures = {{"left", send("a")}, {"right", send("b")}};
    profile.layers.push_back(lower);
    Layer layer = Layer::make(1);
    layer.name = std::string(200, 'C');
    layer.trigger = LayerTrigger{TriggerKey::capsLock(), {}};
    const auto& keys = KeyCatalog::keys();
    for (std::size_t n = 0; n < 300; ++n) {
        const std::string key = n < keys.size() ? std::string(keys[n].name) : "unknownKey" + std::to_string(n);
        layer.mappings.emplace(
            key, LayerMapping::action(Action::sendKey(KeyBinding{
                     std::string(keys[(n * 5) % keys.size()].name),
                     n % 3 == 0 ? std::vector{Modifier::command, Modifier::shift} : std::vector<Modifier>{}})));
    }
    layer.gestures = {
        {"up", LayerMapping::action(Action::macAction(MacAction::url("https://example.com/a/very/long/address")))},
        {"down", LayerMapping::action(Action::toggleLayer(LayerTarget::current()))}};
    const std::vector<std::string> names{"Mail", "Files",    "Text Editor", "app 10", "App 9",
                                         "Zed",  "Terminal", "Calendar",    "Music",  "Photos"};
    for (std::size_t n = 0; n < 20; ++n) {
        const std::string name =
            n < names.size() ? names[n] : (n % 2 ? std::string(200, 'A') : "Tool " + std::to_string(n));
        layer.applications.emplace("org.example.app" + std::to_string(n), ApplicationOverride{name, {}, {}});
    }
    profile.layers.push_back(layer);
    return profile;
}

void grabPart(QWidget& part, const char* file, QRect area = QRect(QPoint(0, 0), QSize(-1, -1))) {
    ASSERT_TRUE(part.grab(area).toImage().save(QString::fromUtf8(LORVO_SCREENSHOT_DIR "/") + QString::fromUtf8(file)));
}

// The page's parts on their own: the strip with several applications (one
// selected, one in front), the trackpad picture with the pointer on a tile,
// and the list of 300 mappings.
TEST(EditorScreenshots, ThePagesPartsWithManyEntries) {
    testApplication();
    KitStyle::applyDarkAppearance(*qApp);
    lorvo::test::PresentationFixture presentation;
    KeyboardPresentation& keyboard = presentation.make();
    ApplicationContextStrip::setServices({[](const std::string& id) -> std::optional<std::string> {
                                              return id == "org.example.app0" ? std::optional<std::string>("Mail")
                                                                              : std::nullopt;
                                          },
                                          {}});
    ModelFixture fixture{{crowded()}};
    fixture.desktop.frontmost.activate("org.example.app0");
    fixture.selectLayer(2);
    EditorWindow window;
    window.setMappingModel(&fixture.model);
    auto* view = new LayerEditorView(fixture.model, keyboard, [] {});
    window.setCentralWidget(view);
    window.resize(1180, 700 + window.menuBar()->sizeHint().height());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    for (int turn = 0; turn < 5; ++turn) QApplication::processEvents();
    LayersPage& page = *view->page();

    QWidget& list = *page.mappingList();
    grabPart(list, "editor-mapping-list-300.png");
    // Its two ends, at a size one can look at.
    grabPart(list, "editor-mapping-list-top.png", QRect(0, 0, list.width(), 400));
    grabPart(list, "editor-mapping-list-end.png", QRect(0, list.height() - 300, list.width(), 300));
    // The strip with an override being edited (a 200-character name) and the front application named.
    fixture.model.setSelectedApplicationID("org.example.app11");
    for (int turn = 0; turn < 5; ++turn) QApplication::processEvents();
    grabPart(*page.applicationStrip(), "editor-application-strip.png");
    fixture.model.setSelectedApplicationID("org.example.app3");
    for (int turn = 0; turn < 5; ++turn) QApplication::processEvents();
    QTest::qWait(250);
    grabPart(*page.applicationStrip(), "editor-application-strip-selected.png");
    fixture.model.setSelectedApplicationID(std::nullopt);
    fixture.model.setSelectedGesture(TrackpadGesture::down);
    for (int turn = 0; turn < 5; ++turn) QApplication::processEvents();
    page.trackpad()->setHovered(TrackpadGesture::up);
    fixture.controller.mainLoop.advance(std::chrono::milliseconds(600));
    grabPart(*page.trackpad(), "editor-trackpad.png");
    grabPart(window, "editor-crowded-1180x700.png");
    ApplicationContextStrip::setServices({});
}

TEST(EditorScreenshots, NavigationAtTheMinimumAndDefaultSizes) {
    render({"editor-navigation-1080x620.png", Profile::navigationPreset().duplicated("Navigation"), 1080, 620});
    render({"editor-navigation-1180x700.png", Profile::navigationPreset().duplicated("Navigation"), 1180, 700});
}

TEST(EditorScreenshots, VimAtTheMinimumAndDefaultSizes) {
    render({"editor-vim-1080x620.png", Profile::vimPreset().duplicated("Vim"), 1080, 620});
    render({"editor-vim-1180x700.png", Profile::vimPreset().duplicated("Vim"), 1180, 700});
}

TEST(EditorScreenshots, AnAwkwardProfileLaysOutWithoutOverlap) {
    render({"editor-awkward-1080x620.png", awkward(), 1080, 620, true});
}

} // namespace
} // namespace lorvo::testing
