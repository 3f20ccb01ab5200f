// SPDX-License-Identifier: MIT
#include "app/LaunchAtLoginManager.h"
#include "platform/sim/InMemoryLog.h"
#include "platform/sim/InMemoryLoginItem.h"

#include <gtest/gtest.h>

namespace lorvo {
namespace {

using Status = LoginItemStatus;

// Runs the launch-at-login manager against an in-memory login item and log, and checks when it
// calls the item, what it returns and what it logs. Table rows give the starting status, the
// wanted state and the expected outcome, and each row gets its own item, log and manager, so no
// state carries over.
struct Case {
    Status status;
    bool wanted;
    std::vector<std::string> calls;
    Status after;
};

TEST(LaunchAtLoginManager, CallsOnlyWhenTheWantedStateDiffers) {
    const Case cases[] = {
        {Status::notRegistered, true, {"register"}, Status::enabled},
        {Status::notFound, true, {"register"}, Status::enabled},
        {Status::enabled, true, {}, Status::enabled},
        // Already awaiting approval counts as on.
        {Status::requiresApproval, true, {}, Status::requiresApproval},
        {Status::enabled, false, {"unregister"}, Status::notRegistered},
        {Status::requiresApproval, false, {"unregister"}, Status::notRegistered},
        {Status::notRegistered, false, {}, Status::notRegistered},
        {Status::notFound, false, {}, Status::notFound},
    };
    for (const Case& c : cases) {
        auto item = std::make_shared<InMemoryLoginItem>(c.status);
        auto log = std::make_shared<InMemoryLog>();
        LaunchAtLoginManager manager(item, log);
        // True also when nothing had to be done, as with enabled and wanted on.
        EXPECT_TRUE(manager.setEnabled(c.wanted)) << int(c.status) << " " << c.wanted;
        // The whole list is compared, so a needless call fails the row just as a missing one does.
        EXPECT_EQ(item->calls(), c.calls) << int(c.status) << " " << c.wanted;
        EXPECT_EQ(manager.status(), c.after);
        EXPECT_TRUE(log->all().empty());
    }
}

TEST(LaunchAtLoginManager, ARegistrationAwaitingApprovalIsNoFailure) {
    auto item = std::make_shared<InMemoryLoginItem>();
    // Registering now ends in requiresApproval instead of enabled, so success can't be judged by
    // comparing the new status with enabled.
    item->setStatusAfterRegistering(Status::requiresApproval);
    auto log = std::make_shared<InMemoryLog>();
    LaunchAtLoginManager manager(item, log);
    EXPECT_TRUE(manager.setEnabled(true));
    EXPECT_TRUE(LaunchAtLoginManager::isOn(manager.status()));
    EXPECT_TRUE(log->all().empty());
}

TEST(LaunchAtLoginManager, LogsAFailedChangeWithItsWordAndReturnsFalse) {
    struct Failure {
        Status status;
        bool wanted;
        std::string message;
    };
    const Failure failures[] = {
        {Status::notRegistered, true, "Launch at login register failed: Permission denied"},
        {Status::enabled, false, "Launch at login unregister failed: Permission denied"},
    };
    for (const Failure& c : failures) {
        auto item = std::make_shared<InMemoryLoginItem>(c.status);
        item->setFailure("Permission denied");
        // The fixed clock makes the entry's date predictable, so the entry can be compared whole.
        auto log = std::make_shared<InMemoryLog>([] { return Date{5}; });
        LaunchAtLoginManager manager(item, log);
        EXPECT_FALSE(manager.setEnabled(c.wanted));
        EXPECT_EQ(manager.status(), c.status) << "the status stays what the system says";
        const std::vector<LogEntry> expected = {{Date{5}, "app.lorvo", "login", LogLevel::error, c.message}};
        // Exactly one entry is allowed, and its text must name the direction that failed, register
        // or unregister.
        EXPECT_EQ(log->all(), expected);
    }
}

} // namespace
} // namespace lorvo
