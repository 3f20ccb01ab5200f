// SPDX-License-Identifier: MIT
#include "onboarding/PermissionContent.h"
#include "onboarding/PermissionWindowController.h"

#include "platform/sim/InMemoryLog.h"
#include "platform/sim/InMemoryLoginItem.h"
#include "windows/WindowsTestSupport.h"

#include <gtest/gtest.h>

namespace lorvo::testing {
namespace {

// Checks the permission window's life cycle and the content of the onboarding view. In the window
// tests the controller gets its window from a factory that hands it a fake. The fake counts calls
// in a record shared with the test, so the record can still be read after the window is gone. The
// content tests build PermissionContent over a model and an in-memory login item, then compare the
// texts, the item's recorded calls and the switch state. A closed window is destroyed only later,
// so a test runs the clock until idle before it looks for that.
struct WindowRecord {
    int centred = 0;
    int broughtForward = 0;
    bool destroyed = false;
};

// Stands in for the real window. It keeps no counts of its own, because the controller owns it and
// may destroy it while the test still needs the numbers.
class FakePermissionWindow final : public PermissionWindow {
public:
    explicit FakePermissionWindow(std::shared_ptr<WindowRecord> record) : record_(std::move(record)) {}
    ~FakePermissionWindow() override { record_->destroyed = true; }
    void centre() override { ++record_->centred; }
    void bringForward() override { ++record_->broughtForward; }
    // As a window does: its close notice first.
    void performClose() override {
        // The callback may be empty, so it is tested first. The window passes itself, which lets
        // the receiver tell its own window from another one.
        if (onWillClose) onWillClose(this);
    }

private:
    std::shared_ptr<WindowRecord> record_;
};

// The controller is declared last. It is therefore built after the records and counters that its
// callbacks write to, and destroyed before them.
class PermissionWindowTest : public ::testing::Test, public OverlayFixture {
protected:
    PermissionWindowTest()
        : permission(
              model, [this] { ++settingsOpened; }, [this] { ++closes; },
              [this] {
                  // The record goes in before the window is built, so windows.back() belongs to
                  // the new window and windows.size() counts how often the factory ran.
                  windows.push_back(std::make_shared<WindowRecord>());
                  return std::make_unique<FakePermissionWindow>(windows.back());
              }) {}

    std::vector<std::shared_ptr<WindowRecord>> windows;
    int settingsOpened = 0;
    int closes = 0;
    PermissionWindowController permission;
};

TEST_F(PermissionWindowTest, ShowsOneWindowAndOnlyBringsItForwardAgain) {
    EXPECT_EQ(permission.window(), nullptr);
    permission.show();
    permission.show();
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0]->centred, 1);
    // Both calls to show bring the window forward, but only the first one builds and centres it:
    // one record, centred 1, brought forward 2.
    EXPECT_EQ(windows[0]->broughtForward, 2);
    EXPECT_NE(permission.window(), nullptr);
    permission.onOpenSettings()();
    EXPECT_EQ(settingsOpened, 1);
}

TEST_F(PermissionWindowTest, AClosedWindowIsForgottenAndTheNextShowBuildsAFreshOne) {
    permission.show();
    // The fake's performClose does nothing but send the notice, so the null window and the count
    // of 1 below come from the controller's handling of that notice.
    permission.window()->performClose();
    EXPECT_EQ(permission.window(), nullptr);
    EXPECT_EQ(closes, 1);
    // The controller forgets the window at once but destroys it in later work on the clock.
    // Destroying it inside the notice would delete an object whose performClose is still running.
    clock().runUntilIdle();
    EXPECT_TRUE(windows[0]->destroyed) << "dropped once its close has returned";

    permission.show();
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_EQ(windows[1]->centred, 1);

    // Access granted: the delegate closes it.
    permission.closeWindow();
    EXPECT_EQ(permission.window(), nullptr);
    EXPECT_EQ(closes, 2);
    // With no window left this call does nothing, so the close callback is not run again. The
    // count stays at 2: one close by the window itself and one by closeWindow.
    permission.closeWindow();
    EXPECT_EQ(closes, 2);
}

TEST_F(PermissionWindowTest, AClosingNoticeOfAnotherWindowChangesNothing) {
    permission.show();
    FakePermissionWindow other(std::make_shared<WindowRecord>());
    // The notice carries a window the controller does not hold, so it must neither drop its own
    // window nor report a close.
    permission.windowWillClose(&other);
    EXPECT_NE(permission.window(), nullptr);
    EXPECT_EQ(closes, 0);
}

// The onboarding view's texts and switches.
class PermissionContentTest : public ::testing::Test, public OverlayFixture {
protected:
    PermissionContentTest()
        : loginItem(std::make_shared<InMemoryLoginItem>()),
          launchAtLogin(std::make_unique<LaunchAtLoginManager>(loginItem, std::make_shared<InMemoryLog>())) {
        // This is a raw pointer into the unique_ptr, so it has to be set again whenever a test
        // replaces the manager.
        services.launchAtLogin = launchAtLogin.get();
        // As the application controller's announcement: its status follows the item.
        services.stateChanged = [this] {
            controller.loginItem = loginItem->status();
            // Records what the model says at the moment of the announcement, which shows whether
            // the model had already been refreshed by then.
            events.push_back(model.launchesAtLogin() ? "state (model on)" : "state (model off)");
        };
    }
    // Built anew on each call, so a change a test makes to services between two calls shows in the
    // next answer.
    PermissionContent content() { return PermissionContent(model, services); }

    // Declared before launchAtLogin, whose initialiser passes this pointer to the manager and
    // needs it to be set already.
    std::shared_ptr<InMemoryLoginItem> loginItem;
    std::unique_ptr<LaunchAtLoginManager> launchAtLogin;
    SwitchServices services;
    std::vector<std::string> events;
};

TEST_F(PermissionContentTest, NamesTheApplicationByItsDisplayNameOrLorvo) {
    EXPECT_EQ(content().windowTitle(), "Lorvo needs input access");
    EXPECT_EQ(content().instruction(),
              "Install Lorvo's input-access rule (see Help). This window closes automatically when access is ready.");
    EXPECT_EQ(content().loginRowTitle(), "Start Lorvo at login");
    services.bundle.displayName = "Lorvo Beta";
    EXPECT_EQ(content().windowTitle(), "Lorvo Beta needs input access");
    EXPECT_EQ(content().loginRowTitle(), "Start Lorvo Beta at login");
}

TEST_F(PermissionContentTest, TheLoginSwitchFollowsTheItemAndFlipsIt) {
    struct Case {
        LoginItemStatus before;
        bool shownOn;
        std::vector<std::string> calls;
        bool afterOn;
    };
    const Case cases[] = {
        {LoginItemStatus::requiresApproval, true, {"unregister"}, false},
        {LoginItemStatus::enabled, true, {"unregister"}, false},
        {LoginItemStatus::notRegistered, false, {"register"}, true},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh item, so calls() holds only this case's calls. The stateChanged
        // callback reads the loginItem member when it runs and so follows the replacement.
        loginItem = std::make_shared<InMemoryLoginItem>(c.before);
        launchAtLogin = std::make_unique<LaunchAtLoginManager>(loginItem, std::make_shared<InMemoryLog>());
        services.launchAtLogin = launchAtLogin.get();
        controller.loginItem = c.before;
        // The model is refreshed after the controller's status is set; the switch is read through
        // the model and would otherwise still show the previous case.
        model.refresh();
        events.clear();
        EXPECT_EQ(content().launchesAtLogin(), c.shownOn);
        content().flipLaunchAtLogin();
        EXPECT_EQ(loginItem->calls(), c.calls);
        // The controller hears first; the refresh then shows the new state.
        EXPECT_EQ(events, (std::vector<std::string>{c.shownOn ? "state (model on)" : "state (model off)"}));
        EXPECT_EQ(content().launchesAtLogin(), c.afterOn);
    }
}

TEST_F(PermissionContentTest, AFailedLoginChangeLeavesTheSwitchWhereItWas) {
    // The item starts out not registered, so the flip tries to register it and fails. The switch
    // must then still read off.
    loginItem->setFailure("not allowed");
    content().flipLaunchAtLogin();
    EXPECT_FALSE(content().launchesAtLogin());
}

TEST_F(PermissionContentTest, ThePrivacyNoteSaysWhatNetworkContactTheBuildMakes) {
    EXPECT_FALSE(content().showsUpdatesRow());
    EXPECT_EQ(content().privacyNote(),
              "This source build does not check for updates. Lorvo does not collect usage data.");

    services.bundle.updateFeed = "https://updates.lorvo.app/appcast.xml";
    EXPECT_TRUE(content().showsUpdatesRow());
    EXPECT_EQ(content().privacyNote(), "Lorvo only contacts updates.lorvo.app when you ask it to check for a new "
                                       "version. It does not collect usage data.");
    content().setChecksForUpdates(true);
    EXPECT_TRUE(controller.prefs.checksForUpdates());
    EXPECT_EQ(content().privacyNote(), "With automatic checks on, Lorvo contacts updates.lorvo.app in the background "
                                       "to look for new versions. It does not collect usage data.");
    content().setChecksForUpdates(false);
    EXPECT_FALSE(content().checksForUpdates());

    // Plain http is no feed.
    services.bundle.updateFeed = "http://updates.lorvo.app/appcast.xml";
    // The row disappears although an address is set, so it depends on the scheme and not just on
    // the field being filled.
    EXPECT_FALSE(content().showsUpdatesRow());
}

TEST(PermissionDemo, ShowsTheCapsLockNavigationLayer) {
    const std::optional<Layer> layer = PermissionContent::demoLayer();
    ASSERT_TRUE(layer);
    // The layer and its trigger are both optional, so each is asserted before it is dereferenced.
    ASSERT_TRUE(layer->trigger);
    EXPECT_EQ(layer->trigger->key, TriggerKey::capsLock());
    for (const char* key : {"h", "j", "k", "l"}) EXPECT_EQ(layer->mappings.count(key), 1u) << key;
}

} // namespace
} // namespace lorvo::testing
