// SPDX-License-Identifier: MIT
#include "platform/linux/DesktopWorkspace.h"
#include "platform/linux/FolderWatch.h"
#include "platform/sim/ManualScheduler.h"
#include "platform/sim/RecordingLauncher.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace lorvo {
namespace {

namespace fs = std::filesystem;
using testing::TemporaryFolder;

// The watch over an applications folder that is there and one that is not
// yet, told through the main loop as the kernel queues changes.
struct WatchHarness {
    // The watch is built in the initialiser list, before the body makes the first folder, so it
    // starts with neither folder there and that creation is the first change it has to tell.
    WatchHarness() : watch(scheduler, {present(), missing()}, [this] { ++told; }) { fs::create_directories(present()); }
    fs::path present() const { return scratch.path() / "share/applications"; }
    fs::path missing() const { return scratch.path() / "local/share/applications"; }
    // What the main loop does when the descriptor is readable; the number of changes told.
    int settle() {
        // Cleared first, so the result counts this batch alone and not the calls of earlier steps.
        told = 0;
        scheduler.signalReadable(watch.descriptor());
        return told;
    }

    // Member order matters: watch is initialised from scratch and scheduler and its callback
    // counts in told, so all three come before it and outlive it.
    TemporaryFolder scratch;
    ManualScheduler scheduler;
    int told = 0;
    FolderWatch watch;
};

TEST(FolderWatch, TellsEachBatchOfChangesInTheFoldersOnce) {
    WatchHarness harness;
    // Made before either folder existed: they are watched through their parent, then themselves.
    ASSERT_TRUE(harness.watch.isWatching());
    // The change told here is the folder made in the harness's constructor.
    EXPECT_EQ(harness.settle(), 1) << "the first folder made";
    EXPECT_EQ(harness.settle(), 0) << "nothing since";

    struct Step {
        const char* what;
        std::function<void(WatchHarness&)> change;
        // Calls expected from one settle(), not files changed: writing b.desktop and c.desktop in
        // one step still gives 1.
        int told;
    };
    // The steps share one harness and build on each other: b.desktop and c.desktop must have been
    // written before one is removed and the other renamed. Only direct entries of the two folders
    // count, so making kde tells 1 while a file inside kde tells 0.
    const Step steps[] = {
        {"an entry installed", [](WatchHarness& h) { h.scratch.write("share/applications/a.desktop", "x"); }, 1},
        {"two more at once",
         [](WatchHarness& h) {
             h.scratch.write("share/applications/b.desktop", "x");
             h.scratch.write("share/applications/c.desktop", "x");
         },
         1},
        {"an entry rewritten", [](WatchHarness& h) { h.scratch.write("share/applications/a.desktop", "y"); }, 1},
        {"an entry removed", [](WatchHarness& h) { fs::remove(h.present() / "b.desktop"); }, 1},
        {"an entry renamed", [](WatchHarness& h) { fs::rename(h.present() / "c.desktop", h.present() / "d.desktop"); },
         1},
        {"the missing folder made", [](WatchHarness& h) { h.scratch.write("local/share/applications/e.desktop", "x"); },
         1},
        {"an entry in the folder made since",
         [](WatchHarness& h) { h.scratch.write("local/share/applications/f.desktop", "x"); }, 1},
        {"a file beside the folders", [](WatchHarness& h) { h.scratch.write("share/other.txt", "x"); }, 0},
        {"a file in a folder below", [](WatchHarness& h) { fs::create_directories(h.present() / "kde"); }, 1},
        {"inside that folder", [](WatchHarness& h) { h.scratch.write("share/applications/kde/k.desktop", "x"); }, 0},
    };
    for (const Step& step : steps) {
        step.change(harness);
        EXPECT_EQ(harness.settle(), step.told) << step.what;
    }
}

TEST(FolderWatch, SaysNothingOnceItIsGone) {
    TemporaryFolder scratch;
    ManualScheduler scheduler;
    int told = 0;
    int descriptor = -1;
    {
        FolderWatch watch(scheduler, {scratch.path()}, [&] { ++told; });
        // Copied out because the scheduler is asked about this number after the watch has gone.
        descriptor = watch.descriptor();
        EXPECT_EQ(scheduler.readableWatchers(descriptor), 1u);
    }
    scratch.write("a.desktop", "x");
    // The destructor has to take its watcher back from the scheduler, which outlives it; a watcher
    // left there could call into a destroyed object.
    EXPECT_EQ(scheduler.readableWatchers(descriptor), 0u);
    EXPECT_EQ(told, 0);
}

TEST(DesktopWorkspace, ObserversHearOfApplicationsInstalledFromTheFirstOneOn) {
    TemporaryFolder scratch;
    ManualScheduler scheduler;
    DesktopWorkspace::Options options;
    options.folders = {scratch.path() / "applications"};
    options.launcher = std::make_shared<RecordingLauncher>();
    DesktopWorkspace workspace(scheduler, std::move(options));
    // The folder is watched through the main loop's one new descriptor.
    const auto watched = [&] {
        for (int fd = 0; fd < 4096; ++fd)
            if (scheduler.readableWatchers(fd) > 0) return fd;
        return -1;
    };
    EXPECT_EQ(watched(), -1) << "no watch before an observer";
    int first = 0;
    int second = 0;
    Subscription one = workspace.observeApplications([&] { ++first; });
    Subscription two = workspace.observeApplications([&] { ++second; });
    // Looked up once after both observers have joined; a single signal on this descriptor must
    // reach the two of them.
    const int fd = watched();
    ASSERT_GE(fd, 0);

    // The applications folder does not exist before this write, so the folder and its first entry
    // arrive together and still count as one change for each observer.
    scratch.write("applications/editor.desktop", "[Desktop Entry]\nType=Application\nName=Editor\nExec=/bin/true\n");
    scheduler.signalReadable(fd);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    // Ends one subscription only: the folder stays watched for the other, so the next signal
    // leaves first at 1 and takes second to 2.
    one.cancel();
    scratch.write("applications/other.desktop", "[Desktop Entry]\nType=Application\nName=Other\nExec=/bin/true\n");
    scheduler.signalReadable(fd);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
}

} // namespace
} // namespace lorvo
