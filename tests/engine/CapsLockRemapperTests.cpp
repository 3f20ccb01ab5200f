// SPDX-License-Identifier: MIT
#include "engine/CapsLockRemapper.h"

#include "platform/hid/EmulatedHIDUtil.h"
#include "platform/hid/EmulatedToolRunner.h"
#include "platform/hid/HIDUserKeyMapping.h"
#include "platform/linux/ThreadSerialQueue.h"
#include "platform/sim/InMemoryLog.h"
#include "platform/sim/ManualScheduler.h"
#include "platform/sim/SimulatedHIDSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <mutex>
#include <ostream>
#include <span>
#include <stdexcept>

namespace lorvo {
namespace {

// HID usages with the usage page in the upper 32 bits and the key's usage in the lower ones. The
// tool's documents show them in decimal: 0x700000000 is 30064771072, so Caps Lock (0x39 = 57)
// appears as 30064771129 and F18 (0x6D = 109) as 30064771181.
constexpr std::uint64_t capsLock = 0x700000039;
constexpr std::uint64_t f18 = 0x70000006D;
constexpr std::uint64_t letterA = 0x700000004;
constexpr std::uint64_t letterB = 0x700000005;
constexpr std::uint64_t escape = 0x700000029;
constexpr std::uint64_t tab = 0x70000002B;
// A key code, not a usage: the question whether a key is held uses a different numbering from the
// mapping entries, so this cannot be swapped with f18.
constexpr std::uint16_t f18KeyCode = 79;
// The emulated tool is installed under the very path the remapper runs, and the expected
// invocations compare against it.
const std::string hidutil(CapsLockRemapper::toolPath);

// Takes Json instead of integers so that a source can also be text, which the test about decimal
// and hexadecimal text needs.
Json entry(Json source, Json destination) {
    return {{"HIDKeyboardModifierMappingSrc", std::move(source)},
            {"HIDKeyboardModifierMappingDst", std::move(destination)}};
}
// The one entry that belongs to the remapper. It is recognised by source and destination together:
// Caps Lock mapped to anything else counts as the user's.
const Json remap = entry(capsLock, f18);

// The remapper runs the emulated tool through the runner, and the tool reads and changes the
// shared mapping. Tests prepare that mapping or break a step, turn the manual scheduler, and then
// look at the mapping, the recorded runs and the log. The members are public because the fault
// lambdas further down reach into the fixture from outside.
class CapsLockRemapperTest : public ::testing::Test {
public:
    CapsLockRemapperTest() { tools->install(hidutil, hidutilTool); }

    // Runs an install to its end; the completion's result (none when it was never called).
    std::optional<bool> install() {
        // Stays empty until the completion runs, so "not called" differs from "called with false",
        // and comparing with true or false fails for both an absent and a wrong result.
        std::optional<bool> result;
        remapper.install([&](bool succeeded) { result = succeeded; });
        EXPECT_FALSE(result) << "the completion must not run before the main loop turns";
        // Has to happen before the return: the completion refers to the local result, which is
        // gone afterwards.
        scheduler.drainBackground();
        return result;
    }
    std::optional<bool> revert(bool deferIfHeld = false) {
        std::optional<bool> result;
        // The first argument asks for a synchronous revert. It is false here, so the work waits
        // for the drain below just as an install does.
        remapper.revert(false, deferIfHeld, [&](bool succeeded) { result = succeeded; });
        EXPECT_FALSE(result) << "the completion must not run before the main loop turns";
        scheduler.drainBackground();
        return result;
    }

    // Changes the mapping behind the tool's back, so it adds nothing to the recorded runs.
    void setMapping(Json entries) { mapping->setValue(std::move(entries)); }
    // Gives a null Json when no mapping was ever set, which is different from the empty array that
    // a revert leaves behind.
    Json currentMapping() const { return mapping->value().value_or(Json()); }

    // The remapper's log since the last mark, one "level: text" line per entry.
    std::vector<std::string> logLines() const {
        std::vector<std::string> lines;
        // A local copy, because the span below only views the entries and needs them alive for the
        // whole loop.
        const auto entries = log->all();
        for (const LogEntry& entry : std::span(entries).subspan(logMark)) {
            EXPECT_EQ(entry.subsystem, "app.lorvo");
            EXPECT_EQ(entry.category, "remap");
            lines.push_back(std::string(logLevelName(entry.level)) + ": " + entry.message);
        }
        return lines;
    }
    // The documents written, in order.
    std::vector<std::string> writes() const {
        std::vector<std::string> documents;
        for (const ToolInvocation& run : tools->invocations()) {
            // A write has the form property, --set, document. Reads also have three arguments, so
            // the second one decides.
            if (run.arguments.size() == 3 && run.arguments[1] == "--set") documents.push_back(run.arguments[2]);
        }
        return documents;
    }
    // Counts reads and writes alike. An install that succeeds takes three runs: read, write, and a
    // read to verify.
    std::size_t runs() const { return tools->invocations().size(); }
    void markLog() { logMark = log->all().size(); }

    // Runs `change` just before the tool's next run but `later` (0: the very next run).
    void beforeRun(std::size_t later, std::function<void()> change) {
        // The number is fixed now, not when the hook fires, so this must be called right before
        // the operation it is meant for. After a successful install there are 3 runs; a later of 1
        // then means run number 4, the write of the next revert.
        tools->setBeforeRun([number = runs() + later, change](const ToolInvocation&, std::size_t n) {
            if (n == number) change();
        });
    }
    // Faults at one step of the next operation.
    void failLaunchAt(std::size_t later) {
        beforeRun(later, [this] { tools->setLaunchFailure(hidutil, launchFailure); });
    }
    void failReadAt(std::size_t later) {
        // Switching the exit status only at the chosen run lets earlier reads succeed. With 2, the
        // first read and the write pass and the verifying read fails.
        beforeRun(later, [this] { hidutilTool->setGetExitStatus(1); });
    }
    void printAtNextRead(std::string text) {
        // The text is in force at once, so the next run, a read, prints it. The hook takes it away
        // before the run after that, so later reads show the real mapping again.
        hidutilTool->setOutput(std::move(text));
        beforeRun(1, [this] { hidutilTool->setOutput(std::nullopt); });
    }
    // Undoes each kind of fault the cases use, the pending hook included. The mapping, the log and
    // its mark are left alone, so a test can go on from the state the failure left behind.
    void clearFaults() {
        tools->setBeforeRun({});
        tools->setLaunchFailure(hidutil, std::nullopt);
        hidutilTool->setGetExitStatus(0);
        hidutilTool->setSetExitStatus(0);
        hidutilTool->setIgnoresWrites(false);
        hidutilTool->setOutput(std::nullopt);
    }

    // The curly quotes and the apostrophe are spelled as UTF-8 bytes. A \x escape swallows as many
    // hex digits as follow it; here each sequence is followed by h, a space or t, so it ends where
    // it should. A new wording must keep to that.
    static constexpr const char* launchFailure = "The file \xE2\x80\x9Chidutil\xE2\x80\x9D doesn\xE2\x80\x99t exist.";

    ManualScheduler scheduler;
    // Shared with the emulated tool, so what the tool writes is visible to the test and the other
    // way round.
    std::shared_ptr<HIDUserKeyMapping> mapping = std::make_shared<HIDUserKeyMapping>();
    std::shared_ptr<EmulatedHIDUtil> hidutilTool = std::make_shared<EmulatedHIDUtil>(mapping);
    std::shared_ptr<EmulatedToolRunner> tools = std::make_shared<EmulatedToolRunner>();
    std::shared_ptr<SimulatedHIDSystem> hid = std::make_shared<SimulatedHIDSystem>();
    std::shared_ptr<InMemoryLog> log = std::make_shared<InMemoryLog>();
    // Declared after the scheduler, tools, HID system and log it is built from, and so destroyed
    // before them.
    CapsLockRemapper remapper{scheduler, tools, hid, log};
    // Index of the first log entry that logLines returns; 0 covers the whole log.
    std::size_t logMark = 0;
};

TEST_F(CapsLockRemapperTest, WithNoMappingInstallWritesOnlyTheRemapEntryAndRevertWritesAnEmptyList) {
    EXPECT_EQ(install(), true);
    // The second read verifies that the write took effect. Only the reads capture output, as
    // nothing from the write is parsed.
    const std::vector<ToolInvocation> expectedRuns = {
        {hidutil, {"property", "--get", "UserKeyMapping"}, ToolOutput::capture},
        {hidutil,
         {"property", "--set",
          R"({"UserKeyMapping":[{"HIDKeyboardModifierMappingDst":30064771181,"HIDKeyboardModifierMappingSrc":30064771129}]})"},
         ToolOutput::discard},
        {hidutil, {"property", "--get", "UserKeyMapping"}, ToolOutput::capture},
    };
    EXPECT_EQ(tools->invocations(), expectedRuns);
    EXPECT_EQ(logLines(), std::vector<std::string>{"info: Caps Lock remapped to F18"});
    // The HID layer now turns Caps Lock into F18.
    EXPECT_EQ(mapping->destination(capsLock), f18);

    EXPECT_EQ(revert(), true);
    // An empty list is written out explicitly; the entry is not removed by leaving the property
    // unset.
    EXPECT_EQ(writes().back(), R"({"UserKeyMapping":[]})");
    // Three runs for the install and three for the revert, each made up of read, write and
    // verifying read.
    EXPECT_EQ(runs(), 6u);
    EXPECT_EQ(mapping->destination(capsLock), capsLock);
    EXPECT_EQ(logLines(),
              (std::vector<std::string>{"info: Caps Lock remapped to F18", "info: Caps Lock mapping reverted"}));
}

// Entries that do not concern Caps Lock are passed through whole, including keys the remapper does
// not know, such as the note. The remap entry goes to the end, so taking it out again restores the
// original list.
TEST_F(CapsLockRemapperTest, OtherMappingsSurviveInstallAndRevertUnchangedAndInPlace) {
    Json other = entry(letterA, letterB);
    other["HIDKeyboardModifierMappingNote"] = "kept as it is";
    setMapping(Json::array({other, entry(tab, escape)}));

    EXPECT_EQ(install(), true);
    EXPECT_EQ(currentMapping(), Json::array({other, entry(tab, escape), remap}));
    EXPECT_EQ(revert(), true);
    EXPECT_EQ(currentMapping(), Json::array({other, entry(tab, escape)}));
}

// Install takes the user's entry out, because the same source would otherwise be mapped twice, and
// remembers it. Revert appends it after the others, so its place may change from first to last.
TEST_F(CapsLockRemapperTest, TheUsersOwnCapsLockMappingIsReplacedAndWrittenBack) {
    setMapping(Json::array({entry(capsLock, escape), entry(letterA, letterB)}));
    EXPECT_EQ(install(), true);
    EXPECT_EQ(currentMapping(), Json::array({entry(letterA, letterB), remap}));
    EXPECT_EQ(revert(), true);
    EXPECT_EQ(currentMapping(), Json::array({entry(letterA, letterB), entry(capsLock, escape)}));
}

// On the second install the list holds only the remap entry. Capturing again at that point would
// replace the remembered escape mapping with nothing, and the revert would lose it. The second
// half checks the opposite: once reverted, the old capture must not bring escape back in place of
// tab.
TEST_F(CapsLockRemapperTest, TheOriginalsAreCapturedOncePerInstalledPeriod) {
    setMapping(Json::array({entry(capsLock, escape)}));
    EXPECT_EQ(install(), true);
    // A second install sees only our own entry; the first capture stays.
    EXPECT_EQ(install(), true);
    EXPECT_EQ(revert(), true);
    EXPECT_EQ(currentMapping(), Json::array({entry(capsLock, escape)}));

    // After a successful revert the next install captures afresh.
    setMapping(Json::array({entry(capsLock, tab)}));
    EXPECT_EQ(install(), true);
    EXPECT_EQ(revert(), true);
    EXPECT_EQ(currentMapping(), Json::array({entry(capsLock, tab)}));
}

// The list looks the same before and after this install. If the leftover were captured as an
// original, revert would write it back and Caps Lock would stay F18.
TEST_F(CapsLockRemapperTest, ARemapEntryLeftFromAnEarlierRunIsNeverTakenForTheUsers) {
    setMapping(Json::array({entry(letterA, letterB), remap}));
    EXPECT_EQ(install(), true);
    EXPECT_EQ(currentMapping(), Json::array({entry(letterA, letterB), remap}));
    EXPECT_EQ(revert(), true);
    EXPECT_EQ(currentMapping(), Json::array({entry(letterA, letterB)}));
}

// No install means no remembered originals, yet revert still reads the list and filters out its
// own entry. This is how a remap that outlived its process gets cleaned up.
TEST_F(CapsLockRemapperTest, RevertWithoutInstallStillRemovesALeftoverRemapEntry) {
    setMapping(Json::array({remap, entry(letterA, letterB)}));
    EXPECT_EQ(revert(), true);
    EXPECT_EQ(
        writes(),
        std::vector<std::string>{
            R"({"UserKeyMapping":[{"HIDKeyboardModifierMappingDst":30064771077,"HIDKeyboardModifierMappingSrc":30064771076}]})"});
    EXPECT_EQ(currentMapping(), Json::array({entry(letterA, letterB)}));
}

// Caps Lock to Escape is not the remap entry, so there is nothing to take out. Revert succeeds
// after the first read, without a write, a verifying read or a log line.
TEST_F(CapsLockRemapperTest, RevertWithNothingToRemoveOnlyReads) {
    setMapping(Json::array({entry(capsLock, escape)}));
    EXPECT_EQ(revert(), true);
    EXPECT_EQ(runs(), 1u);
    EXPECT_TRUE(logLines().empty());
    EXPECT_EQ(currentMapping(), Json::array({entry(capsLock, escape)}));
}

// Held means that F18 is down at the time of the revert. The list is read first, and the revert
// then reports false without touching the mapping, so the caller can try again later.
TEST_F(CapsLockRemapperTest, RevertIsDeferredWhileF18IsHeld) {
    ASSERT_EQ(install(), true);
    const std::size_t before = runs();
    hid->setKeyDown(f18KeyCode, true);
    EXPECT_EQ(revert(true), false);
    EXPECT_EQ(runs(), before + 1) << "only the read";
    // The one write and the one log line come from the install above.
    EXPECT_EQ(writes().size(), 1u);
    EXPECT_EQ(logLines().size(), 1u) << "nothing logged";
    EXPECT_EQ(currentMapping(), Json::array({remap}));

    // Without the defer flag a held key does not stop the revert.
    EXPECT_EQ(revert(false), true);
    EXPECT_EQ(currentMapping(), Json::array());
}

// The text "30064771129" is Caps Lock in decimal, so this entry is captured and replaced by the
// remap. The text "0x700000039" is treated as some other source: it stays in the list and is
// written back as the same text.
TEST_F(CapsLockRemapperTest, DecimalTextCountsAsCapsLockAndHexadecimalTextDoesNot) {
    // The text form prints every value as text; these sources are texts in the system as well.
    setMapping(Json::array({entry("0x700000039", escape), entry("30064771129", tab)}));
    EXPECT_EQ(install(), true);
    EXPECT_EQ(
        writes().front(),
        R"({"UserKeyMapping":[{"HIDKeyboardModifierMappingDst":30064771113,"HIDKeyboardModifierMappingSrc":"0x700000039"},)"
        R"({"HIDKeyboardModifierMappingDst":30064771181,"HIDKeyboardModifierMappingSrc":30064771129}]})");
    EXPECT_EQ(revert(), true);
    // The decimal entry comes back as numbers, after the entry that stayed.
    EXPECT_EQ(currentMapping(), Json::array({entry("0x700000039", escape), entry(capsLock, tab)}));
}

// The table has a row for each service, and the value most rows agree on is used. Rows without a
// text of their own show the real mapping, so here two of them outvote "(null)".
TEST_F(CapsLockRemapperTest, ReadsTheTableFormByItsMajority) {
    setMapping(Json::array({entry(capsLock, escape)}));
    hidutilTool->setTable({{0x100000a10, "(null)"}, {0x100000a11, std::nullopt}, {0x100000a12, std::nullopt}});
    EXPECT_EQ(install(), true);
    EXPECT_EQ(revert(), true);
    EXPECT_EQ(currentMapping(), Json::array({entry(capsLock, escape)}));

    // A keyboard that shows something else does not outvote the others.
    hidutilTool->setTable({{1, "(\n    {\n        HIDKeyboardModifierMappingSrc = 30064771129;\n"
                               "        HIDKeyboardModifierMappingDst = 30064771181;\n    }\n)"},
                           {2, std::nullopt},
                           {3, std::nullopt}});
    // The first row claims that Caps Lock goes to F18, but the other two show the list just
    // restored, which has no remap entry.
    EXPECT_EQ(revert(), true);
    // Three runs for the install, three for the first revert, and the single read of this one.
    EXPECT_EQ(runs(), 7u) << "the majority shows no remap entry, so nothing was written";
}

// All three requests are queued before any of them runs. Turning only the main loop completes
// nothing, since the work sits on the background queue until it is drained. A revert that overtook
// the first install would leave nothing to undo, so the order matters.
TEST_F(CapsLockRemapperTest, InstallsAndRevertsRunInTheOrderRequested) {
    setMapping(Json::array({entry(capsLock, escape)}));
    std::vector<std::string> completions;
    remapper.install([&](bool ok) { completions.push_back(ok ? "install ok" : "install failed"); });
    remapper.revert(false, false, [&](bool ok) { completions.push_back(ok ? "revert ok" : "revert failed"); });
    remapper.install([&](bool ok) { completions.push_back(ok ? "install ok" : "install failed"); });
    scheduler.runUntilIdle();
    EXPECT_TRUE(completions.empty());
    scheduler.drainBackground();
    EXPECT_EQ(completions, (std::vector<std::string>{"install ok", "revert ok", "install ok"}));
    EXPECT_EQ(currentMapping(), Json::array({remap}));
}

// F18 is not held, so the defer flag has no effect. The install had not run when revert was
// called, so both of the writes happen inside that call.
TEST_F(CapsLockRemapperTest, ASynchronousRevertFinishesQueuedWorkFirstAndCompletesLater) {
    setMapping(Json::array({entry(capsLock, escape)}));
    std::vector<std::string> completions;
    remapper.install([&](bool ok) { completions.push_back(ok ? "install ok" : "install failed"); });
    remapper.revert(true, true, [&](bool ok) { completions.push_back(ok ? "revert ok" : "revert failed"); });
    // The work is done when revert returns…
    EXPECT_EQ(currentMapping(), Json::array({entry(capsLock, escape)}));
    EXPECT_EQ(writes().size(), 2u);
    // …and the completions run on the next turn of the main loop, in order.
    EXPECT_TRUE(completions.empty());
    scheduler.runUntilIdle();
    EXPECT_EQ(completions, (std::vector<std::string>{"install ok", "revert ok"}));
}

// Calling an empty std::function throws std::bad_function_call, so the remapper has to check
// before it calls. The two writes are the install and the first revert; the synchronous revert
// finds nothing left to remove and only reads.
TEST_F(CapsLockRemapperTest, EmptyCompletionsAreFine) {
    remapper.install({});
    remapper.revert(false, false, {});
    remapper.revert(true, false, {});
    scheduler.drainBackground();
    EXPECT_EQ(writes().size(), 2u);
}

// A main loop whose background queues are real threads, to run the remapper
// as the application does.
class ThreadedScheduler final : public Scheduler {
public:
    // Time stands still and the timer functions throw, so the test fails loudly if the remapper
    // starts to depend on either.
    MonotonicTime now() const override { return MonotonicTime{0}; }
    Date wallNow() const override { return Date{0}; }
    TimerHandle schedule(Duration, std::function<void()>) override { throw std::logic_error("no timers here"); }
    TimerHandle scheduleRepeating(Duration, std::function<void()>) override {
        throw std::logic_error("no timers here");
    }
    // Work on a queue's thread posts its completions here while the test thread may be using the
    // list, hence the lock.
    void post(std::function<void()> task) override {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    std::shared_ptr<SerialQueue> makeSerialQueue(const std::string&) override {
        return std::make_shared<ThreadSerialQueue>();
    }
    TimerHandle watchReadable(int, std::function<void()>) override { throw std::logic_error("no descriptors here"); }
    // Runs the posted tasks on this thread, in order.
    void runPosted() {
        // Goes on until the list is empty, so tasks posted by a running task are run as well.
        for (;;) {
            std::function<void()> next;
            {
                // The lock covers only taking the task out. It is released before the task runs,
                // because std::mutex is not recursive and a task that posts another would
                // otherwise block on itself.
                std::lock_guard lock(mutex_);
                if (tasks_.empty()) return;
                next = std::move(tasks_.front());
                tasks_.pop_front();
            }
            next();
        }
    }

private:
    // Guards tasks_, which several threads use.
    std::mutex mutex_;
    std::deque<std::function<void()>> tasks_;
};

// Checks with real threads what the manual scheduler cannot show: that a synchronous revert really
// waits for the other thread, and that destroying the remapper does not drop queued work.
TEST_F(CapsLockRemapperTest, OnABackgroundThreadWorkRunsInOrderAndOutlivesTheRemapper) {
    ThreadedScheduler threaded;
    setMapping(Json::array({entry(capsLock, escape)}));
    std::vector<std::string> completions;
    auto record = [&](const char* what) {
        // Holds the vector by reference and the label by value. The completions run only in
        // runPosted, on the test's own thread, so the vector needs no lock.
        return [&completions, what](bool ok) { completions.push_back(std::string(what) + (ok ? " ok" : " failed")); };
    };
    // A separate remapper, since the fixture's own is tied to the manual scheduler and could not
    // be destroyed in mid-test.
    auto owned = std::make_unique<CapsLockRemapper>(threaded, tools, hid, log);
    owned->install(record("install"));
    owned->revert(true, false, record("revert"));
    // The synchronous revert waited for the install before it.
    EXPECT_EQ(currentMapping(), Json::array({entry(capsLock, escape)}));
    owned->install(record("install"));
    // Work already queued finishes when the remapper goes away.
    owned.reset();
    EXPECT_EQ(currentMapping(), Json::array({remap}));
    // The work is finished but its completions are still waiting in the scheduler. They run below
    // although the remapper no longer exists, so they must not depend on it.
    EXPECT_TRUE(completions.empty());
    threaded.runPosted();
    EXPECT_EQ(completions, (std::vector<std::string>{"install ok", "revert ok", "install ok"}));
}

// A fault, set up before the operation under test.
struct FailureCase {
    // The fault is applied anew before each operation that should fail, because it counts its step
    // from the runs made so far. The log lists all lines expected since the last mark.
    const char* name;
    std::function<void(CapsLockRemapperTest&)> fault;
    std::vector<std::string> log;
};

// GoogleTest finds this by argument-dependent lookup, so it has to live in the same namespace as
// the type. Without it a failing case would be printed as raw bytes.
void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

// A std::string, because the expected log lines below join it to a literal with +, which two
// character pointers do not allow.
const std::string launchFailure = CapsLockRemapperTest::launchFailure;

// TestWithParam would bring in a second ::testing::Test base, so the parameter is added to the
// existing fixture through WithParamInterface.
class CapsLockRemapperInstallFailure : public CapsLockRemapperTest,
                                       public ::testing::WithParamInterface<FailureCase> {};

// Goes through four stages: a failure that is logged, the same failure again without new lines, a
// recovery that restores the user's mappings, and the failure once more, which is logged because a
// success came between.
TEST_P(CapsLockRemapperInstallFailure, ReportsFalseLogsAndKeepsTheUsersMappings) {
    setMapping(Json::array({entry(capsLock, escape), entry(letterA, letterB)}));
    GetParam().fault(*this);
    EXPECT_EQ(install(), false);
    EXPECT_EQ(logLines(), GetParam().log);
    // Tried again (the controller does, every second) and failing the same
    // way: nothing more in the log.
    clearFaults();
    GetParam().fault(*this);
    EXPECT_EQ(install(), false);
    EXPECT_EQ(logLines(), GetParam().log);
    // Whatever happened, the other mapping is still there.
    EXPECT_EQ(std::ranges::count(currentMapping(), entry(letterA, letterB)), 1) << currentMapping().dump();

    // The remembered originals survive the failure: once the tool works
    // again, install and revert bring the user's Caps Lock mapping back.
    clearFaults();
    EXPECT_EQ(install(), true);
    EXPECT_EQ(revert(), true);
    EXPECT_EQ(currentMapping(), Json::array({entry(letterA, letterB), entry(capsLock, escape)}));
    // After a success the same failure is told again.
    markLog();
    GetParam().fault(*this);
    EXPECT_EQ(install(), false);
    EXPECT_EQ(logLines(), GetParam().log);
}

// The step numbers are 0 for the read, 1 for the write and 2 for the verifying read. A tool that
// cannot be started gives an extra line with the reason before the outcome; one that runs and
// fails gives the outcome alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, CapsLockRemapperInstallFailure,
    ::testing::Values(FailureCase{"ReadCannotLaunch",
                                  [](CapsLockRemapperTest& fixture) { fixture.failLaunchAt(0); },
                                  {"error: Could not read the key mapping: " + launchFailure,
                                   "error: Could not read the current key mapping"}},
                      FailureCase{"ReadExitsNonZero",
                                  [](CapsLockRemapperTest& fixture) { fixture.hidutilTool->setGetExitStatus(1); },
                                  {"error: Could not read the current key mapping"}},
                      FailureCase{
                          "ReadGivesGarbage",
                          [](CapsLockRemapperTest& fixture) { fixture.printAtNextRead("oops: no such service"); },
                          {"error: Could not read the current key mapping"}},
                      FailureCase{"ReadGivesADictionary",
                                  [](CapsLockRemapperTest& fixture) { fixture.printAtNextRead("{\n    a = b;\n}"); },
                                  {"error: Could not read the current key mapping"}},
                      FailureCase{"ValueWithoutJSONForm",
                                  [](CapsLockRemapperTest& fixture) {
                                      // The text lists the same two entries the test has set, plus
                                      // a data value. Reading it works, so the log has no read
                                      // error; the failure comes afterwards, because data has no
                                      // counterpart in the JSON document to be written.
                                      fixture.printAtNextRead(
                                          "(\n    {\n        HIDKeyboardModifierMappingSrc = 30064771129;\n"
                                          "        HIDKeyboardModifierMappingDst = 30064771113;\n    },\n"
                                          "    {\n        HIDKeyboardModifierMappingSrc = 30064771076;\n"
                                          "        HIDKeyboardModifierMappingDst = 30064771077;\n"
                                          "        Extra = <00ff>;\n    }\n)");
                                  },
                                  {"error: Failed to install Caps Lock -> F18 mapping"}},
                      FailureCase{"WriteCannotLaunch",
                                  [](CapsLockRemapperTest& fixture) { fixture.failLaunchAt(1); },
                                  {"error: Could not set the key mapping: " + launchFailure,
                                   "error: Failed to install Caps Lock -> F18 mapping"}},
                      FailureCase{"WriteExitsNonZero",
                                  [](CapsLockRemapperTest& fixture) { fixture.hidutilTool->setSetExitStatus(1); },
                                  {"error: Failed to install Caps Lock -> F18 mapping"}},
                      FailureCase{"WriteIgnored",
                                  [](CapsLockRemapperTest& fixture) { fixture.hidutilTool->setIgnoresWrites(true); },
                                  {"error: Caps Lock -> F18 mapping was not installed"}},
                      FailureCase{"VerificationCannotRead",
                                  [](CapsLockRemapperTest& fixture) { fixture.failReadAt(2); },
                                  {"error: Caps Lock -> F18 mapping was not installed"}},
                      FailureCase{"VerificationCannotLaunch",
                                  [](CapsLockRemapperTest& fixture) { fixture.failLaunchAt(2); },
                                  {"error: Could not read the key mapping: " + launchFailure,
                                   "error: Caps Lock -> F18 mapping was not installed"}}),
    [](const ::testing::TestParamInfo<FailureCase>& testInfo) { return testInfo.param.name; });

// A class of its own, because GoogleTest ties the parameters to the suite and the revert cases
// expect other log lines than the install cases.
class CapsLockRemapperRevertFailure : public CapsLockRemapperTest, public ::testing::WithParamInterface<FailureCase> {};

// The install has to succeed first, so that there is a remap entry to take out and an original to
// bring back. After the failed revert a plain retry must reach the same final list, whether or not
// the failed attempt had already written it.
TEST_P(CapsLockRemapperRevertFailure, ReportsFalseLogsAndCanBeRetried) {
    setMapping(Json::array({entry(capsLock, escape), entry(letterA, letterB)}));
    ASSERT_EQ(install(), true);
    // Leaves out the install's success line, so the log comparison sees only what the revert says.
    markLog();
    GetParam().fault(*this);
    EXPECT_EQ(revert(), false);
    EXPECT_EQ(logLines(), GetParam().log);
    EXPECT_EQ(std::ranges::count(currentMapping(), entry(letterA, letterB)), 1) << currentMapping().dump();

    clearFaults();
    // Succeeds only if the failed attempt did not throw away the captured Caps Lock mapping before
    // it was known to be restored.
    EXPECT_EQ(revert(), true);
    EXPECT_EQ(currentMapping(), Json::array({entry(letterA, letterB), entry(capsLock, escape)}));
}

// The steps are numbered as for install. If the verifying read fails, the revert counts as failed
// even though its write may have gone through: it reports success only for a list it has seen
// without the remap entry.
INSTANTIATE_TEST_SUITE_P(
    Cases, CapsLockRemapperRevertFailure,
    ::testing::Values(FailureCase{"ReadCannotLaunch",
                                  [](CapsLockRemapperTest& fixture) { fixture.failLaunchAt(0); },
                                  {"error: Could not read the key mapping: " + launchFailure,
                                   "error: Could not read the current key mapping"}},
                      FailureCase{"ReadGivesGarbage",
                                  [](CapsLockRemapperTest& fixture) { fixture.printAtNextRead("(\n    {\n"); },
                                  {"error: Could not read the current key mapping"}},
                      FailureCase{"WriteCannotLaunch",
                                  [](CapsLockRemapperTest& fixture) { fixture.failLaunchAt(1); },
                                  {"error: Could not set the key mapping: " + launchFailure,
                                   "error: Failed to revert Caps Lock mapping"}},
                      FailureCase{"WriteExitsNonZero",
                                  [](CapsLockRemapperTest& fixture) { fixture.hidutilTool->setSetExitStatus(1); },
                                  {"error: Failed to revert Caps Lock mapping"}},
                      FailureCase{"WriteIgnored",
                                  [](CapsLockRemapperTest& fixture) { fixture.hidutilTool->setIgnoresWrites(true); },
                                  {"error: Caps Lock mapping remained after revert"}},
                      FailureCase{"VerificationCannotRead",
                                  [](CapsLockRemapperTest& fixture) { fixture.failReadAt(2); },
                                  {"error: Caps Lock mapping remained after revert"}}),
    [](const ::testing::TestParamInfo<FailureCase>& testInfo) { return testInfo.param.name; });

// The last field is both the expected return value and the answer to whether the lock state
// changes.
struct ToggleCase {
    const char* name;
    SimulatedHIDSystem::Faults faults;
    bool succeeds;
};

void PrintTo(const ToggleCase& c, std::ostream* out) { *out << c.name; }

class NativeCapsLockToggle : public CapsLockRemapperTest, public ::testing::WithParamInterface<ToggleCase> {};

// Runs from both states, since a toggle that always switched the lock on would pass when starting
// from off alone. After a failure at any step the state must be the one it started with.
TEST_P(NativeCapsLockToggle, InvertsTheLockStateOnlyWhenEveryStepWorks) {
    for (const bool initial : {false, true}) {
        hid->setCapsLockOn(initial);
        hid->setFaults(GetParam().faults);
        EXPECT_EQ(remapper.toggleNativeCapsLock(), GetParam().succeeds);
        EXPECT_EQ(hid->capsLockIsOn(), GetParam().succeeds ? !initial : initial);
        EXPECT_EQ(hid->openConnections(), 0) << "the connection is closed on every path";
    }
    // The toggle talks to the HID system directly; the mapping tool is not run at all.
    EXPECT_EQ(runs(), 0u);
}

// Each failing row breaks a single step, so the steps before it have succeeded and the cleanup is
// checked from that point.
INSTANTIATE_TEST_SUITE_P(Cases, NativeCapsLockToggle,
                         ::testing::Values(ToggleCase{"Works", {}, true},
                                           ToggleCase{"NoService", {.serviceMissing = true}, false},
                                           ToggleCase{"CannotOpen", {.openFails = true}, false},
                                           ToggleCase{"CannotRead", {.readFails = true}, false},
                                           ToggleCase{"CannotSet", {.writeFails = true}, false}),
                         [](const ::testing::TestParamInfo<ToggleCase>& testInfo) { return testInfo.param.name; });

} // namespace
} // namespace lorvo
