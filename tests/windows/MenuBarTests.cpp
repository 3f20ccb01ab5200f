// SPDX-License-Identifier: MIT
// The status item's looks per state, and the controller over a fake item
// and a fake panel on a manual clock.
#include "windows/MenuBarController.h"

#include "platform/sim/InMemoryLog.h"
#include "platform/sim/SimUpdater.h"
#include "support/ModelFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>

namespace lorvo::testing {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;

// The first tests check plain functions: the item's look from the access, enabled, active and
// problem values, and the tray's tone from the desktop, an ink colour or pixels. The others build
// a MenuBarController through make(), over fakes that write into records owned by the fixture, so
// results stay readable after the controller is gone. A click on the item is a call of
// onActivated, and a choice in the panel is a call of one of the stored actions. Work the
// controller puts off runs only when a test runs or advances loop().
TEST(MenuBarStatus, ImageLookAndToolTipPerState) {
    using P = LorvoProblem;
    using I = StatusItemImage;
    struct Case {
        const char* what;
        bool trusted, enabled, active;
        std::optional<P> problem;
        I image;
        bool disabled;
        std::string toolTip;
    };
    // The order of precedence is missing access, then switched off, then the problem: notRunning
    // without access still gives the access text. The disabled look is the opposite of active in
    // each case, which is why secure input, with active true, keeps the normal mark.
    const Case cases[] = {
        {"access missing", false, true, false, std::nullopt, I::warning, true, "Lorvo needs input access"},
        {"access missing wins over a problem", false, true, false, P::notRunning, I::warning, true,
         "Lorvo needs input access"},
        {"switched off", true, false, false, std::nullopt, I::mark, true, "Lorvo is disabled"},
        {"switched off with a stale problem", true, false, false, P::notRunning, I::mark, true, "Lorvo is disabled"},
        {"secure input", true, true, true, P::secureInput, I::mark, false, "Lorvo \u2013 Blocked by Secure Input"},
        {"not running", true, true, false, P::notRunning, I::warning, true, "Lorvo \u2013 Not running"},
        {"caps lock failing", true, true, false, P::capsLockUnavailable, I::warning, true,
         "Lorvo \u2013 Caps Lock layers aren't working"},
        {"working", true, true, true, std::nullopt, I::mark, false, "Lorvo is active"},
    };
    for (const Case& c : cases) {
        const MenuBarStatus status = MenuBarStatus::of("Lorvo", c.trusted, c.enabled, c.active, c.problem);
        EXPECT_EQ(status.image, c.image) << c.what;
        EXPECT_EQ(status.isDisabled, c.disabled) << c.what;
        EXPECT_EQ(status.toolTip, c.toolTip) << c.what;
    }
    // The dash is an en dash followed by one blank, byte for byte.
    EXPECT_EQ(MenuBarStatus::statusSuffix(true, true, P::notRunning), "\xE2\x80\x93 Not running");
}

// Without a look at the tray, only a desktop whose panels follow its scheme,
// or whose bar is always dark, tells the tone; any other is unknown (and the
// images are outlined), never taken as dark.
TEST(MenuBarStatus, ThePanelsToneIsKnownOnlyWhereTheDesktopTellsIt) {
    // On KDE, scheme 2 means light and 1 dark, while 0 or no value leaves the tone unknown. The
    // desktop is a list separated by colons and matched by whole entries: "X-Cinnamon:KDE" counts
    // as KDE, "KDEX" does not. GNOME is dark even with scheme 2.
    const struct {
        const char* desktop;
        std::optional<std::uint32_t> scheme;
        PanelTone tone;
    } cases[] = {
        {"KDE", 2u, PanelTone::light},         {"KDE", 1u, PanelTone::dark},
        {"KDE", 0u, PanelTone::unknown},       {"KDE", std::nullopt, PanelTone::unknown},
        {"ubuntu:GNOME", 2u, PanelTone::dark}, {"X-Cinnamon:KDE", 2u, PanelTone::light},
        {"LXQt", 1u, PanelTone::dark},         {"", 2u, PanelTone::unknown},
        {"XFCE", 2u, PanelTone::unknown},      {"KDEX", 2u, PanelTone::unknown},
    };
    for (const auto& c : cases) EXPECT_EQ(panelToneFor(c.desktop, c.scheme), c.tone) << c.desktop;
}

// A tray's named icon colour, or its background's lightness, the icons on it aside.
TEST(MenuBarStatus, TheTrayTellsItsToneByItsInkOrItsBackground) {
    // Ink is the reverse of the panel, so light ink means a dark tray. 0.6 already counts as light
    // ink, 0.2 as dark.
    EXPECT_EQ(panelToneOfInk(1, 1, 1), PanelTone::dark);
    EXPECT_EQ(panelToneOfInk(0.2, 0.2, 0.2), PanelTone::light);
    EXPECT_EQ(panelToneOfInk(0.6, 0.6, 0.6), PanelTone::dark);

    // A hundred pixels of background, the first of them overwritten by icon pixels. The icon count
    // must not exceed 100, or fill_n would write past the end. Colours have their alpha in the top
    // byte.
    const auto strip = [](std::uint32_t background, std::uint32_t icon, std::size_t icons) {
        std::vector<std::uint32_t> pixels(100, background);
        std::fill_n(pixels.begin(), icons, icon);
        return pixels;
    };
    // Forty white pixels in a hundred do not turn a dark tray light. Mid-grey 0x9A is 154 of 255,
    // about 0.6, and counts as a light background. Pixels with alpha 0 or 0x10 are too faint to
    // tell anything, and an empty list gives unknown.
    const struct {
        const char* name;
        std::vector<std::uint32_t> pixels;
        PanelTone tone;
    } cases[] = {
        {"a default light tray", strip(0xFFEDEDED, 0xFF202020, 30), PanelTone::light},
        {"a dark tray with white icons", strip(0xFF2B2B2B, 0xFFFFFFFF, 40), PanelTone::dark},
        {"a mid-grey tray", strip(0xFF9A9A9A, 0xFF000000, 10), PanelTone::light},
        {"see-through", strip(0x00FFFFFF, 0x10000000, 50), PanelTone::unknown},
        {"nothing read", {}, PanelTone::unknown},
    };
    for (const auto& c : cases) EXPECT_EQ(panelToneOfBackground(c.pixels), c.tone) << c.name;
}

// The optionals stay empty until the controller sets them, so a look never set differs from one
// set to false.
struct ItemRecord {
    std::optional<StatusItemImage> image;
    std::optional<bool> disabled;
    std::string toolTip;
    // Counts setImage calls alone; a redraw that skipped the image would not show here.
    int redraws = 0;
};

// Writes to a record it does not own. The fixture holds the record, which has to outlive the item.
class FakeStatusItem final : public StatusItem {
public:
    FakeStatusItem(ItemRecord& record, bool shown) : record_(record), shown_(shown) {}
    bool isShownByDesktop() const override { return shown_; }
    void setImage(StatusItemImage image) override {
        record_.image = image;
        ++record_.redraws;
    }
    void setDisabledLook(bool disabled) override { record_.disabled = disabled; }
    void setToolTip(const std::string& text) override { record_.toolTip = text; }
    // A fixed place, whose x comes back in the panel's "popUp at 1200".
    OverlayRect anchor() const override { return {1200, 0, 24, 24}; }

private:
    ItemRecord& record_;
    bool shown_;
};

struct PanelRecord {
    // The actions the controller gave the panel. Tests call them as the panel's buttons would, and
    // they stay here when the panel is gone.
    MenuPanelActions actions;
    // What the panel says it needs; a test changes it to act as if the content had grown.
    OverlaySize fitting{460, 300};
    OverlaySize size;
    bool open = false;
    // The calls in order, each with one rounded-down number, so that a test can compare the whole
    // sequence.
    std::vector<std::string> calls;
};

class FakePanel final : public MenuPanel {
public:
    explicit FakePanel(PanelRecord& record) : record_(record) {}
    void popUp(const OverlayRect& anchor) override {
        record_.open = true;
        record_.calls.push_back("popUp at " + std::to_string(int(anchor.x)));
    }
    void close() override {
        record_.calls.push_back("close");
        // Cleared before onClosed runs, so the callback finds the panel closed.
        record_.open = false;
        if (onClosed) onClosed();
    }
    bool isOpen() const override { return record_.open; }
    OverlaySize fittingSize() override { return record_.fitting; }
    OverlaySize size() const override { return record_.size; }
    void setSize(const OverlaySize& size) override {
        record_.size = size;
        record_.calls.push_back("setSize " + std::to_string(int(size.height)));
    }

    // The user clicked beside the panel.
    void dismissByUser() {
        record_.open = false;
        if (onClosed) onClosed();
    }

private:
    PanelRecord& record_;
};

// Gives the controller a running tap and a profile before it is made, so its first drawing shows
// the working state.
class MenuBarControllerTest : public ::testing::Test, public ModelFixture {
protected:
    MenuBarControllerTest() : ModelFixture({triggeredProfile("Work")}) {
        controller.active = true;
        controller.tap = true;
    }

    // Assigning to menuBar builds the new controller before the old one is destroyed. A test that
    // needs the old one gone first has to reset menuBar itself.
    MenuBarController& make(bool trayShown = true) {
        MenuBarController::Services services;
        services.statusItem = std::make_unique<FakeStatusItem>(item, trayShown);
        services.makePanel = [this](MenuPanelActions actions) {
            panel.actions = std::move(actions);
            auto made = std::make_unique<FakePanel>(panel);
            // The controller owns the panel; this pointer only lets a test dismiss it and must not
            // be used once the panel is destroyed.
            fakePanel = made.get();
            return made;
        };
        // Null unless the test filled updates before calling make(), which stands for a build
        // without an updater.
        services.updates = updates.get();
        services.quit = [this] { ++quits; };
        services.log = log;
        services.appName = "Lorvo";
        menuBar = std::make_unique<MenuBarController>(model, std::move(services));
        return *menuBar;
    }
    ManualScheduler& loop() { return controller.mainLoop; }
    // The log stamps its entries with Date{1}, so asking from Date{0} counts them all.
    std::size_t logged() const { return log->entries(Date{0})->size(); }

    ItemRecord item;
    PanelRecord panel;
    FakePanel* fakePanel = nullptr;
    int quits = 0;
    std::shared_ptr<InMemoryLog> log = std::make_shared<InMemoryLog>([] { return Date{1}; });
    SimUpdater* updater = nullptr;
    std::unique_ptr<UpdateController> updates;
    // Declared last and so destroyed first, while the records, log and updater it refers to still
    // exist.
    std::unique_ptr<MenuBarController> menuBar;
};

TEST_F(MenuBarControllerTest, RedrawsTheItemFromTheRefreshedModel) {
    MenuBarController& bar = make();
    // No turn of the loop has run yet: the item is drawn while the controller is constructed.
    EXPECT_EQ(item.image, StatusItemImage::mark);
    EXPECT_EQ(item.disabled, false);
    EXPECT_EQ(item.toolTip, "Lorvo is active");

    // The controller reports a change: the redraw refreshes the model first.
    controller.active = false;
    controller.currentProblem = LorvoProblem::notRunning;
    bar.updateStatusButton();
    EXPECT_EQ(model.problem(), LorvoProblem::notRunning);
    EXPECT_EQ(item.image, StatusItemImage::warning);
    EXPECT_EQ(item.disabled, true);
    EXPECT_EQ(item.toolTip, "Lorvo \u2013 Not running");
}

TEST_F(MenuBarControllerTest, WithoutATraySaysSoOnceAndStillWorks) {
    MenuBarController& bar = make(false);
    // The message is written during construction, and neither later redraws nor opening the panel
    // add another.
    ASSERT_EQ(logged(), 1u);
    const LogEntry entry = log->entries(Date{0})->front();
    EXPECT_EQ(entry.category, "menubar");
    EXPECT_EQ(entry.message, "The desktop has no system tray: the status item is not shown");
    bar.updateStatusButton();
    bar.updateStatusButton();
    EXPECT_EQ(logged(), 1u);
    // The preview's panel still opens.
    bar.showPanel();
    loop().runUntilIdle();
    EXPECT_TRUE(panel.open);

    // The old controller goes first, so that the unchanged count shows that one with a tray logs
    // nothing.
    MenuBarControllerTest::menuBar.reset();
    make(true);
    EXPECT_EQ(logged(), 1u);
}

TEST_F(MenuBarControllerTest, AClickOpensTheRefittedPanelAndASecondClickClosesIt) {
    MenuBarController& bar = make();
    // Runs the fit left over from construction, so that the calls checked below come from the
    // click alone.
    loop().runUntilIdle();
    panel.calls.clear();
    const int redraws = item.redraws;
    bar.statusItem().onActivated();
    // No setSize comes with it: the panel already has its fitting size.
    EXPECT_THAT(panel.calls, ElementsAre("popUp at 1200"));
    EXPECT_GT(item.redraws, redraws);

    bar.statusItem().onActivated();
    EXPECT_FALSE(panel.open);

    // The press outside that closes the popup reaches the item as a click:
    // it does not reopen the panel at once.
    loop().advance(1s);
    bar.statusItem().onActivated();
    ASSERT_TRUE(panel.open);
    fakePanel->dismissByUser();
    loop().advance(100ms);
    bar.statusItem().onActivated();
    EXPECT_FALSE(panel.open);
    // A whole guard on top of the 100 ms already passed, so the wait since the panel was dismissed
    // is over and the click opens it again.
    loop().advance(MenuBarController::reopenGuard);
    bar.statusItem().onActivated();
    EXPECT_TRUE(panel.open);
}

TEST_F(MenuBarControllerTest, FitsThePanelOnlyToAKnownNewSize) {
    MenuBarController& bar = make();
    // The change announcement of the first redraw: measured on the next turn.
    EXPECT_TRUE(panel.calls.empty());
    loop().runUntilIdle();
    EXPECT_THAT(panel.calls, ElementsAre("setSize 300"));

    panel.calls.clear();
    model.announceChange();
    loop().runUntilIdle();
    EXPECT_TRUE(panel.calls.empty()) << "an unchanged size touches nothing";

    // Each size has one real side and one of at most 1, so both width and height have to be
    // checked before a size is used.
    for (const OverlaySize unknown : {OverlaySize{1, 400}, OverlaySize{460, 0.5}}) {
        panel.fitting = unknown;
        bar.fitPanel();
    }
    EXPECT_TRUE(panel.calls.empty()) << "a size not yet laid out touches nothing";

    panel.fitting = {460, 420};
    // A change of the preview is measured on the next turn too, so the size is still untouched
    // right after the call.
    panel.actions.onPreviewChange();
    EXPECT_TRUE(panel.calls.empty());
    loop().runUntilIdle();
    EXPECT_THAT(panel.calls, ElementsAre("setSize 420"));
}

TEST_F(MenuBarControllerTest, ActionsCloseThePanelFirst) {
    std::vector<std::string> calls;
    MenuBarController& bar = make();
    // The text depends on whether the panel is open when the callback runs, so a wrong order shows
    // up in the comparison.
    bar.onOpenEditor = [&] { calls.push_back(panel.open ? "editor over the open panel" : "editor"); };
    bar.onOpenPreferences = [&] { calls.push_back(panel.open ? "settings over the open panel" : "settings"); };
    // Pointers to members, to send both actions through the same steps.
    for (auto action : {&MenuPanelActions::onOpenEditor, &MenuPanelActions::onOpenPreferences}) {
        // The first action closes the panel, so the second pass must let the reopen guard run out
        // before its click.
        loop().advance(1s);
        bar.statusItem().onActivated();
        ASSERT_TRUE(panel.open);
        (panel.actions.*action)();
    }
    EXPECT_THAT(calls, ElementsAre("editor", "settings"));

    // Without callbacks (the preview) they only close the panel.
    bar.onOpenEditor = nullptr;
    loop().advance(1s);
    bar.statusItem().onActivated();
    ASSERT_TRUE(panel.open);
    panel.actions.onOpenEditor();
    EXPECT_FALSE(panel.open);
}

TEST_F(MenuBarControllerTest, QuitsOnTheTurnAfterThePanelClosed) {
    MenuBarController& bar = make();
    bar.statusItem().onActivated();
    panel.actions.onQuit();
    EXPECT_FALSE(panel.open);
    // The panel is closed within the call, but quitting waits for the loop.
    EXPECT_EQ(quits, 0);
    loop().runUntilIdle();
    EXPECT_EQ(quits, 1);

    // A controller gone before the turn comes quits nothing.
    panel.actions.onQuit();
    menuBar.reset();
    loop().runUntilIdle();
    EXPECT_EQ(quits, 1);
}

TEST_F(MenuBarControllerTest, ViewUpdateAsksTheUpdaterUnlessThereIsNone) {
    // No updater in this build: the action only closes the panel.
    MenuBarController& first = make();
    // updates is still null here, so the controller was made without an updater.
    first.statusItem().onActivated();
    panel.actions.onViewUpdate();
    EXPECT_FALSE(panel.open);

    BundleInfo bundle;
    bundle.updateFeed = "https://updates.example.org/appcast.xml";
    updates = std::make_unique<UpdateController>(
        log, bundle,
        [this](UpdaterDelegate& delegate) {
            auto made = std::make_unique<SimUpdater>(delegate);
            // The update controller owns the updater; this pointer is for reading its calls and
            // reaching its delegate.
            updater = made.get();
            return made;
        },
        [] { return Date{5}; });
    updates->start(false);
    int statusChanges = 0;
    const Subscription watching = updates->observeChanges([&] { ++statusChanges; });
    // The controller takes its updater when it is made, so a new one is needed to see the one just
    // created.
    menuBar.reset();
    make();
    panel.actions.onViewUpdate();
    EXPECT_EQ(updates->status(), UpdateStatus::checking());
    // One announcement for the step to checking, so observers are not told twice.
    EXPECT_EQ(statusChanges, 1);
    EXPECT_EQ(updater->calls().back(), "checkForUpdates");

    // A run under way keeps its status.
    updater->delegate().updaterDidNotFindUpdate({});
    ASSERT_EQ(updates->status(), UpdateStatus::upToDate());
    updater->setSessionInProgress(true);
    // With a session in progress the status stays up to date and does not go back to checking.
    panel.actions.onViewUpdate();
    EXPECT_EQ(updates->status(), UpdateStatus::upToDate());
    EXPECT_EQ(updater->calls().back(), "checkForUpdates");
}

TEST_F(MenuBarControllerTest, ShowPanelOpensOnTheNextTurnAndNotAfterTheControllerWent) {
    MenuBarController& bar = make();
    bar.showPanel();
    EXPECT_FALSE(panel.open);
    loop().runUntilIdle();
    EXPECT_TRUE(panel.open);

    fakePanel->dismissByUser();
    bar.showPanel();
    // Goes before the turn that would open the panel. The pending opening must find the controller
    // gone and do nothing.
    menuBar.reset();
    loop().runUntilIdle();
    EXPECT_FALSE(panel.open);
}

} // namespace
} // namespace lorvo::testing
