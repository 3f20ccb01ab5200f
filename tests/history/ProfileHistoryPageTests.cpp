// SPDX-License-Identifier: MIT
// The history page driven offscreen, and its screenshots (history-*.png in
// this build folder).
#include "HistoryTestSupport.h"
#include "editing/EditingTestSupport.h"
#include "history/HistoryActionButton.h"
#include "history/HistoryChangeListView.h"
#include "history/HistoryDetailColumn.h"
#include "history/HistoryMainColumnView.h"
#include "history/HistoryPickersRow.h"
#include "history/HistoryRowButton.h"
#include "history/HistorySidebar.h"
#include "history/ProfileHistoryPage.h"
#include "model/KeyCatalog.h"
#include "platform/sim/InMemoryUserDefaults.h"
#include "platform/sim/RecordingWorkspace.h"
#include "platform/sim/SimFilePanels.h"
#include "platform/sim/SimKeyboardLayouts.h"
#include "support/WidgetTest.h"
#include "ui/kit/ApplicationContextButton.h"
#include "ui/kit/KeyboardLayoutView.h"
#include "ui/kit/KitStyle.h"
#include "ui/kit/KitTestSupport.h"
#include "ui/kit/TrackpadView.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>

namespace lorvo::testing {
namespace {

using Selection = ProfileHistoryBrowser::Selection;

// Matches the whole text exactly and returns null when no button carries it. Some callers assert
// on the result first, others click it straight away, so a changed button title shows up here as a
// null pointer.
QAbstractButton* buttonNamed(QMessageBox& box, const char* title) {
    for (QAbstractButton* button : box.buttons()) {
        if (button->text() == QString::fromUtf8(title)) return button;
    }
    return nullptr;
}

// Fixture that drives a real page over simulated services. Members are built in the order they are
// declared and destroyed in reverse, so `page` stands last: it goes before the model, scheduler,
// workspace and keyboard that it was given.
class HistoryPageTest : public test::WidgetTest {
protected:
    // Two profiles, Work first and Home second, so `profiles()[1]` in the tests is Home. The
    // controller's clock starts at 9:00:00 UTC, and the times that the tests expect are counted
    // from there.
    HistoryPageTest() : controller(libraryOf({triggeredProfile("Work"), baseOnlyProfile("Home")})) {
        controller.clock.set(utc(2024, 3, 5, 9, 0, 0));
        work = controller.store.manualProfile();
    }

    // `count` saved versions of Work (26 at most), one a minute, each with one more letter blocked.
    void saveVersions(int count) {
        // Works on a copy and leaves `work` as it was, so a second call in the same test begins
        // again at 'a'. With the clock at 9:00:00, steps of 61 seconds put the first save at
        // 9:01:01 and the second at 9:02:02, each in a minute of its own.
        Profile version = work;
        for (int i = 0; i < count; ++i) {
            controller.clock.advance(61);
            version = withKey(version, 1, std::string(1, static_cast<char>('a' + i)));
            model.saveProfile(version);
        }
    }

    // Reads the history from the model at the moment of the call. Anything that should affect that
    // reading, such as the store's `unreadable` flag, has to be set before.
    ProfileHistoryPage& open(const UUID& profileID, std::string helpAddress = "https://lorvo.app/issues") {
        return open(profileID, model.history(profileID), std::move(helpAddress));
    }

    ProfileHistoryPage& open(const UUID& profileID, ProfileHistory history,
                             std::string helpAddress = "https://lorvo.app/issues") {
        return open(profileID, std::move(history), std::move(helpAddress), usKeyboard);
    }

    ProfileHistoryPage& open(const UUID& profileID, ProfileHistory history, std::string helpAddress,
                             KeyboardPresentation& keyboard) {
        // The new page is built while the previous one still exists, and the assignment then
        // deletes the old one. References to a page's browser, columns or rows must therefore be
        // fetched again after each `open`. `closes` belongs to the fixture and keeps counting
        // across pages.
        page = std::make_unique<ProfileHistoryPage>(
            model, profileID, [this] { ++closes; }, std::move(history),
            HistoryPageServices{loop, calendar, workspace, std::move(helpAddress), nullptr, keyboard});
        // Sized before it is shown, then settled, so callers get a page whose first layout and
        // queued work are behind it.
        page->resize(1000, 660);
        page->show();
        settle();
        return *page;
    }

    // Work's page with the given history, large enough for the whole keyboard.
    HistoryDetailColumn& openLarge(std::vector<ProfileHistoryEntry> history) {
        open(work.id, std::move(history));
        page->resize(1200, 900);
        settle();
        return *page->mainColumn()->detailColumn();
    }

    void settle() {
        // Each round runs the scheduler's work and then Qt's events. Either side can queue work
        // for the other, so one pass could stop halfway through an update; three rounds let such a
        // chain finish before a test looks at the result.
        for (int i = 0; i < 3; ++i) {
            loop.runUntilIdle();
            QApplication::processEvents();
        }
    }

    // Draws the widget, or the whole page when none is given, into a file. The assertion at the
    // end leaves only this function, so a picture that cannot be written fails the test but does
    // not stop it.
    void screenshot(const char* name, QWidget* widget = nullptr) {
        if (!widget) widget = page.get();
        // Twice the pixels with a device pixel ratio of 2: a page of 1000 × 660 gives a picture of
        // 2000 × 1320 that is still painted in the widget's own coordinates.
        QPixmap picture(widget->size() * 2);
        picture.setDevicePixelRatio(2);
        // A new pixmap's content is undefined until it is filled, and parts of the widget that
        // paint no background would show it.
        picture.fill(KitStyle::color(Palette::windowBackground));
        widget->render(&picture);
        // LORVO_SCREENSHOT_DIR must be a string literal, since it is joined to the slash at
        // compile time. The folder has to exist, because saving a pixmap does not create it.
        const QString path = QStringLiteral(LORVO_SCREENSHOT_DIR "/") + QString::fromLatin1(name);
        ASSERT_TRUE(picture.save(path)) << path.toStdString();
    }

    TestController controller;
    SimFilePanels panels;
    TestDesktop desktop;
    // Initialised from `controller`, `panels` and `desktop`, which therefore have to be declared
    // above it.
    AppModel model{controller, desktop.platform(panels)};
    Profile work;
    // The page's scheduler has a time of its own, noon on the same day. Advancing
    // `controller.clock` to space out saves does not move it, and its work runs only when a test
    // calls `settle`.
    ManualScheduler loop{utc(2024, 3, 5, 12)};
    FixedHistoryCalendar calendar;
    RecordingWorkspace workspace;
    test::PresentationFixture presentation;
    // A reference to what `presentation` made, so `presentation` must come first and live as long
    // as the page.
    KeyboardPresentation& usKeyboard = presentation.make();
    // How often a page asked to be closed. The callback only counts and leaves the page open, so
    // one page can be asked to close several times.
    int closes = 0;
    std::unique_ptr<ProfileHistoryPage> page;
};

TEST_F(HistoryPageTest, ScreenshotsOfOneAndTwentyVersionsAndOfEachMessage) {
    saveVersions(1);
    open(work.id);
    EXPECT_EQ(page->mainColumn()->shownMessage(), std::nullopt);
    screenshot("history-one-version.png");

    // The page is already open here: the new versions have to reach its list without another
    // `open`. With the first one this makes 26 saves, well past the twenty that are kept.
    saveVersions(25);
    settle();
    EXPECT_EQ(page->browser().entries().size(), 20u) << "the store keeps twenty";
    screenshot("history-twenty-versions.png");

    // Home has not been saved in this test, so its history is empty but readable. That is a
    // different message from the unreadable one below, and it comes without the help link.
    open(controller.store.profiles()[1].id);
    EXPECT_EQ(page->mainColumn()->shownMessage(), HistoryContent::noVersions);
    EXPECT_FALSE(page->mainColumn()->helpLink()->isVisible());
    screenshot("history-no-versions.png");

    // Set before `open`, which is where the history is read. Of the three messages in this test,
    // this is the one that offers help.
    controller.store.history().unreadable = true;
    open(work.id);
    EXPECT_EQ(page->mainColumn()->shownMessage(), HistoryContent::historyUnreadable);
    EXPECT_TRUE(page->mainColumn()->helpLink()->isVisible());
    screenshot("history-unreadable.png");

    controller.store.history().unreadable = false;
    // Deleted under an open page, which has to change its message by itself.
    model.deleteProfile(work.id);
    settle();
    EXPECT_EQ(page->mainColumn()->shownMessage(), HistoryContent::profileMissing);
    EXPECT_FALSE(page->mainColumn()->helpLink()->isVisible());
    test::expectKitButtons(*page);
    screenshot("history-profile-missing.png");
}

TEST_F(HistoryPageTest, ClicksAndArrowKeysMoveTheSelectionAndKeepItInView) {
    saveVersions(20);
    open(work.id);
    // Too low for twenty versions and the current profile's row, so the list has to scroll and the
    // checks on the scroll position below mean something.
    page->resize(1000, 620);
    settle();
    ProfileHistoryBrowser& browser = page->browser();
    const UUID newest = browser.entries()[0].id;
    HistoryRowButton* newestRow = page->sidebar()->row(Selection::saved(newest));
    ASSERT_NE(newestRow, nullptr);
    EXPECT_TRUE(newestRow->hasFocus()) << "the list takes the keyboard on showing";

    QTest::mouseClick(page->sidebar()->row(Selection::current()), Qt::LeftButton);
    settle();
    EXPECT_EQ(browser.selection(), Selection::current());

    // Twenty presses lead from the current profile's row to the oldest version. The five extra
    // ones check that the selection stops there instead of wrapping round. The focused widget is
    // asked for before each press because the focus moves from row to row.
    for (int i = 0; i < 25; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    settle();
    const UUID oldest = browser.entries().back().id;
    EXPECT_EQ(browser.selection(), Selection::saved(oldest));
    HistoryRowButton* oldestRow = page->sidebar()->row(Selection::saved(oldest));
    EXPECT_TRUE(oldestRow->hasFocus());
    QScrollArea* scroll = page->sidebar()->scrollArea();
    EXPECT_GT(scroll->verticalScrollBar()->value(), 0) << "scrolled down to the oldest row";
    // The row's top in the viewport's coordinates. A top of at least 0 and a bottom within the
    // viewport's height mean that the whole row is visible, not just an edge of it.
    const QPoint top = oldestRow->mapTo(scroll->viewport(), QPoint(0, 0));
    EXPECT_GE(top.y(), 0);
    EXPECT_LE(top.y() + oldestRow->height(), scroll->viewport()->height());

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    settle();
    // The last of the twenty entries has index 19, so one step up lands on 18.
    EXPECT_EQ(browser.selection(), Selection::saved(browser.entries()[18].id));
}

TEST_F(HistoryPageTest, EscapeAndBothBackButtonsCloseThePageOnce) {
    saveVersions(1);
    open(work.id);
    // Sent to the focused widget rather than to the page, so the key also has to find its way up
    // from a row in the list.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(closes, 1);
    QTest::mouseClick(page->mainColumn()->backButton(), Qt::LeftButton);
    EXPECT_EQ(closes, 2);

    open(controller.store.profiles()[1].id);
    page->setFocus();
    QTest::keyClick(page.get(), Qt::Key_Escape);
    EXPECT_EQ(closes, 3) << "in a message state too";
}

TEST_F(HistoryPageTest, ARestoreIsConfirmedThenReportedInTheBar) {
    saveVersions(2);
    open(work.id);
    ProfileHistoryBrowser& browser = page->browser();
    HistoryMainColumnView& column = *page->mainColumn();
    // A copy, not a reference: restoring saves the current version first, which changes the list
    // of entries, and the profile is still needed afterwards for comparison.
    const ProfileHistoryEntry oldest = browser.entries()[1];
    browser.select(Selection::saved(oldest.id));
    settle();
    ASSERT_TRUE(column.restoreButton()->isEnabled());
    QTest::mouseClick(column.restoreButton(), Qt::LeftButton);
    settle();
    QMessageBox* box = page->confirmation();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QString::fromUtf8("Restore this version of \u201CWork\u201D?"));
    // The older of two versions was saved 61 seconds after 9:00:00, hence 9:01 AM.
    EXPECT_EQ(box->informativeText(),
              "Restore the version saved Mar 5, 2024 at 9:01 AM. Your current version will be saved first.");
    ASSERT_NE(buttonNamed(*box, "Cancel"), nullptr);
    screenshot("history-confirmation.png", box);
    QAbstractButton* restore = buttonNamed(*box, "Restore version");
    ASSERT_NE(restore, nullptr);
    restore->click();
    // Only Qt's events run here, not the scheduler. The restored profile and the label's
    // accessible name have to be there already; the checks after `settle` see the state once the
    // scheduled work has run too.
    QApplication::processEvents();

    EXPECT_EQ(controller.store.manualProfile(), oldest.profile);
    EXPECT_EQ(column.statusLabel()->accessibleName(), "Profile version restored");
    settle();
    EXPECT_EQ(browser.selection(), Selection::current());
    EXPECT_EQ(column.statusLabel()->text(), "Version restored. Previous version saved in History.");
    // The selection is back on the current profile, and there is nothing to restore from that.
    EXPECT_FALSE(column.restoreButton()->isEnabled());
    // The window's focus: offscreen, no window is active again once the dialog has gone.
    EXPECT_EQ(page->focusWidget(), page->sidebar()->row(Selection::current())) << "focus follows the restore";
    EXPECT_EQ(page->confirmation(), nullptr);
}

// Names of 200 letters without a space for the profile and its layers: the
// sidebar, the page and the restore question keep their widths.
TEST_F(HistoryPageTest, LongUnbrokenNamesKeepThePageAndTheQuestionInTheirWidths) {
    // The names are changed before `saveVersions`, which builds its versions from `work`. Without
    // spaces a label has nowhere to break the line and would ask for the width of all 200 letters.
    // Layer 1 gets the letter L, layer 2 the letter M; layer 0 keeps its name.
    work.name = std::string(200, 'W');
    for (std::size_t n = 1; n < work.layers.size(); ++n) work.layers[n].name = std::string(200, char('K' + n));
    model.saveProfile(work);
    saveVersions(3);
    open(work.id);
    // Everything fits the page's width, but in a strip that scrolls sideways (the chips keep their size).
    const auto inSidewaysStrip = [this](QWidget* widget) {
        // Climbs from the widget to the page. A scroll area counts only if it really has something
        // to scroll sideways, so the contents of a strip that fits are still held to the page's
        // width.
        for (QWidget* up = widget->parentWidget(); up && up != page.get(); up = up->parentWidget())
            if (auto* strip = qobject_cast<QScrollArea*>(up); strip && strip->horizontalScrollBar()->maximum() > 0)
                return true;
        return false;
    };
    for (QWidget* widget : page->findChildren<QWidget*>()) {
        // Hidden widgets are skipped because their geometry may be left over from an earlier
        // layout or never set.
        if (!widget->isVisible() || inSidewaysStrip(widget)) continue;
        const QRect inPage(widget->mapTo(page.get(), QPoint(0, 0)), widget->size());
        EXPECT_LE(inPage.right(), page->width())
            << widget->metaObject()->className() << " " << widget->objectName().toStdString();
    }
    QWidget& sidebar = *page->sidebar();
    // Checked separately against the sidebar's own width: a row that runs out of the sidebar could
    // still lie well inside the page and pass the loop above.
    for (QWidget* widget : sidebar.findChildren<QWidget*>()) {
        if (!widget->isVisible()) continue;
        EXPECT_LE(widget->mapTo(&sidebar, QPoint(widget->width(), 0)).x(), sidebar.width())
            << widget->metaObject()->className();
    }
    screenshot("history-long-names.png");

    ProfileHistoryBrowser& browser = page->browser();
    browser.select(Selection::saved(browser.entries()[1].id));
    browser.requestRestore();
    settle();
    QMessageBox* box = page->confirmation();
    ASSERT_NE(box, nullptr);
    // A message box settles its size as it is shown, so the width is read only after showing it
    // and handling the events.
    box->show();
    QApplication::processEvents();
    EXPECT_LE(box->width(), 600) << "the question keeps an alert's width";
    screenshot("history-long-names-confirmation.png", box);
    buttonNamed(*box, "Cancel")->click();
    settle();
}

TEST_F(HistoryPageTest, AFailedRestoreShowsTheAlertOnceAndTheModelKeepsNoMessage) {
    saveVersions(2);
    open(work.id);
    ProfileHistoryBrowser& browser = page->browser();
    // Switched on after the versions are saved, so that those saves succeed and the restore is
    // what fails.
    controller.store.failCommits = true;
    browser.select(Selection::saved(browser.entries()[1].id));
    browser.requestRestore();
    settle();
    ASSERT_NE(page->confirmation(), nullptr);
    buttonNamed(*page->confirmation(), "Restore version")->click();
    settle();
    QMessageBox* alert = page->alert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->text(), "Could not restore version");
    EXPECT_EQ(alert->informativeText(), "Lorvo could not restore this profile version.");
    // The page's alert reports the failure. An error left in the model as well would be a second
    // report of the same thing.
    EXPECT_EQ(model.errorMessage(), std::nullopt);
    ASSERT_EQ(alert->buttons().size(), 1);
    EXPECT_EQ(alert->buttons().front()->text(), "Close");
    screenshot("history-alert.png", alert);
    alert->buttons().front()->click();
    settle();
    // Closing the alert clears the browser's error too, not just the dialog, so the same failure
    // has no reason to be shown again.
    EXPECT_EQ(browser.restoreError(), std::nullopt);
    EXPECT_EQ(page->alert(), nullptr);
}

TEST_F(HistoryPageTest, TheHelpLinkOpensOnlyAWebAddress) {
    controller.store.history().unreadable = true;
    open(work.id);
    QLabel* link = qobject_cast<QLabel*>(page->mainColumn()->helpLink());
    ASSERT_NE(link, nullptr);
    // The signal is sent by hand with the link's own target, "help". What gets opened is the
    // address the page was given, so the text in the label does not decide where the link leads.
    emit link->linkActivated(QStringLiteral("help"));
    EXPECT_EQ(workspace.requests, (std::vector<RecordingWorkspace::Request>{
                                      {RecordingWorkspace::Request::Kind::openURL, "https://lorvo.app/issues"}}));

    // The history is still unreadable, the state in which the link showed above. Only the address
    // differs, so it is the file address that hides the link.
    open(work.id, "file:///etc/passwd");
    EXPECT_FALSE(page->mainColumn()->helpLink()->isVisible());
}

TEST_F(HistoryPageTest, TheApplicationsPageRunsOnTheModelsMainLoop) {
    controller.store.history().unreadable = true;
    // The caller owns the page that is returned. Unlike `open`, this passes no scheduler, calendar
    // or help address, so the page has to get them itself; the fixture's `loop` is not involved
    // and Qt's events are enough.
    std::unique_ptr<ProfileHistoryPage> built(ProfileHistoryPage::forApplication(
        model, work.id, [] {}, model.history(work.id), workspace, usKeyboard));
    built->show();
    QApplication::processEvents();
    EXPECT_EQ(built->mainColumn()->shownMessage(), HistoryContent::historyUnreadable);
    EXPECT_TRUE(built->mainColumn()->helpLink()->isVisible()) << "the build's issue tracker is a web address";
}

TEST_F(HistoryPageTest, RowsWrapLongSubtitlesAndShowDigitsOfOneWidth) {
    HistoryRowButton row;
    HistoryRow data;
    data.title = "10:11:12 PM";
    data.subtitle = "12 keys · 14 settings differ";
    row.setRow(data);
    // The same text needs more height at 90 than at 196, which holds only if it breaks into more
    // lines.
    EXPECT_GT(row.heightForWidth(90), row.heightForWidth(196)) << "wraps instead of cutting";
    const QFontMetricsF metrics(KitStyle::font(12, FontWeight::medium));
    // Each digit is compared with 0, so together they all share one width. Titles that are times
    // then keep their width whatever the digits. The font is built here directly and not taken
    // from the row.
    for (char digit = '1'; digit <= '9'; ++digit) {
        EXPECT_EQ(metrics.horizontalAdvance(QChar(digit)), metrics.horizontalAdvance(QChar('0'))) << digit;
    }
}

// Work as it was earlier: other keys on Move, an override for an editor with
// a swipe, a renamed Select and no Hyper setting changed.
Profile olderWork(Profile version) {
    // Changes a copy and keeps the profile's and layers' ids, so the result counts as a version of
    // Work and its renamed layers still match the current ones.
    version.name = "Work (before travel)";
    Layer& move = version.layers[1];
    move.mappings["j"] = LayerMapping::blocked();
    move.mappings["semicolon"] = sends("return");
    // Removes the first mapping in the map's order, after the two writes above. The test of the
    // changed keys expects this to be the first mapping of the unchanged Work, so neither "j" nor
    // "semicolon" may come before it.
    move.mappings.erase(move.mappings.begin());
    // The editor's override has one key and one gesture of its own. The layer's upward swipe is
    // set separately below, so the trackpad shows two gestures in the editor's context.
    move.applications["org.gnome.TextEditor"] = {
        "Text Editor", {{"k", sends("pageDown")}}, {{"left", sends("leftArrow")}}};
    move.gestures["up"] = sends("upArrow");
    version.layers[2].name = "Pick";
    return version;
}

// The rectangles of the detail column's shown parts, in the column.
std::vector<QRect> shownParts(HistoryDetailColumn& column) {
    // Listed from top to bottom, which the check of the gaps between neighbours relies on.
    // `geometry()` is relative to a widget's parent, so a part belongs here only if it is a direct
    // child of the column.
    std::vector<QRect> parts;
    for (QWidget* part : std::initializer_list<QWidget*>{column.pickers(), column.keyboardView(), column.trackpad(),
                                                         column.keyLine(), column.card()}) {
        if (part->isVisible()) parts.push_back(part->geometry());
    }
    return parts;
}

void expectNoOverlap(const std::vector<QRect>& parts, const QRect& within, const char* what) {
    // Compares each pair once. Parts may touch: a part 10 high at 0 covers the rows 0 to 9 and
    // does not intersect one that starts at 10.
    for (std::size_t i = 0; i < parts.size(); ++i) {
        EXPECT_TRUE(within.contains(parts[i])) << what << ": part " << i << " leaves its column";
        for (std::size_t j = i + 1; j < parts.size(); ++j) {
            EXPECT_FALSE(parts[i].intersects(parts[j])) << what << ": parts " << i << " and " << j << " overlap";
        }
    }
}

TEST_F(HistoryPageTest, ScreenshotsOfAnOldVersionWithItsChangesAndOfTheCurrentProfile) {
    // The entry is made by hand and passed straight to the page, so its contents and time do not
    // depend on what the store would save.
    const ProfileHistoryEntry old = entryOf(olderWork(work), utc(2024, 3, 5, 8, 30));
    HistoryDetailColumn& detail = openLarge(std::vector{old});
    ProfileHistoryBrowser& browser = page->browser();
    ASSERT_EQ(browser.selectedEntry()->id, old.id);
    EXPECT_EQ(detail.keyboardView()->width(), 680);
    EXPECT_TRUE(detail.trackpad()->isVisible()) << "the saved Move swipes up";
    // 680 × 0.46 is 312.8, rounded to 313.
    EXPECT_EQ(detail.trackpad()->width(), 313) << "680 × 0.46";
    EXPECT_EQ(detail.cardBadge()->text(),
              QString::fromStdString(std::to_string(browser.selectedChanges().size()) + " changes"));
    // The changed keys carry the badge.
    EXPECT_EQ(detail.keyboardView()->inputs().changedKeys,
              (std::set<std::string, std::less<>>{"j", "semicolon", work.layers[1].mappings.begin()->first}));

    // A changed key clicked on the keyboard: the key line and the row follow.
    const auto cell = detail.keyboardView()->layout().cellNamed("j");
    ASSERT_TRUE(cell);
    QTest::mouseClick(detail.keyboardView(), Qt::LeftButton, {},
                      detail.keyboardView()->cellFrame(*cell).center().toPoint());
    settle();
    EXPECT_EQ(browser.selectedKey(), "j");
    EXPECT_EQ(detail.keyLineMapping()->text(), "Block key");
    EXPECT_EQ(detail.keyLineSource()->text(), "Direct");
    HistoryChangeListView& list = *detail.changeList();
    int inspected = 0;
    // Exactly one row: the match takes in the layer and the context along with the key.
    for (std::size_t i = 0; i < list.rowCount(); ++i) inspected += list.row(i).inspected ? 1 : 0;
    EXPECT_EQ(inspected, 1);
    expectNoOverlap(shownParts(detail), detail.rect(), "old version");
    screenshot("history-old-version.png");
    QScrollBar* scroll = page->mainColumn()->detailArea()->verticalScrollBar();
    scroll->setValue(scroll->maximum());
    settle();
    screenshot("history-old-version-changes.png");
    scroll->setValue(0);

    // The editor's override, with its swipe on the trackpad.
    ApplicationContextButton* editor = detail.pickers()->applicationChips().at(1);
    ASSERT_EQ(editor->name(), "Text Editor");
    QTest::mouseClick(editor, Qt::LeftButton);
    settle();
    EXPECT_EQ(browser.selectedApplicationID(), "org.gnome.TextEditor");
    EXPECT_EQ(browser.selectedKey(), std::nullopt);
    // The editor defines only the swipe to the left; the upward one comes from the layer, so an
    // override adds to the layer's gestures instead of replacing them all.
    EXPECT_EQ(detail.trackpad()->inputs().mappings.size(), 2u) << "up, and left in the editor";
    EXPECT_FALSE(detail.trackpad()->inputs().isSelectable);
    EXPECT_TRUE(detail.trackpad()->inputs().showsCaption);
    expectNoOverlap(shownParts(detail), detail.rect(), "with the trackpad");
    screenshot("history-old-version-application.png");

    browser.select(Selection::current());
    settle();
    EXPECT_EQ(detail.cardTitle()->text(), "Compare a saved version");
    EXPECT_FALSE(detail.cardBadge()->isVisible());
    EXPECT_TRUE(detail.keyboardView()->inputs().changedKeys.empty());
    EXPECT_FALSE(page->mainColumn()->restoreButton()->isEnabled());
    // The parts keep their own heights, 16 apart, however tall the area.
    const std::vector<QRect> parts = shownParts(detail);
    // `bottom()` is the last row inside a rectangle, hence the extra 1: a part covering 0 to 99
    // and the next one at 116 give 116 - 99 - 1 = 16.
    for (std::size_t i = 1; i < parts.size(); ++i) EXPECT_EQ(parts[i].top() - parts[i - 1].bottom() - 1, 16) << i;
    // The height that the card's layout asks for at this width. A taller card would mean that it
    // was stretched to fill the spare room.
    EXPECT_EQ(detail.card()->height(), detail.card()->layout()->totalHeightForWidth(detail.card()->width()));
    screenshot("history-current.png");
}

TEST_F(HistoryPageTest, KeysChipsRowsAndTheBackgroundChooseWhatThePreviewInspects) {
    const ProfileHistoryEntry old = entryOf(olderWork(work), utc(2024, 3, 5, 8, 30));
    HistoryDetailColumn& detail = openLarge(std::vector{old});
    ProfileHistoryBrowser& browser = page->browser();
    KeyboardLayoutView& keyboard = *detail.keyboardView();
    const QPoint j = keyboard.cellFrame(*keyboard.layout().cellNamed("j")).center().toPoint();

    QTest::mouseClick(&keyboard, Qt::LeftButton, {}, j);
    settle();
    EXPECT_EQ(browser.selectedKey(), "j");
    QTest::mouseClick(&keyboard, Qt::LeftButton, {}, j);
    settle();
    EXPECT_EQ(browser.selectedKey(), std::nullopt) << "the same key again deselects it";

    QTest::mouseClick(&keyboard, Qt::LeftButton, {}, j);
    // The parts are 16 apart, so 8 below the key line is the middle of a gap, where the click
    // reaches the column and none of its parts.
    QTest::mouseClick(&detail, Qt::LeftButton, {}, QPoint(5, detail.keyLine()->geometry().bottom() + 8));
    settle();
    EXPECT_EQ(browser.selectedKey(), std::nullopt) << "a click on the background clears it";

    // A key row of the change list inspects its key in its layer and context.
    HistoryChangeListView& list = *detail.changeList();
    // Rows are found by the end of their id, which holds the context and the key: "/app/", the
    // application and the key for an override, "/key/" and the key for the default context.
    // Positions would shift with each change to the sample version.
    std::size_t index = 0;
    while (index < list.rowCount() && !list.row(index).id.ends_with("/app/org.gnome.TextEditor/k")) ++index;
    ASSERT_LT(index, list.rowCount());
    ASSERT_TRUE(list.row(index).button);
    QTest::mouseClick(&list, Qt::LeftButton, {}, list.rowRect(index).center().toPoint());
    settle();
    EXPECT_EQ(browser.selectedApplicationID(), "org.gnome.TextEditor");
    EXPECT_EQ(browser.selectedKey(), "k");
    EXPECT_TRUE(list.row(index).inspected);

    // From the keyboard: the arrows move among the rows that inspect, Space chooses.
    list.setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(list.focusedRow());
    EXPECT_TRUE(list.row(*list.focusedRow()).button);
    const std::size_t firstButton = *list.focusedRow();
    QTest::keyClick(&list, Qt::Key_Down);
    ASSERT_TRUE(list.focusedRow());
    // Greater, not one more: the arrow passes over rows that have nothing to inspect.
    EXPECT_GT(*list.focusedRow(), firstButton);
    EXPECT_TRUE(list.row(*list.focusedRow()).button);
    QTest::keyClick(&list, Qt::Key_Space);
    settle();
    // The key is what follows the last slash of the id, so an id ending in "/key/j" gives "j".
    EXPECT_EQ(browser.selectedKey(),
              list.row(*list.focusedRow()).id.substr(list.row(*list.focusedRow()).id.rfind('/') + 1));

    // The rows to accessibility: the summary as the name, key rows to inspect as buttons that press.
    QAccessibleInterface* rows = QAccessible::queryAccessibleInterface(&list);
    ASSERT_NE(rows, nullptr);
    // Accessibility sees one child for each row of the list, and child numbers are the same as row
    // numbers. The lookup of the row for "j" below depends on that.
    ASSERT_EQ(rows->childCount(), static_cast<int>(list.rowCount()));
    QAccessibleInterface* first = rows->child(0);
    EXPECT_EQ(first->role(), QAccessible::StaticText);
    EXPECT_EQ(first->text(QAccessible::Name), "Profile name: Work (before travel), Profile · Currently: Work");
    std::size_t jRow = 0;
    while (jRow < list.rowCount() && !list.row(jRow).id.ends_with("/key/j")) ++jRow;
    ASSERT_LT(jRow, list.rowCount());
    QAccessibleInterface* jButton = rows->child(static_cast<int>(jRow));
    EXPECT_EQ(jButton->role(), QAccessible::Button);
    EXPECT_EQ(jButton->text(QAccessible::Name), "J · Move · Default, Now: ↓. After restore: Block key");
    // Pressing through accessibility has to end in the same selection as a click on the row.
    jButton->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    settle();
    EXPECT_EQ(browser.selectedKey(), "j");
    EXPECT_TRUE(rows->child(static_cast<int>(jRow))->state().selected);

    // A layer chip: the layer, the default context, no key.
    HistoryLayerChipButton* select = detail.pickers()->layerChips().at(2);
    QTest::mouseClick(select, Qt::LeftButton);
    settle();
    // The old version calls this layer "Pick" but kept its id, so it can be compared with Work's
    // own layer.
    EXPECT_EQ(browser.selectedLayerID(), work.layers[2].id);
    EXPECT_EQ(browser.selectedApplicationID(), std::nullopt);
    EXPECT_EQ(browser.selectedKey(), std::nullopt);
    EXPECT_TRUE(detail.pickers()->layerChips().at(2)->chip().selected);
}

TEST_F(HistoryPageTest, TheChangeListFollowsTheKeyboardLayout) {
    // Shared with the presentation, so that switching the layout here reaches the page through it.
    // The presentation runs on the fixture's `loop`, which `settle` drives.
    auto layouts = std::make_shared<SimKeyboardLayouts>();
    KeyboardPresentation keyboard(std::make_shared<InMemoryUserDefaults>(), layouts, loop);
    open(work.id, std::vector{entryOf(olderWork(work), utc(2024, 3, 5, 8, 30))}, "https://lorvo.app/issues", keyboard);
    HistoryChangeListView& list = *page->mainColumn()->detailColumn()->changeList();
    std::size_t jRow = 0;
    while (jRow < list.rowCount() && !list.row(jRow).id.ends_with("/key/j")) ++jRow;
    ASSERT_LT(jRow, list.rowCount());
    EXPECT_EQ(list.row(jRow).keycap, "J");

    // A layout where that key types "ж".
    auto layout = SimKeyboardLayout::us();
    layout->setKey(*KeyCatalog::code("j"), {"ж", "Ж", "ж"});
    layouts->switchLayout(layout);
    settle();
    // The same row index is still right: the row's id names the key, and the layout changes only
    // how the key is shown. The keycap takes the capital although the key types a small letter.
    EXPECT_EQ(list.row(jRow).keycap, "Ж");
    EXPECT_EQ(list.row(jRow).headline, "Ж · Move · Default");
}

TEST_F(HistoryPageTest, VersionsWithOtherLayersGoneApplicationsAndThreeHundredMappingsLayOutCleanly) {
    // A version with five more layers, renamed and re-triggered ones, an
    // override of an application no longer installed and 300 mappings.
    Profile big = work;
    big.name = "Work with a very long name that a version once had, before it was shortened";
    big.layers.erase(big.layers.begin() + 2); // restoring removes Select
    big.layers[1].name = "Movement keys for long documents and spreadsheets";
    big.layers[1].trigger = LayerTrigger{TriggerKey::rightOption(), {ModifierRequirement::leftShift}};
    std::size_t mappings = 0;
    const auto keys = KeyCatalog::keys();
    for (int extra = 0; extra < 5; ++extra) {
        Layer layer = Layer::make(extra + 3);
        layer.name = "Layer " + std::to_string(extra + 3);
        for (std::size_t k = 0; k < 60; ++k) {
            // Each layer starts seven keys further on, so the layers do not all map the same keys;
            // the remainder wraps round at the catalog's end. The targets repeat from f1 to f19: k
            // = 18 gives f19 and k = 19 gives f1 again.
            layer.mappings[std::string(keys[(k + extra * 7) % keys.size()].name)] =
                sends("f" + std::to_string(k % 19 + 1));
            ++mappings;
        }
        big.layers.push_back(std::move(layer));
    }
    // 5 layers × 60 keys. This counts the assignments made, so it holds the loops to the number in
    // the test's name.
    EXPECT_EQ(mappings, 300u);
    big.layers[1].applications["com.example.gone"] = {
        "An application that was uninstalled long ago", {{"q", sends("w")}}, {}};
    const ProfileHistoryEntry entry = entryOf(big, utc(2024, 3, 5, 8));
    open(work.id, std::vector{entry});
    page->resize(900, 620);
    settle();
    ProfileHistoryBrowser& browser = page->browser();
    HistoryDetailColumn& detail = *page->mainColumn()->detailColumn();
    ASSERT_GE(browser.selectedChanges().size(), 300u);

    // Inspecting a key of the last layer, whose chip lies beyond the strip's end, brings the chip into view.
    QScrollArea* layerStrip = detail.pickers()->layerStrip();
    // An iterator into the browser's own list of changes, used at once, before another version is
    // selected.
    const auto last = std::ranges::find_if(browser.selectedChanges(), [&](const ProfileHistoryChange& c) {
        return c.key && c.layerID == big.layers.back().id;
    });
    ASSERT_NE(last, browser.selectedChanges().end());
    browser.inspect(*last);
    settle();
    HistoryLayerChipButton* lastChip = detail.pickers()->layerChips().back();
    ASSERT_TRUE(lastChip->chip().selected);
    const QRect chipInView(lastChip->mapTo(layerStrip->viewport(), QPoint(0, 0)), lastChip->size());
    EXPECT_GT(layerStrip->horizontalScrollBar()->value(), 0);
    EXPECT_TRUE(layerStrip->viewport()->rect().contains(chipInView)) << "the chosen layer's chip is in view";
    // Back to the first layer, so that the checks and the picture below do not depend on the strip
    // scrolled to its end.
    browser.selectPreviewLayer(big.layers[0]);
    settle();
    EXPECT_EQ(detail.changeList()->rowCount(), browser.selectedChanges().size());
    expectNoOverlap(shownParts(detail), detail.rect(), "many changes");
    // Only the rows on screen are made and drawn.
    screenshot("history-many-changes.png");
    // The bound is far below the 300 and more rows of the list, so making or painting them all
    // would fail here.
    EXPECT_LT(detail.changeList()->rowsPainted(), 40u);
    EXPECT_LT(detail.changeList()->rowsMade(), 40u);

    // The uninstalled application's context stays when the current profile is shown.
    browser.inspect(*std::ranges::find_if(browser.selectedChanges(),
                                          [](const ProfileHistoryChange& c) { return c.applicationID && c.key; }));
    browser.select(Selection::current());
    settle();
    const auto& chips = detail.pickers()->applicationChips();
    // Work has no override for this application. The second chip is there because the context was
    // chosen in the saved version and is kept when the selection moves to the current profile.
    ASSERT_EQ(chips.size(), 2u);
    // A general name: the long one was stored in the saved version's override, which the current
    // profile does not have.
    EXPECT_EQ(chips[1]->name(), "Removed app");
    EXPECT_TRUE(chips[1]->isSelected());
    // The strips keep to their row: the layer strip's fixed width, the picker beside it.
    const QRect strip = detail.pickers()->layerStrip()->geometry();
    const QRect picker = detail.pickers()->applicationPicker()->geometry();
    EXPECT_LE(strip.right(), picker.left());
    EXPECT_LE(picker.right(), detail.pickers()->width());
    std::vector<QRect> layerChips;
    // Searches the strip's widgets themselves, hidden ones included, instead of asking
    // `layerChips()`. A chip of the larger version that was left visible would be counted and fail
    // the check below.
    for (auto* chip : detail.pickers()->layerStrip()->widget()->findChildren<HistoryLayerChipButton*>()) {
        if (chip->isVisible()) layerChips.push_back(chip->geometry());
    }
    EXPECT_EQ(layerChips.size(), work.layers.size()) << "the chips of the version shown, and no others";
    expectNoOverlap(layerChips, detail.pickers()->layerStrip()->widget()->rect(), "layer chips");
    // Every chip shows its name, the unselected ones too: none is cut at the strip's end.
    for (HistoryLayerChipButton* chip : detail.pickers()->layerChips()) {
        const QRect inView(chip->mapTo(layerStrip->viewport(), QPoint(0, 0)), chip->size());
        EXPECT_TRUE(layerStrip->viewport()->rect().contains(inView)) << chip->chip().name;
        // A chip squeezed below its size hint could lie inside the viewport and still cut its
        // name, so the width is checked as well as the position.
        EXPECT_EQ(chip->width(), chip->sizeHint().width()) << chip->chip().name;
    }
    for (QWidget* chip : detail.pickers()->applicationStrip()->widget()->findChildren<QWidget*>()) {
        if (!chip->isVisible()) continue;
        const QRect onRow(chip->mapTo(detail.pickers(), QPoint(0, 0)), chip->size());
        EXPECT_GE(onRow.top(), 0) << "a chip of the strip keeps within the row";
        EXPECT_LE(onRow.bottom(), detail.pickers()->height());
    }
    expectNoOverlap(shownParts(detail), detail.rect(), "removed application");
    screenshot("history-removed-application.png");

    // Narrow and tall: the keyboard's width comes from the width, and keeps inside the column beside the scroll bar.
    page->resize(900, 1100);
    settle();
    const QMargins margins = detail.layout()->contentsMargins();
    EXPECT_LE(detail.keyboardView()->geometry().right(), detail.width() - margins.right());
    EXPECT_GE(detail.keyboardView()->geometry().left(), margins.left());
}

} // namespace
} // namespace lorvo::testing
