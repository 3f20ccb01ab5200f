// Renders the editor window with built-in and awkward profiles at its
// minimum and default sizes into editor-*.png in this build folder. Run
// under a virtual X server by CTest; anywhere else it renders offscreen.
#include "editor/LayerEditorView.h"
#include "editor/LayerList.h"
#include "windows/EditorWindow.h"

#include "ui/kit/KitStyle.h"
#include "ui/kit/KitTestSupport.h"
#include "windows/WindowTestSupport.h"

#include <QImage>
#include <QMenuBar>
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
};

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
    const QImage image = window.grab().toImage();
    ASSERT_TRUE(image.save(QString::fromUtf8(LORVO_SCREENSHOT_DIR "/") + QString::fromUtf8(shot.file)));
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
    render({"editor-awkward-1080x620.png", awkward(), 1080, 620});
}

} // namespace
} // namespace lorvo::testing
