#include "platform/linux/ThreadSerialQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace lorvo {
namespace {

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
    queue.sync([&] { queue.sync([&] { inner = true; }); });
    EXPECT_TRUE(inner);
}

} // namespace
} // namespace lorvo
