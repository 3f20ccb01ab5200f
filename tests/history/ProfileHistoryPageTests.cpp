// The history page driven offscreen, and its screenshots (history-*.png in
// this build folder).
#include "HistoryTestSupport.h"
#include "editing/EditingTestSupport.h"
#include "history/HistoryActionButton.h"
#include "history/HistoryMainColumnView.h"
#include "history/HistoryRowButton.h"
#include "history/HistorySidebar.h"
#include "history/ProfileHistoryPage.h"
#include "platform/sim/RecordingWorkspace.h"
#include "platform/sim/SimFilePanels.h"
#include "support/WidgetTest.h"
#include "ui/kit/KitStyle.h"

#include <QApplication>
#include <QLabel>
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

QAbstractButton* buttonNamed(QMessageBox& box, const char* title) {
    for (QAbstractButton* button : box.buttons()) {
        if (button->text() == QString::fromUtf8(title)) return button;
    }
    return nullptr;
}

class HistoryPageTest : public test::WidgetTest {
protected:
    HistoryPageTest() : controller(libraryOf({triggeredProfile("Work"), baseOnlyProfile("Home")})) {
        controller.clock.set(utc(2024, 3, 5, 9, 0, 0));
        work = controller.store.manualProfile();
    }

    // `count` saved versions of Work (26 at most), one a minute, each with one more letter blocked.
    void saveVersions(int count) {
        Profile version = work;
        for (int i = 0; i < count; ++i) {
            controller.clock.advance(61);
            version = withKey(version, 1, std::string(1, static_cast<char>('a' + i)));
            model.saveProfile(version);
        }
    }

    ProfileHistoryPage& open(const UUID& profileID, std::string helpAddress = "https://lorvo.app/issues") {
        page = std::make_unique<ProfileHistoryPage>(
            model, profileID, [this] { ++closes; }, model.history(profileID),
            HistoryPageServices{loop, calendar, workspace, std::move(helpAddress), nullptr});
        page->resize(1000, 660);
        page->show();
        settle();
        return *page;
    }

    void settle() {
        for (int i = 0; i < 3; ++i) {
            loop.runUntilIdle();
            QApplication::processEvents();
        }
    }

    void screenshot(const char* name, QWidget* widget = nullptr) {
        if (!widget) widget = page.get();
        QPixmap picture(widget->size() * 2);
        picture.setDevicePixelRatio(2);
        picture.fill(KitStyle::color(Palette::windowBackground));
        widget->render(&picture);
        const QString path = QStringLiteral(LORVO_SCREENSHOT_DIR "/") + QString::fromLatin1(name);
        ASSERT_TRUE(picture.save(path)) << path.toStdString();
    }

    TestController controller;
    SimFilePanels panels;
    TestDesktop desktop;
    AppModel model{controller, desktop.platform(panels)};
    Profile work;
    ManualScheduler loop{utc(2024, 3, 5, 12)};
    FixedHistoryCalendar calendar;
    RecordingWorkspace workspace;
    int closes = 0;
    std::unique_ptr<ProfileHistoryPage> page;
};

TEST_F(HistoryPageTest, ScreenshotsOfOneAndTwentyVersionsAndOfEachMessage) {
    saveVersions(1);
    open(work.id);
    EXPECT_EQ(page->mainColumn()->shownMessage(), std::nullopt);
    screenshot("history-one-version.png");

    saveVersions(25);
    settle();
    EXPECT_EQ(page->browser().entries().size(), 20u) << "the store keeps twenty";
    screenshot("history-twenty-versions.png");

    open(controller.store.profiles()[1].id);
    EXPECT_EQ(page->mainColumn()->shownMessage(), HistoryContent::noVersions);
    EXPECT_FALSE(page->mainColumn()->helpLink()->isVisible());
    screenshot("history-no-versions.png");

    controller.store.history().unreadable = true;
    open(work.id);
    EXPECT_EQ(page->mainColumn()->shownMessage(), HistoryContent::historyUnreadable);
    EXPECT_TRUE(page->mainColumn()->helpLink()->isVisible());
    screenshot("history-unreadable.png");

    controller.store.history().unreadable = false;
    model.deleteProfile(work.id);
    settle();
    EXPECT_EQ(page->mainColumn()->shownMessage(), HistoryContent::profileMissing);
    EXPECT_FALSE(page->mainColumn()->helpLink()->isVisible());
    screenshot("history-profile-missing.png");
}

TEST_F(HistoryPageTest, ClicksAndArrowKeysMoveTheSelectionAndKeepItInView) {
    saveVersions(20);
    open(work.id);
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

    for (int i = 0; i < 25; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    settle();
    const UUID oldest = browser.entries().back().id;
    EXPECT_EQ(browser.selection(), Selection::saved(oldest));
    HistoryRowButton* oldestRow = page->sidebar()->row(Selection::saved(oldest));
    EXPECT_TRUE(oldestRow->hasFocus());
    QScrollArea* scroll = page->sidebar()->scrollArea();
    EXPECT_GT(scroll->verticalScrollBar()->value(), 0) << "scrolled down to the oldest row";
    const QPoint top = oldestRow->mapTo(scroll->viewport(), QPoint(0, 0));
    EXPECT_GE(top.y(), 0);
    EXPECT_LE(top.y() + oldestRow->height(), scroll->viewport()->height());

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    settle();
    EXPECT_EQ(browser.selection(), Selection::saved(browser.entries()[18].id));
}

TEST_F(HistoryPageTest, EscapeAndBothBackButtonsCloseThePageOnce) {
    saveVersions(1);
    open(work.id);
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
    const ProfileHistoryEntry oldest = browser.entries()[1];
    browser.select(Selection::saved(oldest.id));
    settle();
    ASSERT_TRUE(column.restoreButton()->isEnabled());
    QTest::mouseClick(column.restoreButton(), Qt::LeftButton);
    settle();
    QMessageBox* box = page->confirmation();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QString::fromUtf8("Restore this version of \u201CWork\u201D?"));
    EXPECT_EQ(box->informativeText(),
              "Restore the version saved Mar 5, 2024 at 9:01 AM. Your current version will be saved first.");
    ASSERT_NE(buttonNamed(*box, "Cancel"), nullptr);
    screenshot("history-confirmation.png", box);
    QAbstractButton* restore = buttonNamed(*box, "Restore version");
    ASSERT_NE(restore, nullptr);
    restore->click();
    QApplication::processEvents();

    EXPECT_EQ(controller.store.manualProfile(), oldest.profile);
    EXPECT_EQ(column.statusLabel()->accessibleName(), "Profile version restored");
    settle();
    EXPECT_EQ(browser.selection(), Selection::current());
    EXPECT_EQ(column.statusLabel()->text(), "Version restored. Previous version saved in History.");
    EXPECT_FALSE(column.restoreButton()->isEnabled());
    // The window's focus: offscreen, no window is active again once the dialog has gone.
    EXPECT_EQ(page->focusWidget(), page->sidebar()->row(Selection::current())) << "focus follows the restore";
    EXPECT_EQ(page->confirmation(), nullptr);
}

TEST_F(HistoryPageTest, AFailedRestoreShowsTheAlertOnceAndTheModelKeepsNoMessage) {
    saveVersions(2);
    open(work.id);
    ProfileHistoryBrowser& browser = page->browser();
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
    EXPECT_EQ(model.errorMessage(), std::nullopt);
    ASSERT_EQ(alert->buttons().size(), 1);
    EXPECT_EQ(alert->buttons().front()->text(), "Close");
    screenshot("history-alert.png", alert);
    alert->buttons().front()->click();
    settle();
    EXPECT_EQ(browser.restoreError(), std::nullopt);
    EXPECT_EQ(page->alert(), nullptr);
}

TEST_F(HistoryPageTest, TheHelpLinkOpensOnlyAWebAddress) {
    controller.store.history().unreadable = true;
    open(work.id);
    QLabel* link = qobject_cast<QLabel*>(page->mainColumn()->helpLink());
    ASSERT_NE(link, nullptr);
    emit link->linkActivated(QStringLiteral("help"));
    EXPECT_EQ(workspace.requests, (std::vector<RecordingWorkspace::Request>{
                                      {RecordingWorkspace::Request::Kind::openURL, "https://lorvo.app/issues"}}));

    open(work.id, "file:///etc/passwd");
    EXPECT_FALSE(page->mainColumn()->helpLink()->isVisible());
}

TEST_F(HistoryPageTest, TheApplicationsPageRunsOnTheModelsMainLoop) {
    controller.store.history().unreadable = true;
    std::unique_ptr<ProfileHistoryPage> built(ProfileHistoryPage::forApplication(
        model, work.id, [] {}, model.history(work.id), workspace));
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
    EXPECT_GT(row.heightForWidth(90), row.heightForWidth(196)) << "wraps instead of cutting";
    const QFontMetricsF metrics(KitStyle::font(12, FontWeight::medium));
    for (char digit = '1'; digit <= '9'; ++digit) {
        EXPECT_EQ(metrics.horizontalAdvance(QChar(digit)), metrics.horizontalAdvance(QChar('0'))) << digit;
    }
}

} // namespace
} // namespace lorvo::testing
