// SPDX-License-Identifier: MIT
#include "sync/Task.h"

#include "SyncTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

namespace lorvo {
namespace {

using namespace lorvo::testing;
using namespace std::chrono_literals;

// Counts its own destruction, to tell whether a dropped task's frame was freed.
struct DropWitness {
    explicit DropWitness(int* counter) : drops(counter) {}
    // Moving takes the counter away from the source, so a witness handed through temporaries into
    // a coroutine frame counts one destruction, that of its last holder.
    DropWitness(DropWitness&& other) noexcept : drops(std::exchange(other.drops, nullptr)) {}
    ~DropWitness() {
        if (drops) ++*drops;
    }
    int* drops;
};

Task<int> doubled(int value) { co_return value * 2; }

// Adds 2 * i for i below count, which comes to count * (count - 1): 0 + 2 + 4 = 6 for a count of
// 3. The sum is a long long because a million steps give 999,999,000,000, too much for a 32-bit
// int.
Task<long long> sumOfDoubled(int count) {
    long long sum = 0;
    for (int i = 0; i < count; ++i) sum += co_await doubled(i);
    co_return sum;
}

Task<int> failing() {
    throw std::runtime_error("broken");
    // Not reached, but the co_return is what makes this function a coroutine. Without it the throw
    // would leave the call itself instead of travelling through the task.
    co_return 0;
}

Task<std::string> rethrown() {
    try {
        co_await failing();
    } catch (const std::runtime_error& error) {
        co_return std::string("caught ") + error.what();
    }
    // Reached only if failing() came back without throwing, so a lost error shows up as a
    // different text.
    co_return "nothing";
}

// The future and the witness are taken by value and so live in the coroutine's frame; freeing the
// frame is what raises the witness's counter. The log is a plain pointer and must outlive the
// task.
Task<int> awaitFuture(Future<int> future, DropWitness witness, std::vector<std::string>* log) {
    log->push_back("waiting");
    const int value = co_await std::move(future);
    log->push_back("resumed");
    (void)witness;
    co_return value;
}

TEST(Task, ValuesAndErrorsPassThroughNestedTasksWithoutDeepeningTheStack) {
    ManualScheduler scheduler;
    // Each inner task finishes without waiting; a million of them in a loop
    // would overflow the stack if each one resumed its parent from inside.
    EXPECT_EQ(complete(scheduler, sumOfDoubled(1'000'000)), 999'999'000'000LL);
    EXPECT_EQ(complete(scheduler, rethrown()), "caught broken");
    const auto outcome = runTask(scheduler, failing());
    EXPECT_TRUE(outcome.done);
    EXPECT_EQ(outcome.errorText(), "broken");
}

TEST(Task, ATaskRunsOnlyOnceItIsStarted) {
    ManualScheduler scheduler;
    std::vector<std::string> log;
    auto [future, completion] = makeCompletion<int>(scheduler);
    int drops = 0;
    { Task<int> unstarted = awaitFuture(std::move(future), DropWitness(&drops), &log); }
    // Creating the task moved its arguments into a frame but ran none of its body, or "waiting"
    // would be in the log.
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(drops, 1);
}

TEST(Task, ACompletionResumesItsWaiterOnALaterTurnNeverInsideTheCall) {
    ManualScheduler scheduler;
    std::vector<std::string> log;
    auto [future, completion] = makeCompletion<int>(scheduler);
    int drops = 0;
    const auto outcome = launch(scheduler, awaitFuture(std::move(future), DropWitness(&drops), &log));
    scheduler.runUntilIdle();
    // The first run takes the task up to its wait and no further.
    EXPECT_EQ(log, std::vector<std::string>{"waiting"});

    EXPECT_TRUE(completion.resolve(21));
    EXPECT_FALSE(completion.resolve(22)) << "a completion settles once";
    EXPECT_EQ(log, std::vector<std::string>{"waiting"}) << "resumed inside resolve";
    scheduler.runUntilIdle();
    EXPECT_EQ(log, (std::vector<std::string>{"waiting", "resumed"}));
    ASSERT_TRUE(outcome->done);
    // Still 21: the second call, with 22, was refused and left the first value in place.
    EXPECT_EQ(outcome->value, 21);
}

TEST(Task, AWaitWhoseCompletionIsDroppedUnsettledDropsTheWholeChainUnresumed) {
    ManualScheduler scheduler;
    std::vector<std::string> log;
    int drops = 0;
    // Declared outside the block so that it can still be read after the future and the completion
    // have gone.
    std::shared_ptr<Outcome<int>> outcome;
    {
        auto [future, completion] = makeCompletion<int>(scheduler);
        outcome = launch(scheduler, awaitFuture(std::move(future), DropWitness(&drops), &log));
        scheduler.runUntilIdle();
        EXPECT_EQ(drops, 0);
    }
    // The loop runs once more before the checks, so the test holds whether the frame is freed at
    // once or on a later turn.
    scheduler.runUntilIdle();
    EXPECT_EQ(drops, 1) << "the waiting frame was not freed";
    EXPECT_EQ(log, std::vector<std::string>{"waiting"});
    // An error thrown into the wait would have been caught by collect(), which then sets done.
    // That it stays false shows the outer frame was dropped too, not resumed with an error.
    EXPECT_FALSE(outcome->done);
}

TEST(Task, ASchedulerTornDownWithTasksWaitingOnItFreesThem) {
    // The counter and the log stand outside the block because the waiting frame points at both and
    // is freed only as the block ends.
    int drops = 0;
    std::vector<std::string> log;
    {
        ManualScheduler scheduler;
        auto [future, completion] = makeCompletion<int>(scheduler);
        // The completion lives only in a timer that never fires.
        const TimerHandle timer = scheduler.schedule(1h, [completion = completion]() { completion.resolve(1); });
        (void)launch(scheduler, awaitFuture(std::move(future), DropWitness(&drops), &log));
        scheduler.runUntilIdle();
        (void)launch(scheduler, sleepFor(scheduler, 1h));
    }
    // The sanitizer's leak check covers the sleeping task.
    EXPECT_EQ(drops, 1);
}

TEST(Task, SleepWaitsOnTheSchedulersClockAndEndsEarlyWhenCancelled) {
    ManualScheduler scheduler;
    auto slept = std::make_shared<Outcome<void>>();
    spawn(scheduler, collect<void>(sleepFor(scheduler, 5s), slept));
    scheduler.advance(4s);
    EXPECT_FALSE(slept->done);
    // 4s and 1s make exactly the 5s asked for, so a sleep is over at its deadline, not just after
    // it.
    scheduler.advance(1s);
    EXPECT_TRUE(slept->done);
    EXPECT_FALSE(slept->error);

    auto cancelled = std::make_shared<Outcome<void>>();
    // Spawned directly because launch() does not give back the handle that cancel() needs.
    const TaskHandle handle = spawn(scheduler, collect<void>(sleepFor(scheduler, 5s), cancelled));
    scheduler.advance(1s);
    handle.cancel();
    EXPECT_TRUE(handle.isCancelled());
    // The clock stands 1s into a 5s sleep and is not moved again, so the end of the task can only
    // come from the cancellation.
    scheduler.runUntilIdle();
    EXPECT_TRUE(cancelled->done);
    EXPECT_TRUE(cancelled->failedWith<CancellationError>());
    EXPECT_TRUE(handle.isDone());
}

Task<int> slowAnswer(Future<int> future) { co_return co_await std::move(future); }

TEST(Task, CancellingASourceEndsItsGuardedWaitsAndRefusesLaterOnes) {
    ManualScheduler scheduler;
    TaskCancellationSource source(scheduler);
    auto [future, completion] = makeCompletion<int>(scheduler);
    const auto guarded = launch(scheduler, source.guard(slowAnswer(std::move(future))));
    scheduler.runUntilIdle();
    EXPECT_FALSE(guarded->done);

    source.cancel();
    scheduler.runUntilIdle();
    ASSERT_TRUE(guarded->done);
    EXPECT_TRUE(guarded->failedWith<CancellationError>());
    // The work itself goes on; its answer, when it comes, goes nowhere.
    EXPECT_TRUE(completion.resolve(3));
    scheduler.runUntilIdle();

    // doubled(1) would finish without waiting, yet it is refused as well: a cancelled source stays
    // cancelled for work guarded afterwards.
    const auto later = runTask(scheduler, source.guard(doubled(1)));
    EXPECT_TRUE(later.failedWith<CancellationError>());
}

TEST(Task, GuardedWorkThatFinishesFirstPassesItsResult) {
    ManualScheduler scheduler;
    TaskCancellationSource source(scheduler);
    EXPECT_EQ(complete(scheduler, source.guard(doubled(4))), 8);
    // The guard hands on the work's own error, not a CancellationError.
    const auto failed = runTask(scheduler, source.guard(failing()));
    EXPECT_EQ(failed.errorText(), "broken");
}

TEST(Task, BackgroundWorkResumesOnTheMainLoop) {
    ManualScheduler scheduler;
    const auto queue = scheduler.makeSerialQueue("work");
    const auto outcome = launch(scheduler, awaiting(inBackground(scheduler, *queue, []() { return 7; })));
    scheduler.runUntilIdle();
    // Running the main loop to idle does not run the queue's work; that takes drainBackground()
    // below.
    EXPECT_FALSE(outcome->done);
    scheduler.drainBackground();
    ASSERT_TRUE(outcome->done);
    EXPECT_EQ(outcome->value, 7);
}

TEST(Task, BackgroundWorkKeepsTheValuesItCaptures) {
    ManualScheduler scheduler;
    const auto queue = scheduler.makeSerialQueue("work");
    const auto owned = std::make_shared<std::string>(" and a shared tail");
    // Longer than any string keeps in place, so a copy that is not a real one frees twice.
    const std::string text(80, 'x');
    const auto outcome =
        launch(scheduler, awaiting(inBackground(scheduler, *queue, [text, owned]() { return text + *owned; })));
    scheduler.drainBackground();
    scheduler.runUntilIdle();
    ASSERT_TRUE(outcome->done);
    EXPECT_EQ(outcome->value, text + *owned);
    // Only the local pointer is left, so the lambda and its captures were released once the work
    // was done.
    EXPECT_EQ(owned.use_count(), 1);
}

} // namespace
} // namespace lorvo
