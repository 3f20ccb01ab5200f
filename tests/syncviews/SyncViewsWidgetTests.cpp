// SPDX-License-Identifier: MIT
// The sync page and the conflict sheet offscreen: their controls reach the
// controller, the sheet opens, resolves and closes, names stay plain text,
// and the screenshots (sync-*.png in this build folder).
#include "SyncViewsTestSupport.h"

#include "platform/sim/FixedReduceMotionSetting.h"
#include "support/WidgetTest.h"
#include "sync/PostgresRecordServer.h"
#include "syncviews/ProfileSyncConflictView.h"
#include "syncviews/ProfileSyncSettingsView.h"
#include "syncviews/SyncTexts.h"
#include "syncviews/SyncWidgets.h"
#include "ui/kit/Buttons.h"
#include "ui/kit/Controls.h"
#include "ui/kit/KitStyle.h"
#include "ui/kit/ReduceMotion.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QTest>

#include <algorithm>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace lorvo::testing {
namespace {

using Status = ProfileSyncController::Status;

// Drives a real settings view with mouse clicks and compares its widgets with what the controller,
// the store or a second page says. A test takes a harness from machine(), usually arranges a state
// in it, opens the view over the harness's controller, acts, and calls settle() before looking,
// since results pass through both the manual scheduler and Qt's event queue. The view builds its
// own page, so the harness's `page` is an independent reader of the same controller. The fixture
// owns harness and view, and the view has to go first because it works on the harness's
// controller.
class SyncViewsWidgetTest : public test::WidgetTest {
protected:
    // Hands over the controller and not `h.page`, so the view's page has to learn of changes
    // through the controller. The harness must stay alive as long as the view does. Settles before
    // returning, so that a test can look at the widgets at once.
    void open(SyncViewsHarness& h, ProfileSyncSettingsView::OpenHelp openHelp = nullptr) {
        view = std::make_unique<ProfileSyncSettingsView>(h.controller(), std::make_shared<FixedHistoryCalendar>(),
                                                         nullptr, std::move(openHelp));
        view->resize(560, 760);
        view->show();
        settle(h);
    }
    // Work run by the scheduler can post Qt events, and handling those can queue new scheduler
    // work, so one pass of each may not be enough. Three rounds is a fixed bound, not a wait until
    // both are quiet: a longer chain of hand-overs would need more.
    void settle(SyncViewsHarness& h) {
        for (int i = 0; i < 3; ++i) {
            h.settle();
            QApplication::processEvents();
        }
    }
    // Searches the whole tree below `in`, or below the view when none is given, and returns null
    // when no child has both the name and the type. Where a name occurs more than once, as
    // "openHelp" does, pass the parent that is meant.
    template <class T = QWidget> T* part(const char* name, QWidget* in = nullptr) const {
        return (in ? in : view.get())->findChild<T*>(QString::fromLatin1(name));
    }
    // Asks whether the widget would be visible if `in` were, so a hidden parent between the two
    // counts as well. A widget that does not exist counts as not shown, which lets the view either
    // hide a part or leave it unbuilt.
    bool shown(const char* name, QWidget* in = nullptr) const {
        QWidget* widget = part(name, in);
        return widget && widget->isVisibleTo(in ? in : view.get());
    }
    // A disabled button would ignore the mouse, so that is made a failure here instead of a
    // puzzling one later. The assertions leave only this helper; the test itself goes on.
    void click(QAbstractButton* button) {
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
    }
    void screenshot(const std::string& name, QWidget* widget) {
        widget->adjustSize();
        // The page keeps the width that open() gave it and grows to its full content, with at
        // least 200 in height. A sheet keeps the size that adjustSize() chose.
        if (widget == view.get()) widget->resize(560, std::max(widget->sizeHint().height(), 200));
        QApplication::processEvents();
        // Twice the pixels with a ratio of 2: a widget 560 wide gives a picture 1120 pixels wide,
        // while render() still paints in the widget's own coordinates.
        QPixmap picture(widget->size() * 2);
        picture.setDevicePixelRatio(2);
        // A new pixmap has undefined content, so whatever the widget leaves unpainted needs a
        // background first.
        picture.fill(KitStyle::color(Palette::windowBackground));
        widget->render(&picture);
        const QString path = QStringLiteral(LORVO_SCREENSHOT_DIR "/") + QString::fromStdString(name);
        ASSERT_TRUE(picture.save(path)) << path.toStdString();
    }
    // Controls jump to their states, so that the screenshots show where they end.
    void SetUp() override { ReduceMotion::install(std::make_shared<FixedReduceMotionSetting>(true)); }
    // The view is destroyed while the reduced-motion setting is still installed. Taking the
    // setting out afterwards keeps it from reaching later tests, since it is shared by the whole
    // process.
    void TearDown() override {
        close();
        ReduceMotion::install(nullptr);
    }
    // A machine of its own for the next view; the view goes before its controller.
    SyncViewsHarness& machine(bool withFactory = true) {
        close();
        harness = std::make_unique<SyncViewsHarness>(withFactory);
        return *harness;
    }
    // Also called when nothing is open, where both resets do nothing.
    void close() {
        view.reset();
        harness.reset();
    }

    // Declared before the view, so that even without close() the reverse order of destruction
    // would end the view first.
    std::unique_ptr<SyncViewsHarness> harness;
    std::unique_ptr<ProfileSyncSettingsView> view;
};

// One row of the screenshot table. `arrange` runs after the view is open, so the changes have to
// reach a page already on screen; `status` is checked before any widget is compared.
struct PageShot {
    const char* name;
    bool withFactory;
    std::function<void(SyncViewsHarness&)> arrange;
    Status status;
};

TEST_F(SyncViewsWidgetTest, ScreenshotsOfThePageInEachStatusShowWhatThePageSays) {
    const PageShot shots[] = {
        {"unavailable", false, [](SyncViewsHarness&) {}, Status::unavailable},
        {"off", true, [](SyncViewsHarness&) {}, Status::off},
        {"checking", true,
         [](SyncViewsHarness& h) {
             // The unanswered fetch is what keeps the status at checking. The "reviewing" row
             // turns sync on in the same way without this line and gets past the check.
             h.script = [](ScriptedTransport& t) { t.holdFetch = true; };
             h.page.setSyncOn(true);
         },
         Status::checking},
        {"reviewing", true, [](SyncViewsHarness& h) { h.page.setSyncOn(true); }, Status::reviewing},
        {"syncing", true, [](SyncViewsHarness& h) { h.holdingSession(); }, Status::syncing},
        {"current", true, [](SyncViewsHarness& h) { h.syncing(); }, Status::current},
        {"waiting", true,
         [](SyncViewsHarness& h) {
             h.syncing();
             // From here the machine counts as busy. A server version of the selected profile and
             // then a local edit of another profile both come in during that time, and the status
             // has to be waiting.
             h.machine.idle = false;
             auto received =
                 launch(h.scheduler, h.made.back()->report(CloudProfileEvent::received(
                                         {ScriptedTransport::record(h.remote(h.selectedIndex(), "Travel"))})));
             h.settle();
             h.machine.rename(h.otherIndex(), "Edited here");
         },
         Status::waiting},
        {"attention", true,
         [](SyncViewsHarness& h) {
             h.failing();
             // Conflicts are stored by profile id, so a rename for one profile and a deletion for
             // the other give two entries. Two versions of the same profile would leave only the
             // second.
             h.conflict(h.remote(h.otherIndex(), "Work (from the laptop)"));
             h.conflict(h.remote(h.selectedIndex(), ""));
         },
         Status::attention},
    };
    for (const PageShot& shot : shots) {
        SCOPED_TRACE(shot.name);
        SyncViewsHarness& h = machine(shot.withFactory);
        open(h);
        shot.arrange(h);
        settle(h);
        // Ends the whole test when the arrangement missed its status, because the comparisons
        // below would then pass for a picture with the wrong name.
        ASSERT_EQ(h.controller().status(), shot.status);
        // Comes from the harness's own page, so the expected values are not read back from the
        // view under test.
        const ProfileSyncSettingsContent content = h.content();
        EXPECT_EQ(part<QLabel>("statusLine")->text().toStdString(), content.statusLine);
        EXPECT_EQ(part<AppSwitch>("syncSwitch")->isOn(), content.switchOn);
        EXPECT_EQ(part<AppSwitch>("syncSwitch")->isEnabled(), content.switchEnabled);
        EXPECT_EQ(shown("progress"), content.isChecking);
        EXPECT_EQ(shown("cancelChecking"), content.isChecking);
        EXPECT_EQ(shown("unavailable"), content.block == ProfileSyncSettingsContent::Block::unavailable);
        // For the optional fields, having a value is what decides whether the part is shown; the
        // value itself is not compared here.
        EXPECT_EQ(shown("reviewCard"), content.review.has_value());
        EXPECT_EQ(shown("syncNow"), content.lastSync.has_value());
        EXPECT_EQ(shown("reviewConnection"), content.reviewConnectionEnabled.has_value());
        EXPECT_EQ(shown("waitingCard"), content.showsWaitingCard);
        EXPECT_EQ(shown("conflictCard"), !content.conflictRows.empty());
        screenshot(std::string("sync-page-") + shot.name + ".png", view.get());
    }
}

TEST_F(SyncViewsWidgetTest, TheSwitchAndTheReviewCardConnectAndTurnSyncOff) {
    SyncViewsHarness& h = machine();
    open(h);
    click(part<QAbstractButton>("syncSwitch"));
    settle(h);
    // Turned on, it shows the stored flag: off and waiting while the review waits.
    EXPECT_FALSE(part<AppSwitch>("syncSwitch")->isOn());
    EXPECT_FALSE(part<AppSwitch>("syncSwitch")->isEnabled());
    ASSERT_TRUE(shown("reviewCard"));
    click(part<QAbstractButton>("connectProfiles"));
    settle(h);
    EXPECT_TRUE(h.machine.state().enabled);
    EXPECT_TRUE(part<AppSwitch>("syncSwitch")->isOn());
    EXPECT_FALSE(shown("reviewCard"));
    // An exact date can be expected only because the time and the calendar behind the view are not
    // the real ones.
    EXPECT_EQ(part<QLabel>("lastSynced")->text(), QStringLiteral("Last synced Mar 8, 2023 at 8:26 PM"));
    click(part<QAbstractButton>("syncSwitch"));
    settle(h);
    EXPECT_FALSE(h.machine.state().enabled);
    EXPECT_EQ(part<QLabel>("statusLine")->text(), QStringLiteral("Off · saved on this computer"));
}

TEST_F(SyncViewsWidgetTest, WithoutAServerThePageSaysSoAndOpenHelpOpensTheSectionThatHelps) {
    SyncViewsHarness& h = machine();
    std::optional<std::string> setting;
    // Captures by reference: assigning `setting` later changes the next answer without telling the
    // controller. Empty at first, which stands for no server chosen.
    h.controller().readServerSetting = [&setting] { return setting; };
    std::vector<std::string> opened;
    open(h, [&opened](const std::string& section) { opened.push_back(section); });
    ASSERT_TRUE(shown("noServer"));
    // A missing server is not reported as a failure: the message stays hidden and the switch can
    // still be used.
    EXPECT_FALSE(shown("message"));
    EXPECT_TRUE(part<AppSwitch>("syncSwitch")->isEnabled());
    click(part<QAbstractButton>("openHelp", part("noServer")));
    EXPECT_EQ(opened, std::vector<std::string>{std::string(SyncTexts::chooseServerSection)});
    screenshot("sync-page-no-server.png", view.get());

    // Named while the window was closed: shown again, the page knows.
    view->hide();
    // Nothing announces this change, so the page can only learn of it by having the setting read
    // again once it is shown.
    setting = "host=db.example.org dbname=lorvo";
    view->show();
    settle(h);
    EXPECT_FALSE(shown("noServer"));

    // Sync on, and the server not set up: the text, and the help for the administrator.
    h.failing(std::string(PostgresRecordServer::notSetUpRefusal));
    settle(h);
    ASSERT_TRUE(shown("message"));
    EXPECT_EQ(part<QLabel>("message")->text().toStdString(), PostgresRecordServer::notSetUpRefusal);
    click(part<QAbstractButton>("openHelp", part("message")->parentWidget()));
    // The last entry is the newest click; it has to name a different section from the one that the
    // no-server card opened.
    EXPECT_EQ(opened.back(), SyncTexts::setUpServerSection);
    screenshot("sync-page-not-set-up.png", view.get());

    // Any other reason: no help to offer.
    h.controller().syncNow();
    settle(h);
    auto reported =
        launch(h.scheduler,
               h.made.back()->report(CloudProfileEvent::failure("password authentication failed for user \"me\"")));
    settle(h);
    // Makes sure that the new failure has replaced the earlier one; otherwise the check of the
    // help button would judge the old text.
    ASSERT_EQ(h.controller().message(), "password authentication failed for user \"me\"");
    EXPECT_FALSE(part("openHelp", part("message")->parentWidget())->isVisibleTo(view.get()));
}

// Every label of `widget` is plain text; the texts shown, in order.
std::vector<std::string> plainTexts(QWidget& widget) {
    std::vector<std::string> texts;
    for (QLabel* label : widget.findChildren<QLabel*>()) {
        // A QLabel left at its default format guesses, and would render a name such as
        // "<b>Work</b>" as bold text. Hidden labels are checked too, though only visible ones are
        // returned.
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
        if (label->isVisibleTo(&widget)) texts.push_back(label->text().toStdString());
    }
    return texts;
}

TEST_F(SyncViewsWidgetTest, TheSheetComparesResolvesAndClosesWithNamesAsPlainText) {
    SyncViewsHarness& h = machine();
    h.syncing();
    const std::size_t index = h.otherIndex();
    const std::string markup = "<b>Work</b> &amp; <i>play</i>";
    SyncedProfile version = h.remote(index, markup);
    // Gives the sheet a second difference to list, in a layer's name, again with markup that must
    // appear as typed.
    version.profile->layers.back().name = "<u>Arrows</u>";
    h.conflict(version);
    open(h);
    auto rows = view->findChildren<ConflictRowButton*>("conflictRow");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.front()->name(), markup);
    click(rows.front());
    settle(h);
    ProfileSyncConflictView* sheet = view->sheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->size(), QSize(520, 450));
    const std::vector<std::string> texts = plainTexts(*sheet);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Server: " + markup), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "<u>Arrows</u> · Layer name"), texts.end());
    // The page behind the sheet shows the conflicting name as well, so its labels are checked too;
    // the returned texts are not needed.
    plainTexts(*view);
    EXPECT_EQ(sheet->leftButton()->text(), QStringLiteral("Use this computer's version"));
    EXPECT_EQ(sheet->rightButton()->text(), QStringLiteral("Use the server's version"));
    // "Done" and the left choice are the kit's bordered capsules beside the filled one.
    test::expectKitButtons(*sheet);
    screenshot("sync-sheet-edit.png", sheet);

    // Refused while a key is held: open, with the controller's message.
    h.machine.idle = false;
    click(sheet->leftButton());
    settle(h);
    // The same pointer, so the refusal left this sheet open and did not close it and build
    // another.
    ASSERT_EQ(view->sheet(), sheet);
    EXPECT_TRUE(shown("message", sheet));
    EXPECT_EQ(part<QLabel>("message", sheet)->text(),
              QStringLiteral("Release your layer keys and turn off toggled layers before resolving this profile."));

    h.machine.idle = true;
    click(sheet->rightButton());
    settle(h);
    // Asks the view again, because `sheet` may no longer point to a living widget once the
    // conflict is resolved.
    EXPECT_EQ(view->sheet(), nullptr);
    EXPECT_EQ(h.machine.profile(index).name, markup);
    EXPECT_FALSE(shown("conflictCard"));
}

TEST_F(SyncViewsWidgetTest, TheDeletionSheetWaitsForAnotherSelectionAndDoneLeavesTheConflict) {
    SyncViewsHarness& h = machine();
    h.syncing();
    // An empty name makes a version without a profile, which is how a deletion on the server is
    // stored. It concerns the selected profile, and that is why accepting it is blocked at first.
    h.conflict(h.remote(h.selectedIndex(), ""));
    open(h);
    click(view->findChild<ConflictRowButton*>("conflictRow"));
    settle(h);
    ProfileSyncConflictView* sheet = view->sheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->rightButton()->text(), QStringLiteral("Accept deletion"));
    EXPECT_FALSE(sheet->rightButton()->isEnabled());
    EXPECT_TRUE(shown("note", sheet));
    screenshot("sync-sheet-deletion.png", sheet);

    // The selection changes while the sheet is open, and the checks below use the same `sheet`, so
    // it has to update in place.
    h.machine.store->selectProfile(h.machine.profile(h.otherIndex()).id);
    settle(h);
    EXPECT_TRUE(sheet->rightButton()->isEnabled());
    EXPECT_FALSE(shown("note", sheet));

    click(part<QAbstractButton>("done", sheet));
    settle(h);
    EXPECT_EQ(view->sheet(), nullptr);
    EXPECT_TRUE(shown("conflictCard"));
    EXPECT_EQ(h.controller().conflicts().size(), 1u);

    // Open again, then the window closes: the sheet goes too, the conflict stays.
    click(view->findChild<ConflictRowButton*>("conflictRow"));
    settle(h);
    ASSERT_NE(view->sheet(), nullptr);
    view->hide();
    settle(h);
    EXPECT_EQ(view->sheet(), nullptr);
    // The page keeps its own record of the open sheet, apart from the widget, and both have to be
    // cleared.
    EXPECT_FALSE(view->page().sheet().has_value());
    EXPECT_EQ(h.controller().conflicts().size(), 1u);
}

TEST_F(SyncViewsWidgetTest, ScreenshotOfTheSheetForAProfileDeletedOnBothSides) {
    SyncViewsHarness& h = machine();
    h.syncing();
    const std::size_t index = h.otherIndex();
    // Has to come before deleteHere(): the version takes its id from the local profile at `index`,
    // which afterwards is gone or a different one.
    h.conflict(h.remote(index, ""));
    h.deleteHere(index);
    open(h);
    click(view->findChild<ConflictRowButton*>("conflictRow"));
    settle(h);
    ProfileSyncConflictView* sheet = view->sheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(part<QLabel>("area", sheet)->text(),
              QStringLiteral("This profile was deleted on this computer and on the server."));
    EXPECT_EQ(sheet->leftButton()->text(), QStringLiteral("Keep deleted"));
    screenshot("sync-sheet-deleted-both.png", sheet);
}

} // namespace
} // namespace lorvo::testing
