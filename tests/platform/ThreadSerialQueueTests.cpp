// SPDX-License-Identifier: MIT
#include "platform/linux/ThreadSerialQueue.h"
#include "platform/sim/InMemoryLog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

namespace lorvo {
namespace {

// Items given to ThreadSerialQueue run one at a time on a thread other than the caller's, in the
// order queued. The tests use sync, or the queue's destructor, as the point after which results
// may be read, so the plain vectors the items fill need no lock.
TEST(ThreadSerialQueue, RunsWorkInOrderOffTheCallingThread) {
    std::vector<int> order;
    std::atomic<bool> offThread = true;
    const auto caller = std::this_thread::get_id();
    {
        ThreadSerialQueue queue;
        for (int i = 0; i < 100; ++i) {
            queue.async([&, i] {
                if (std::this_thread::get_id() == caller) offThread = false;
                order.push_back(i);
            });
        }
        queue.sync([&] { order.push_back(100); });
        // The sync item is queued last and waited for, so the 100 earlier items have run too: 100
        // + 1 = 101.
        ASSERT_EQ(order.size(), 101u);
        queue.async([&] { order.push_back(101); });
    } // the destructor finishes queued work
    ASSERT_EQ(order.size(), 102u);
    for (int i = 0; i < 102; ++i) EXPECT_EQ(order[i], i);
    EXPECT_TRUE(offThread);
}

TEST(ThreadSerialQueue, SyncFromTheQueueItselfDoesNotDeadlock) {
    ThreadSerialQueue queue;
    bool inner = false;
    // The inner sync has to run its work in place: waiting its turn would mean waiting for the
    // outer item, which cannot end before it.
    queue.sync([&] { queue.sync([&] { inner = true; }); });
    EXPECT_TRUE(inner);
}

TEST(ThreadSerialQueue, AnItemThatThrowsLeavesTheQueueRunning) {
    const auto log = std::make_shared<InMemoryLog>();
    std::vector<int> ran;
    {
        ThreadSerialQueue queue(log);
        queue.async([] { throw std::runtime_error("no such file"); });
        // Not a std::exception, so there is no what() to log and the message ends without a
        // reason.
        queue.async([] { throw 7; });
        queue.async([&] { ran.push_back(1); });
        // The caller of sync gets what its work threw, and the queue goes on.
        EXPECT_THROW(queue.sync([] { throw std::logic_error("bad state"); }), std::logic_error);
        queue.sync([&] { ran.push_back(2); });
    }
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    std::vector<std::string> messages;
    for (const LogEntry& entry : log->all()) {
        EXPECT_EQ(entry.category, "queue");
        EXPECT_EQ(entry.level, LogLevel::error);
        messages.push_back(entry.message);
    }
    // Two entries for three throws: the logic_error went to the caller of sync and is not logged
    // as well.
    EXPECT_EQ(messages,
              (std::vector<std::string>{"A background task failed: no such file", "A background task failed"}));
}

} // namespace
} // namespace lorvo
