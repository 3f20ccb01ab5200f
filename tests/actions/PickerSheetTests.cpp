// SPDX-License-Identifier: MIT
// The picker sheets and the application controls offscreen: a few
// interactions through real events, and each state rendered into
// pickers-*.png and controls-*.png in this build folder, to be looked at.
#include "actions/ApplicationPickerSheet.h"
#include "actions/ShippedIcons.h"
#include "actions/ShortcutPickerSheet.h"
#include "platform/linux/InstalledFiles.h"
#include "platform/qt/QtImage.h"
#include "platform/qt/ThemeIcons.h"
#include "platform/sim/FixedReduceMotionSetting.h"
#include "platform/sim/RecordingWorkspace.h"
#include "support/ThemedWorkspace.h"
#include "support/WidgetTest.h"
#include "ui/kit/ApplicationContextButton.h"
#include "ui/kit/ApplicationControlStyle.h"
#include "ui/kit/ApplicationIconView.h"
#include "ui/kit/KitStyle.h"
#include "ui/kit/PickerParts.h"
#include "ui/kit/ReduceMotion.h"

#include <QApplication>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace lorvo {
namespace {

namespace fs = std::filesystem;

using test::ThemedWorkspace;

// Gives each test a fake workspace with six themed applications and a motion setting it can
// switch. Both are installed through static calls, so they reach widgets that are never handed
// them. The motion setting is taken out after each test, while the icon source stays until the
// next SetUp replaces it or the suite ends.
class PickerSheetTests : public test::WidgetTest {
protected:
    // Removes the icon source that the last SetUp left installed, before the base class does its
    // own teardown.
    static void TearDownTestSuite() {
        ApplicationIcon::install(nullptr);
        WidgetTest::TearDownTestSuite();
    }
    void SetUp() override {
        workspace = std::make_shared<ThemedWorkspace>();
        const char* themed[] = {"accessories-calculator", "accessories-text-editor", "accessories-dictionary",
                                "applications-games",     "applications-graphics",   "utilities-terminal"};
        for (const char* icon : themed) {
            // A look-up takes two steps: the id org.example.utilities-terminal gives its .desktop
            // path under /usr/share/applications, and that path gives the icon name
            // utilities-terminal. An id that is not entered here, such as org.example.Missing, has
            // neither.
            const std::string id = std::string("org.example.") + icon;
            workspace->applications[id] = "/usr/share/applications/" + id + ".desktop";
            workspace->icons[workspace->applications[id]] = icon;
        }
        ApplicationIcon::install(
            workspace, shippedApplicationIcons(InstalledFiles::sharedFile("icons/shortcuts.svg", std::nullopt)));
        ReduceMotion::install(reduceMotion);
    }
    void TearDown() override { ReduceMotion::install(nullptr); }

    // Lets posted icon look-ups and layouts run.
    static void settle() {
        // Handling one event can post another, hence several passes. No time is waited for, so a
        // test that needs an animation to finish uses qWait instead.
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
    }
    // Renders the widget at ratio device pixels for each logical one: at the default of 2, a list
    // of 408 by 200 becomes an image of 816 by 400. It settles first, so icons and layouts still
    // pending get into the picture.
    static void save(QWidget& widget, const std::string& name, int ratio = 2) {
        settle();
        QImage image(widget.size() * ratio, QImage::Format_ARGB32_Premultiplied);
        // Has to be set before rendering. Without it the widget would be painted at its logical
        // size and cover only the top left quarter of the image.
        image.setDevicePixelRatio(ratio);
        // A new QImage holds uninitialized pixels, so it is filled before anything is drawn over
        // it.
        image.fill(KitStyle::color(Palette::windowBackground));
        widget.render(&image);
        const std::string path = std::string(LORVO_SCREENSHOT_DIR) + "/" + name;
        // ASSERT leaves only this helper, so after a failed save the calling test goes on to its
        // next picture.
        ASSERT_TRUE(image.save(QString::fromStdString(path))) << path;
    }

    // Kept as a member so that a test can read its counters, such as iconLoads, after the icon
    // source has used it.
    std::shared_ptr<ThemedWorkspace> workspace;
    // Starts with motion allowed. A test changes it through set while it stays installed.
    std::shared_ptr<FixedReduceMotionSetting> reduceMotion = std::make_shared<FixedReduceMotionSetting>(false);
};

// Makes a distinct, UUID-shaped id from the number: 7 gives 00000000-0000-4000-8000-000000000007.
// That is 24 fixed characters and 12 padded digits, 36 in all, and the buffer's 37th byte holds
// the terminator.
NamedActionTarget shortcut(std::string name, int number) {
    char id[37];
    std::snprintf(id, sizeof id, "00000000-0000-4000-8000-%012d", number);
    return {std::nullopt, id, std::move(name)};
}

// The names strain the layout and the search: one far too long for a row, one with markup that has
// to show as plain text, accented and Japanese ones, and "café order" beside "Caffeinate", which
// share only their first three letters once accents are dropped.
std::vector<NamedActionTarget> manyShortcuts() {
    std::vector<NamedActionTarget> list = {
        shortcut("Backup photos", 1),
        shortcut("café order", 2),
        shortcut("Caffeinate", 3),
        shortcut("Convert the selected images to a web-friendly format and upload them to the shared album", 4),
        shortcut("Dictate note", 5),
        shortcut("Focus for 25 minutes", 6),
        shortcut("Log water", 7),
        shortcut("Resize window <b>left</b>", 8),
        shortcut("Start focus", 9),
        shortcut("Timer 10", 10),
        shortcut("Timer 2", 11),
        shortcut("日本語の翻訳", 12),
    };
    return list;
}

// A Shortcut list that waits until the test answers it.
struct ShortcutList {
    // The returned function captures this, so the list has to outlive the sheet that uses it; the
    // tests declare it first for that reason. Only the newest completion is kept, and the
    // cancellation token is ignored.
    ShortcutPicker::LoadShortcuts load() {
        return [this](bool refresh, CancellationToken, std::function<void(ShortcutPicker::ListResult)> done) {
            refreshes.push_back(refresh);
            pending = std::move(done);
        };
    }
    // Needs a load to have come first, as there is no completion to call before that. It is moved
    // out before the call, so a load started by the answer can store its own completion in
    // pending.
    void answer(ShortcutPicker::ListResult result) {
        auto done = std::move(pending);
        done(std::move(result));
    }
    // One entry for each load, in order: whether it asked for a fresh list.
    std::vector<bool> refreshes;
    std::function<void(ShortcutPicker::ListResult)> pending;
};

TEST_F(PickerSheetTests, TheShortcutSheetInEachState) {
    struct Case {
        const char* file;
        // Without a value the load is never answered, which gives the loading picture. An empty
        // list is a real answer and gives the empty one.
        std::optional<ShortcutPicker::ListResult> result;
        std::string search;
    };
    const Case cases[] = {
        {"pickers-shortcuts-loading.png", std::nullopt, ""},
        {"pickers-shortcuts-many.png", manyShortcuts(), ""},
        {"pickers-shortcuts-search.png", manyShortcuts(), "CAFE"},
        {"pickers-shortcuts-empty.png", ShortcutPicker::ListResult{}, ""},
        {"pickers-shortcuts-no-match.png", manyShortcuts(), "zebra"},
        {"pickers-shortcuts-failure.png",
         std::unexpected(ActionFailure::error(std::string(MacActionError::shortcutsFailed))), ""},
    };
    for (const Case& c : cases) {
        ShortcutList list;
        ShortcutPickerSheet sheet({list.load(), nullptr}, nullptr);
        sheet.show();
        // Showing the sheet is what starts the load, so the answer can only come after it.
        if (c.result) list.answer(*c.result);
        sheet.searchField()->edit()->setText(QString::fromStdString(c.search));
        // Refresh is off only while the load is unanswered; an empty list and a failure both turn
        // it on again.
        EXPECT_EQ(sheet.refreshButton()->isEnabled(), c.result.has_value()) << c.file;
        test::expectKitButtons(sheet);
        save(sheet, c.file);
    }
}

TEST_F(PickerSheetTests, TheShortcutSheetChoosesOnReturnAndClosesOnEscape) {
    ShortcutList list;
    std::vector<std::string> chosen;
    bool opened = false;
    ShortcutPickerSheet sheet({list.load(), [&] { opened = true; }},
                              [&](const NamedActionTarget& target) { chosen.push_back(target.name); });
    sheet.show();
    // Showing the sheet made one load, and that one did not ask for a fresh list. ASSERT stops
    // here because the answer below needs that load.
    ASSERT_EQ(list.refreshes, (std::vector<bool>{false}));
    list.answer(manyShortcuts());
    settle();
    EXPECT_TRUE(sheet.searchField()->edit()->hasFocus());

    // The click starts a second load, this time a fresh one, and the button stays disabled until
    // it is answered.
    QTest::mouseClick(sheet.refreshButton(), Qt::LeftButton);
    EXPECT_EQ(list.refreshes, (std::vector<bool>{false, true}));
    EXPECT_FALSE(sheet.refreshButton()->isEnabled());
    list.answer(manyShortcuts());
    QTest::mouseClick(sheet.openShortcutsButton(), Qt::LeftButton);
    EXPECT_TRUE(opened);

    QTest::keyClicks(sheet.searchField()->edit(), "cafe");
    // Of the twelve names only "café order" matches, since "Caffeinate" goes on with a second f
    // where the search has an e.
    EXPECT_EQ(sheet.list()->items().size(), 1u);
    QTest::keyClick(sheet.searchField()->edit(), Qt::Key_Return);
    EXPECT_EQ(chosen, (std::vector<std::string>{"café order"}));
    EXPECT_FALSE(sheet.isVisible());

    ShortcutList other;
    // Any choice made here would add "?" to the list shared with the first sheet, so a size still
    // at 1 shows that Escape chose nothing.
    ShortcutPickerSheet escaped({other.load(), nullptr}, [&](const NamedActionTarget&) { chosen.push_back("?"); });
    escaped.show();
    other.answer(manyShortcuts());
    QTest::keyClick(escaped.searchField()->edit(), Qt::Key_Escape);
    EXPECT_FALSE(escaped.isVisible());
    EXPECT_EQ(chosen.size(), 1u);
}

// Zero gives an empty list. Any other count gives at least the eight fixed entries: six with
// themed icons, one with an overlong name and one with markup in its name.
ApplicationPicker::Applications manyApplications(std::size_t count) {
    const char* themed[] = {"accessories-calculator", "accessories-text-editor", "accessories-dictionary",
                            "applications-games",     "applications-graphics",   "utilities-terminal"};
    const char* names[] = {"Calculator", "Text Editor", "Dictionary", "Games", "Drawing", "Terminal"};
    ApplicationPicker::Applications applications;
    if (count == 0) return applications;
    for (std::size_t i = 0; i < 6; ++i) {
        const std::string id = std::string("org.example.") + themed[i];
        applications.push_back({id, names[i], "/usr/share/applications/" + id + ".desktop"});
    }
    applications.push_back({"org.example.Long",
                            "An application with a name far too long to fit on one row of the sheet",
                            "/usr/share/applications/org.example.Long.desktop"});
    applications.push_back({"org.example.Markup", "<i>Not italic</i> & Co.", "/usr/share/applications/m.desktop"});
    // Numbering goes on from the fixed entries, so a count of 40 adds App 8 to App 39 and a count
    // of eight or less adds nothing.
    for (std::size_t i = applications.size(); i < count; ++i) {
        const std::string id = "org.example.App" + std::to_string(i);
        applications.push_back({id, "App " + std::to_string(i), "/usr/share/applications/" + id + ".desktop"});
    }
    PickableApplication::sortedByName(applications);
    return applications;
}

// The catalogue as the sheet sees it, answering when the test says.
struct FakeCatalogue {
    // The functions capture this, so the fake has to outlive the sheet. The first two return
    // copies of the fields as they stand when called, the third keeps its completion for the test,
    // and the last answers at once with an empty result.
    ApplicationPicker::Catalogue catalogue() {
        return {
            [this] { return cached; },
            [this] { return running; },
            [this](auto done) { installed = std::move(done); },
            [this](std::vector<fs::path>, auto done) { done({}); },
        };
    }
    ApplicationPicker::Applications cached;
    RunningApplicationsSnapshot running;
    // Set when the sheet asks for the applications. A test calls it to deliver them, and until
    // then the sheet goes on loading.
    std::function<void(ApplicationPicker::Applications)> installed;
};

TEST_F(PickerSheetTests, TheApplicationSheetInEachState) {
    struct Case {
        const char* file;
        // No value means the catalogue never answers, while 0 means it answers with no
        // applications. The two give different pictures.
        std::optional<std::size_t> count;
        std::string search;
    };
    const Case cases[] = {
        {"pickers-apps-loading.png", std::nullopt, ""}, {"pickers-apps-many.png", 2000, ""},
        {"pickers-apps-search.png", 2000, "te"},        {"pickers-apps-none.png", 0, ""},
        {"pickers-apps-no-match.png", 2000, "zebra"},
    };
    for (const Case& c : cases) {
        FakeCatalogue source;
        // Both ids belong to the themed entries of manyApplications, so the running applications
        // can be drawn with their names and icons.
        source.running = {{"org.example.utilities-terminal", "org.example.accessories-text-editor"}, {}};
        ApplicationPickerSheet sheet(source.catalogue(), std::string(ApplicationPickerTexts::overrideSubtitle),
                                     nullptr);
        sheet.show();
        if (c.count) source.installed(manyApplications(*c.count));
        sheet.searchField()->edit()->setText(QString::fromStdString(c.search));
        save(sheet, c.file);
    }
}

TEST_F(PickerSheetTests, TheApplicationSheetHandsAClickedRowToTheHost) {
    FakeCatalogue source;
    source.running = {{"org.example.utilities-terminal"}, {}};
    std::vector<fs::path> chosen;
    ApplicationPickerSheet sheet(source.catalogue(), "", [&](const fs::path& url) { chosen.push_back(url); });
    sheet.show();
    source.installed(manyApplications(40));
    settle();
    EXPECT_TRUE(sheet.searchField()->edit()->hasFocus());

    // The clear button shows only while there is text, so one letter brings it up, and clicking it
    // both empties the field and hides it.
    QTest::keyClicks(sheet.searchField()->edit(), "a");
    EXPECT_TRUE(sheet.searchField()->clearButton()->isVisible());
    QTest::mouseClick(sheet.searchField()->clearButton(), Qt::LeftButton);
    EXPECT_TRUE(sheet.searchField()->edit()->text().isEmpty());
    EXPECT_FALSE(sheet.searchField()->clearButton()->isVisible());

    // Row 0 is the "Running" title, row 1 its Terminal.
    PickerList& list = *sheet.list();
    // The press below goes to row 1 by position, so the test stops here if another row stands
    // there.
    ASSERT_EQ(list.items()[1].text, "Terminal");
    const QPoint centre = list.itemRect(1).center();
    QTest::mousePress(list.viewport(), Qt::LeftButton, {}, centre);
    // The row shrinks over time, so the scale is read only after the animation has had time to
    // end.
    QTest::qWait(200);
    EXPECT_DOUBLE_EQ(list.pressScale(), 0.96);
    QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, centre);
    // The host is given the path of the desktop file, not the application's id.
    EXPECT_EQ(chosen, (std::vector<fs::path>{"/usr/share/applications/org.example.utilities-terminal.desktop"}));
    EXPECT_FALSE(sheet.isVisible());

    // A press dragged off the row before release chooses nothing.
    FakeCatalogue again;
    ApplicationPickerSheet other(again.catalogue(), "", [&](const fs::path& url) { chosen.push_back(url); });
    other.show();
    again.installed(manyApplications(40));
    settle();
    const QPoint first = other.list()->itemRect(1).center();
    QTest::mousePress(other.list()->viewport(), Qt::LeftButton, {}, first);
    QTest::mouseMove(other.list()->viewport(), other.list()->itemRect(5).center());
    QTest::mouseRelease(other.list()->viewport(), Qt::LeftButton, {}, other.list()->itemRect(5).center());
    // The one entry is the first sheet's choice, so the size shows that the dragged press added
    // none.
    EXPECT_EQ(chosen.size(), 1u);
    EXPECT_TRUE(other.isVisible());
}

TEST_F(PickerSheetTests, TheControlStyleShrinksOnPressOnlyWithMotionAndVeilsOnHover) {
    // With motion allowed, a press starts an animation that ends at 0.96. With motion reduced,
    // nothing animates and the scale stays at 1.0. The release, the single click and the hover
    // veil are the same in both rounds.
    for (const bool reduced : {false, true}) {
        reduceMotion->set(reduced);
        int clicks = 0;
        ApplicationContextButton chip(std::string("org.example.utilities-terminal"), "Terminal", false,
                                      [&] { ++clicks; });
        chip.show();
        ApplicationControlSurface* surface = ApplicationControlStyle::surfaceOf(chip);
        // ASSERT, because the surface is dereferenced from here on.
        ASSERT_NE(surface, nullptr);
        QTest::mousePress(&chip, Qt::LeftButton);
        EXPECT_EQ(surface->isAnimating(), !reduced);
        QTest::qWait(200);
        EXPECT_DOUBLE_EQ(surface->shownScale(), reduced ? 1.0 : 0.96);
        QTest::mouseRelease(&chip, Qt::LeftButton);
        QTest::qWait(200);
        EXPECT_DOUBLE_EQ(surface->shownScale(), 1.0);
        EXPECT_EQ(clicks, 1);
        // A click runs the action, never changes the selection.
        EXPECT_FALSE(chip.isChecked());

        // The event is sent directly, so the hover does not depend on where the pointer is.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(&chip, &enter);
        EXPECT_DOUBLE_EQ(surface->look().veilOpacity, 0.04);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&chip, &leave);
        EXPECT_DOUBLE_EQ(surface->look().veilOpacity, 0);
    }
}

TEST_F(PickerSheetTests, AnIconViewShowsThePlaceholderAgainForAnAbsentApplication) {
    ApplicationIconView view(30);
    // Starts from an application that has an icon; otherwise the missing icon further down could
    // simply be one that never loaded.
    view.setApplication("org.example.utilities-terminal");
    view.show();
    settle();
    EXPECT_TRUE(view.hasIcon());
    view.setApplication("org.example.Missing");
    settle();
    EXPECT_FALSE(view.hasIcon());
    // A new location alone looks nothing up.
    const int loads = workspace->iconLoads;
    view.setApplication("org.example.Missing", fs::path("/elsewhere.desktop"));
    settle();
    EXPECT_EQ(workspace->iconLoads, loads);
}

TEST_F(PickerSheetTests, TheControls) {
    QWidget strip;
    auto* row = new QHBoxLayout(&strip);
    row->setContentsMargins(12, 12, 12, 12);
    // The layout makes each chip a child of the strip, which deletes them all at the end of the
    // test.
    row->addWidget(new ApplicationContextButton(std::nullopt, "Default", true, nullptr));
    row->addWidget(
        new ApplicationContextButton(std::string("org.example.utilities-terminal"), "Terminal", false, nullptr));
    row->addWidget(new ApplicationContextButton(std::string("org.example.Missing"), "Not installed", false, nullptr));
    row->addWidget(new ApplicationContextButton(std::string("com.apple.shortcuts"), "Shortcuts", false, nullptr));
    auto* hovered =
        new ApplicationContextButton(std::string("org.example.applications-games"), "Hovered", false, nullptr);
    row->addWidget(hovered);
    strip.show();
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(hovered, &enter);
    strip.resize(strip.sizeHint());
    // Takes the focus off whichever chip holds it, so the picture shows them all unfocused.
    if (QWidget* focused = strip.focusWidget()) focused->clearFocus();
    save(strip, "controls-context-chips.png");

    // Rows of a list: the second under the pointer, the third held down.
    PickerRowShape shape;
    shape.height = 46;
    shape.spacing = 2;
    shape.iconSize = 30;
    shape.iconSpacing = 12;
    shape.trailingSymbol = "plus";
    PickerList list(shape);
    list.resize(408, 200);
    // The last number counts rows alone: Terminal, Games and Drawing have 0, 1 and 2, although
    // they stand at positions 1, 2 and 3 below the section title. itemRect takes the position, so
    // itemRect(2) is Games.
    list.setItems({{PickerListItem::Kind::section, "Running", {}, std::nullopt, {}, 0},
                   {PickerListItem::Kind::row, "Terminal", "org.example.utilities-terminal", std::nullopt, {}, 0},
                   {PickerListItem::Kind::row, "Games", "org.example.applications-games", std::nullopt, {}, 1},
                   {PickerListItem::Kind::row, "Drawing", "org.example.applications-graphics", std::nullopt, {}, 2}});
    list.show();
    settle();
    QTest::mouseMove(list.viewport(), list.itemRect(2).center());
    QTest::mousePress(list.viewport(), Qt::LeftButton, {}, list.itemRect(3).center());
    QTest::qWait(200);
    // The press took the pointer to the third row, so it is moved back to the second with the
    // button still down. One picture then shows a hovered row and a pressed one.
    QTest::mouseMove(list.viewport(), list.itemRect(2).center(), 0);
    save(list, "controls-rows-hovered-pressed.png");

    EXPECT_EQ(strip.findChildren<ApplicationContextButton*>().front()->sizeHint().height(), 38);
}

} // namespace
} // namespace lorvo
