// SPDX-License-Identifier: MIT
// Renders the inspector column for each kind of selection, and the key
// chooser's popover, offscreen into inspector-*.png in this build folder.
#include "editor/InspectorColumn.h"
#include "editor/KeyChooser.h"
#include "editor/LayerEditorView.h"
#include "editor/LayerInspector.h"
#include "editor/MappingInspector.h"
#include "editor/TriggerPickers.h"
#include "ui/kit/InspectorPicker.h"

#include "support/WindowTestSupport.h"
#include "ui/kit/KitStyle.h"
#include "ui/kit/KitTestSupport.h"
#include "ui/kit/WindowPanel.h"

#include <QActionGroup>
#include <QImage>
#include <QLineEdit>
#include <QMenu>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace lorvo::testing {
namespace {

// Selects something in one richly filled profile, lets a new column or a whole editor draw it, and
// saves what was drawn. The pictures are not compared with earlier ones; the tests check that they
// can be saved and, for the trigger menu, that its choices belong together. Selections go through
// the model in the shared fixture and last from one picture to the next within a test, so the
// order of the shots is part of what they show.
LayerMapping send(const std::string& key, std::vector<Modifier> modifiers = {}) {
    return LayerMapping::action(Action::sendKey(KeyBinding{key, std::move(modifiers)}));
}

// Base; Navigation on Caps Lock with Left Shift (arrows, a link, a swipe, a
// tap that sends Escape) and an override for Mail; Symbols on the key f;
// Hyper on Right Super.
Profile library() {
    // The layers are appended in order, so selectLayer() takes 1 for Navigation, 2 for Symbols and
    // 3 for Hyper, with the base layer at 0.
    Profile profile = baseOnlyProfile("Work");
    Layer nav = Layer::make(1);
    nav.name = "Navigation";
    nav.trigger = LayerTrigger{TriggerKey::capsLock(), {ModifierRequirement::leftShift}};
    nav.tapAction = Action::sendKey(KeyBinding{"escape", {}});
    nav.mappings = {{"h", send("leftArrow")},
                    {"j", send("downArrow", {Modifier::command, Modifier::shift})},
                    {"k", send("upArrow")},
                    {"o", LayerMapping::action(Action::macAction(MacAction::url("https://example.org/docs")))}};
    nav.gestures = {{"up", send("pageUp")}};
    // The override has an entry for h alone. Any other key viewed under Mail, such as j, falls
    // back to the layer's own mapping.
    nav.applications.emplace("org.example.Mail",
                             ApplicationOverride{"Mail", {{"h", send("a", {Modifier::control})}}, {}});
    // Symbols gets no mappings of its own, which is what makes h appear as inherited when viewed
    // from it.
    Layer symbols = Layer::make(2);
    symbols.name = "Symbols";
    symbols.trigger = LayerTrigger{TriggerKey::key("f"), {}};
    // Hyper on Right Super, opening an application when tapped.
    Layer hyper = Layer::make(3);
    hyper.name = "Hyper";
    hyper.trigger = LayerTrigger{TriggerKey::rightCommand(), {}};
    hyper.outputMode = LayerOutputMode::inject;
    hyper.tapAction = Action::macAction(MacAction::application({std::nullopt, "org.example.Mail", "Mail"}));
    profile.layers.push_back(nav);
    profile.layers.push_back(symbols);
    profile.layers.push_back(hyper);
    return profile;
}

class InspectorScreenshots : public ::testing::Test {
protected:
    InspectorScreenshots() {
        // qApp is set by now, because the application member is initialised before the
        // constructor's body runs.
        KitStyle::applyDarkAppearance(*qApp);
        fixture.selectLayer(1);
    }
    // Popovers, menus and layouts may queue further events while being shown; a picture taken too
    // early would catch them half done.
    static void settle() {
        for (int turn = 0; turn < 4; ++turn) QApplication::processEvents();
    }
    // Selects with `select`, runs `then` on the shown column and saves the picture.
    void shoot(const char* file, const std::function<void()>& select,
               const std::function<void(InspectorColumn&)>& then = {}) {
        // The selection is made before the column exists, so each picture shows a column built for
        // it and not one that changed under way.
        select();
        auto* column = new InspectorColumn(fixture.model, keyboard);
        WindowPanel panel(column);
        panel.resize(InspectorColumn::width, 780);
        panel.show();
        settle();
        // Runs on a shown and settled column, because the search needs a chooser that is already
        // there. The second settle() lets the results be laid out before the grab.
        if (then) then(*column);
        settle();
        save(panel, file);
    }
    static void save(QWidget& widget, const char* file) {
        const QImage image = widget.grab().toImage();
        // ASSERT_TRUE leaves this function alone and not the calling test, so one picture that
        // fails to save does not keep the rest from being made.
        ASSERT_TRUE(image.save(QString::fromUtf8(LORVO_SCREENSHOT_DIR "/") + QString::fromUtf8(file)));
    }
    void keys(std::set<std::string> selected) { fixture.model.setSelectedKeys(std::move(selected)); }
    // Needs a column that is showing a MappingInspector, so callers select a key first.
    static KeyChooser& chooserOf(InspectorColumn& column) {
        return *dynamic_cast<MappingInspector*>(column.inspector())->chooser();
    }

    QApplication& application = testApplication();
    lorvo::test::PresentationFixture presentation;
    KeyboardPresentation& keyboard = presentation.make();
    ModelFixture fixture{{library(), baseOnlyProfile("Home")}};
};

TEST_F(InspectorScreenshots, EachKindOfSelection) {
    shoot("inspector-key.png", [&] { keys({"j"}); });
    // Stays on Symbols after this shot, so the link shot that follows also views its key from
    // Symbols, where o comes from Navigation.
    shoot("inspector-key-inherited.png", [&] {
        fixture.selectLayer(2);
        keys({"h"});
    });
    shoot("inspector-key-link.png", [&] { keys({"o"}); });
    // j has no entry in Mail's override, so this shows the state in which the default still
    // applies.
    shoot("inspector-key-override.png", [&] {
        fixture.selectLayer(1);
        fixture.model.setSelectedApplicationID("org.example.Mail");
        keys({"j"});
    });
    // The application has to be reset first, or the trigger key would be drawn under Mail. f
    // activates Symbols and is viewed here from Navigation.
    shoot("inspector-trigger-key.png", [&] {
        fixture.model.setSelectedApplicationID(std::nullopt);
        keys({"f"});
    });
    // An empty set of keys makes the column fall back to the layer itself; the three layer shots
    // after it rely on nothing being selected.
    shoot("inspector-layer.png", [&] { keys({}); });
    shoot("inspector-symbols-layer.png", [&] { fixture.selectLayer(2); });
    shoot("inspector-base-layer.png", [&] { fixture.selectLayer(0); });
    shoot("inspector-hyper-layer.png", [&] { fixture.selectLayer(3); });
    // A mix on purpose: h and j are mapped in Navigation and z is not.
    shoot("inspector-group.png", [&] {
        fixture.selectLayer(1);
        keys({"h", "j", "z"});
    });
    shoot("inspector-gesture.png", [&] { fixture.model.setSelectedGesture(TrackpadGesture::up); });
    // z is unmapped, so the chooser starts without a chosen key, and the text goes in only once
    // the column is on screen.
    shoot(
        "inspector-chooser-search.png", [&] { keys({"z"}); },
        [](InspectorColumn& column) { chooserOf(column).searchField()->setText("arrow"); });
    shoot(
        "inspector-chooser-no-match.png", [&] { keys({"z"}); },
        [](InspectorColumn& column) { chooserOf(column).searchField()->setText("zzz"); });
}

TEST_F(InspectorScreenshots, TheColumnInTheEditor) {
    // Each call has its own view on the stack, gone before the next selection is made.
    const auto whole = [&](const char* file, const std::function<void()>& select) {
        select();
        LayerEditorView view(fixture.model, keyboard, [] {});
        view.resize(1180, 760);
        view.show();
        settle();
        save(view, file);
    };
    whole("inspector-editor-key.png", [&] { keys({"j"}); });
    whole("inspector-editor-swipe.png", [&] { fixture.model.setSelectedGesture(TrackpadGesture::up); });
}

TEST_F(InspectorScreenshots, ThePopoversAndTheTriggerMenu) {
    // Without a selected key the column shows the layer inspector. Navigation is still selected
    // from the constructor, and its tap sends Escape, so there is a tap key field to open.
    fixture.model.setSelectedKeys({});
    auto* column = new InspectorColumn(fixture.model, keyboard);
    WindowPanel panel(column);
    panel.resize(InspectorColumn::width, 780);
    panel.show();
    settle();
    auto* layer = dynamic_cast<LayerInspector*>(column->inspector());
    ASSERT_NE(layer, nullptr);
    layer->tapKeyField()->click();
    settle();
    ASSERT_NE(layer->tapKeyField()->popover(), nullptr);
    save(*layer->tapKeyField()->popover(), "inspector-tap-key-popover.png");
    // Closed before the menu opens, so that two popups are not open at once.
    layer->tapKeyField()->popover()->close();
    settle();
    layer->triggerKeyField()->picker()->openMenu();
    settle();
    QMenu* menu = layer->triggerKeyField()->picker()->menu();
    ASSERT_NE(menu, nullptr);
    // One trigger of many: every choice is in one exclusive group, so the
    // style draws them as exclusive choices, and one is chosen.
    int chosen = 0;
    for (QAction* action : menu->actions()) {
        // Entries that cannot be checked are no trigger choices and carry no group to compare.
        if (!action->isCheckable()) continue;
        ASSERT_NE(action->actionGroup(), nullptr) << action->text().toStdString();
        EXPECT_TRUE(action->actionGroup()->isExclusive());
        // Comparing with the last action's group ties all choices to one group, which requires the
        // last action to be a choice too. Two separate exclusive groups would allow two checked
        // triggers.
        EXPECT_EQ(action->actionGroup(), menu->actions().back()->actionGroup());
        chosen += action->isChecked() ? 1 : 0;
    }
    EXPECT_EQ(chosen, 1);
    save(*menu, "inspector-trigger-menu.png");
    layer->triggerKeyField()->picker()->menu()->close();
}

} // namespace
} // namespace lorvo::testing
