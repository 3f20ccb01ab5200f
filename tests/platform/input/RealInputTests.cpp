// SPDX-License-Identifier: MIT
// On the machine's own kernel: udev's keyboards, and the whole road through
// real uinput devices. Skipped, with the reason, where the machine has no
// input devices or the tests were not asked for.
#include "EvdevMachine.h"

#include "engine/CapsLockRemapper.h"
#include "engine/KeyboardMonitor.h"
#include "engine/TrackpadContacts.h"
#include "model/Profile.h"
#include "platform/hid/EmulatedHIDUtil.h"
#include "platform/hid/EmulatedToolRunner.h"
#include "platform/linux/LibevdevKernel.h"
#include "platform/linux/UdevKeyboardMonitor.h"
#include "platform/sim/SimTouchDevices.h"

#include <libevdev/libevdev-uinput.h>
#include <libevdev/libevdev.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <thread>
#include <unistd.h>

namespace lorvo::testing {
namespace {

using namespace std::chrono_literals;

// Wherever it runs: either it watches udev and draining never blocks, or it
// says why it cannot.
TEST(UdevKeyboardMonitor, WatchesOrSaysWhyNot) {
    WatchScheduler scheduler;
    auto log = std::make_shared<InMemoryLog>();
    UdevKeyboardMonitor monitor(scheduler, log);
    if (monitor.isMonitoring()) {
        EXPECT_GE(monitor.fd(), 0);
        EXPECT_FALSE(monitor.watchFailure());
        EXPECT_EQ(scheduler.watchedDescriptors(), std::vector<int>{monitor.fd()});
        monitor.drain();
    } else {
        EXPECT_EQ(monitor.fd(), -1);
        ASSERT_TRUE(monitor.watchFailure());
        EXPECT_FALSE(monitor.watchFailure()->empty());
        EXPECT_TRUE(scheduler.watchedDescriptors().empty());
    }
}

TEST(UdevKeyboardMonitor, ListsOnlyKeyboardEventDevices) {
    if (access("/dev/input", F_OK) != 0) GTEST_SKIP() << "This machine has no input devices (/dev/input is absent)";
    WatchScheduler scheduler;
    UdevKeyboardMonitor monitor(scheduler, std::make_shared<InMemoryLog>());
    const auto keyboards = monitor.keyboards();
    if (keyboards.empty()) GTEST_SKIP() << "udev knows no keyboard on this machine";
    for (const KeyboardNode& node : keyboards) {
        EXPECT_EQ(node.devnode.rfind("/dev/input/event", 0), 0u) << node.devnode;
        EXPECT_NE(node.name, InputKernel::virtualKeyboardName);
    }
}

// Why the uinput road cannot run here; empty when it can.
std::string uinputUnavailable() {
    const char* wanted = std::getenv("LORVO_UINPUT_TESTS");
    if (!wanted || std::string_view(wanted) != "1") return "LORVO_UINPUT_TESTS=1 is not set";
    if (access("/dev/uinput", W_OK) != 0) return "/dev/uinput is absent or not writable";
    return {};
}

// A keyboard made through uinput, standing for the user's real one.
class SourceKeyboard {
public:
    SourceKeyboard() {
        libevdev* description = libevdev_new();
        libevdev_set_name(description, "Lorvo test source keyboard");
        libevdev_enable_event_type(description, EV_KEY);
        for (unsigned code = KEY_ESC; code <= KEY_F24; ++code)
            libevdev_enable_event_code(description, EV_KEY, code, nullptr);
        libevdev_enable_event_type(description, EV_LED);
        libevdev_enable_event_code(description, EV_LED, LED_CAPSL, nullptr);
        libevdev_uinput_create_from_device(description, LIBEVDEV_UINPUT_OPEN_MANAGED, &device_);
        libevdev_free(description);
    }
    ~SourceKeyboard() {
        if (device_) libevdev_uinput_destroy(device_);
    }
    bool exists() const { return device_ != nullptr; }
    std::string devnode() const { return libevdev_uinput_get_devnode(device_); }
    void key(unsigned code, int value) {
        libevdev_uinput_write_event(device_, EV_KEY, code, value);
        libevdev_uinput_write_event(device_, EV_SYN, SYN_REPORT, 0);
    }

private:
    libevdev_uinput* device_ = nullptr;
};

// Opens a device node once it exists and udev has made it readable.
int openWhenReady(const std::string& devnode) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const int fd = ::open(devnode.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) return fd;
        std::this_thread::sleep_for(10ms);
    }
    return -1;
}

TEST(UinputRoad, TheNavigationPresetTypesALeftArrowForCapsLockAndH) {
    if (const std::string reason = uinputUnavailable(); !reason.empty()) GTEST_SKIP() << reason;
    SourceKeyboard source;
    ASSERT_TRUE(source.exists());
    // udev makes the node readable a moment after the device appears.
    const int sourceFD = openWhenReady(source.devnode());
    ASSERT_GE(sourceFD, 0) << "cannot read " << source.devnode();
    ::close(sourceFD);

    SimClock clock;
    WatchScheduler scheduler;
    LibevdevKernel kernel;
    FakeKeyboardDevices keyboards;
    keyboards.attach({source.devnode(), "Lorvo test source keyboard"}, false);
    auto keyMapping = std::make_shared<HIDUserKeyMapping>();
    auto log = std::make_shared<InMemoryLog>();
    EvdevEventSystem events(scheduler, kernel, keyboards, keyMapping, log);
    auto tools = std::make_shared<EmulatedToolRunner>();
    tools->install(std::string(EmulatedHIDUtil::executablePath), std::make_shared<EmulatedHIDUtil>(keyMapping));
    SimTouchDevices touchDevices;
    TrackpadContacts trackpad(touchDevices, clock);
    CapsLockRemapper remapper(scheduler, tools, events.hidSystem(), log);
    KeyboardMonitor monitor(events, trackpad, remapper, log, Profile::navigationPreset(), true);

    ASSERT_TRUE(monitor.start()) << "the tap could not be created";
    bool installed = false;
    remapper.install([&](bool succeeded) { installed = succeeded; });
    scheduler.drainBackground();
    ASSERT_TRUE(installed);
    monitor.capsLockRemapInstalled();
    ASSERT_EQ(events.heldKeyboardCount(), 1u);

    // Our own output, grabbed before anything is typed: none of it reaches the desktop.
    const auto outputNode = events.virtualKeyboardDevnode();
    ASSERT_TRUE(outputNode && !outputNode->empty());
    const int outputFD = openWhenReady(*outputNode);
    ASSERT_GE(outputFD, 0) << "cannot read " << *outputNode;
    libevdev* output = nullptr;
    ASSERT_EQ(libevdev_new_from_fd(outputFD, &output), 0);
    ASSERT_EQ(libevdev_grab(output, LIBEVDEV_GRAB), 0);

    // The event system reads the source through the main loop's watch: poll
    // its descriptor and tell the loop, as the application's loop would.
    const auto pump = [&] {
        for (int round = 0; round < 20; ++round) {
            for (const int fd : scheduler.watchedDescriptors()) {
                pollfd watched{fd, POLLIN, 0};
                if (poll(&watched, 1, 0) > 0 && (watched.revents & POLLIN)) scheduler.signalReadable(fd);
            }
            std::this_thread::sleep_for(2ms);
        }
    };
    source.key(KEY_CAPSLOCK, 1);
    pump();
    source.key(KEY_H, 1);
    pump();
    source.key(KEY_H, 0);
    pump();
    source.key(KEY_CAPSLOCK, 0);
    pump();

    std::vector<KeyWrite> typed;
    input_event event{};
    while (libevdev_next_event(output, LIBEVDEV_READ_FLAG_NORMAL, &event) == LIBEVDEV_READ_STATUS_SUCCESS)
        if (event.type == EV_KEY) typed.push_back({event.code, event.value});
    libevdev_grab(output, LIBEVDEV_UNGRAB);
    libevdev_free(output);
    ::close(outputFD);
    EXPECT_EQ(typed, (std::vector<KeyWrite>{{KEY_LEFT, 1}, {KEY_LEFT, 0}}));
    monitor.stop(false, true);
    EXPECT_EQ(events.heldKeyboardCount(), 0u);
}

} // namespace
} // namespace lorvo::testing
