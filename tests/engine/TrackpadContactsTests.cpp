// SPDX-License-Identifier: MIT
#include "engine/TrackpadContacts.h"
#include "platform/sim/SimClock.h"
#include "platform/sim/SimTouchDevices.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace lorvo {
namespace {

using namespace std::chrono_literals;

// GoogleTest builds a new fixture for each test, so no device or time carries over. The members
// also outlive the TrackpadContacts that a test body creates on top of them.
class TrackpadContactsTest : public ::testing::Test {
protected:
    SimClock clock;
    SimTouchDevices devices;
};

TEST_F(TrackpadContactsTest, ATwoFingerFrameStaysRecentForLessThan150Milliseconds) {
    // From uptime 0, where 0.15 s is as exact as a double can hold it.
    SimClock uptime{0ns};
    // Plugged in before capture starts, so switching on has to find devices that are already
    // there.
    const auto trackpad = devices.plugIn(SimTouchDevices::trackpad(1));
    TrackpadContacts contacts(devices, uptime);
    contacts.setCapturing(true);
    ASSERT_TRUE(devices.isStarted(trackpad));
    EXPECT_FALSE(contacts.hasRecentTwoFingerContact());

    devices.deliverFrame(trackpad, 2);
    EXPECT_TRUE(contacts.hasRecentTwoFingerContact());
    uptime.advance(100ms);
    devices.deliverFrame(trackpad, 1); // one finger keeps the two-finger stamp
    uptime.advance(49ms);
    // The two-finger frame is 149 ms old. Had the one-finger frame renewed the stamp, its age
    // would be 49 ms, and the check 1 ms later would still find it recent.
    EXPECT_TRUE(contacts.hasRecentTwoFingerContact());
    uptime.advance(1ms); // exactly 0.15 s old
    EXPECT_FALSE(contacts.hasRecentTwoFingerContact());
    // More than two fingers set the stamp as well.
    devices.deliverFrame(trackpad, 3);
    EXPECT_TRUE(contacts.hasRecentTwoFingerContact());

    // Stamps live only while capture is on.
    contacts.setCapturing(false);
    // No time has passed since the three-finger frame, so only switching off can have dropped its
    // stamp.
    EXPECT_FALSE(contacts.hasRecentTwoFingerContact());
    EXPECT_FALSE(devices.isStarted(trackpad));
    EXPECT_EQ(devices.registrations(trackpad), 0);
    EXPECT_EQ(devices.notificationPorts(), 0u);
    // The notification iterators count as live objects, so zero shows that they were released too.
    EXPECT_EQ(devices.liveObjects(), 0u);
}

TEST_F(TrackpadContactsTest, OnlyTrackpadsWithAServiceAndARegistryIdentifierAreRegistered) {
    struct Case {
        const char* what;
        SimTouchDevices::DeviceDescription info;
    };
    // Each variant starts from a trackpad description and changes one property, so a refusal can
    // be traced to that property.
    auto withoutService = SimTouchDevices::trackpad(3);
    withoutService.hasService = false;
    auto withoutID = SimTouchDevices::trackpad(4);
    withoutID.registryID.reset();
    auto textValue = SimTouchDevices::trackpad(5);
    // The page is the text "13" and not the number 13. It is appended to the pairs the description
    // already has, and the device as a whole is expected to be left out.
    textValue.usagePairs.push_back(Json{{"DeviceUsagePage", "13"}, {"DeviceUsage", 5}});
    auto notAList = SimTouchDevices::trackpad(6);
    // The pair holds numbers here, but it stands alone as an object instead of inside an array.
    notAList.usagePairs = Json{{"DeviceUsagePage", 13}, {"DeviceUsage", 5}};
    auto noPairs = SimTouchDevices::trackpad(7);
    noPairs.usagePairs = nullptr;
    const Case cases[] = {
        {"mouse", SimTouchDevices::mouse(2)}, {"no service", withoutService},    {"no registry id", withoutID},
        {"a text value", textValue},          {"a single dictionary", notAList}, {"no usage pairs", noPairs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new simulator for each row keeps one row's device from being counted in the next.
        SimTouchDevices fresh;
        const auto device = fresh.plugIn(c.info);
        TrackpadContacts contacts(fresh, clock);
        contacts.setCapturing(true);
        EXPECT_EQ(fresh.registrations(device), 0);
        // Being refused means that the device is never started, not that it is started and stopped
        // again.
        EXPECT_EQ(fresh.startCalls(device), 0);
        EXPECT_EQ(contacts.deviceCount(), 0u);
    }
}

TEST_F(TrackpadContactsTest, PluggingAndUnpluggingFollowTheTrackpadsWhileCapturing) {
    const auto builtIn = devices.plugIn(SimTouchDevices::trackpad(1));
    TrackpadContacts contacts(devices, clock);
    contacts.setCapturing(true);
    contacts.setCapturing(true); // a second switch-on registers nothing again
    EXPECT_EQ(devices.registrations(builtIn), 1);
    EXPECT_EQ(devices.startCalls(builtIn), 1);

    // No second setCapturing call follows, so the arrival notice alone has to register and start
    // this device.
    const auto external = devices.plugIn(SimTouchDevices::trackpad(2));
    EXPECT_EQ(devices.registrations(external), 1);
    EXPECT_TRUE(devices.isStarted(external));
    // The notice for the new trackpad must not register the first one a second time.
    EXPECT_EQ(devices.registrations(builtIn), 1);
    EXPECT_EQ(contacts.deviceCount(), 2u);

    devices.deliverFrame(external, 2);
    devices.unplug(external);
    // The clock has not moved since the frame, so the stamp would still be recent if unplugging
    // had not removed it.
    EXPECT_FALSE(contacts.hasRecentTwoFingerContact());
    EXPECT_EQ(devices.registrations(external), 0);
    EXPECT_EQ(contacts.deviceCount(), 1u);

    // Notices keep coming: the iterators were emptied each time.
    const auto again = devices.plugIn(SimTouchDevices::trackpad(2));
    EXPECT_TRUE(devices.isStarted(again));
    EXPECT_EQ(contacts.deviceCount(), 2u);
    EXPECT_EQ(devices.liveObjects(), 2u); // the two iterators
}

TEST_F(TrackpadContactsTest, ATrackpadThatFailsToStartIsLeftAlone) {
    auto info = SimTouchDevices::trackpad(1);
    info.startStatus = -536870212;
    const auto device = devices.plugIn(info);
    TrackpadContacts contacts(devices, clock);
    contacts.setCapturing(true);
    EXPECT_EQ(devices.startCalls(device), 1);
    // The start was tried once, and after its failure no registration remains.
    EXPECT_EQ(devices.registrations(device), 0);
    EXPECT_EQ(contacts.deviceCount(), 0u);
    // Without a registration the frame reaches nobody, so it leaves no stamp.
    devices.deliverFrame(device, 2);
    EXPECT_FALSE(contacts.hasRecentTwoFingerContact());
}

TEST_F(TrackpadContactsTest, WithoutTheFrameworkOrItsFunctionsOrNotificationsNothingIsCaptured) {
    struct Case {
        const char* what;
        bool frameworkMissing;
        std::set<std::string> missing;
        bool notificationsFail;
    };
    const Case cases[] = {
        {"framework missing", true, {}, false},
        {"no start function", false, {"startDevice"}, false},
        {"no service function", false, {"getService"}, false},
        {"notifications refused", false, {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SimTouchDevices fresh;
        // The failures are set before TrackpadContacts is built, so they apply whether it looks
        // things up on construction or on switching on.
        fresh.setFrameworkMissing(c.frameworkMissing);
        fresh.setMissingFunctions(c.missing);
        fresh.setNotificationsFail(c.notificationsFail);
        const auto device = fresh.plugIn(SimTouchDevices::trackpad(1));
        TrackpadContacts contacts(fresh, clock);
        contacts.setCapturing(true);
        EXPECT_EQ(fresh.registrations(device), 0);
        EXPECT_FALSE(fresh.isStarted(device));
        fresh.deliverFrame(device, 2);
        EXPECT_FALSE(contacts.hasRecentTwoFingerContact());
        // A missing framework or function still leaves capture switched on, only with no device
        // registered. Refused notifications are the one case that leaves it off.
        EXPECT_EQ(contacts.isCapturing(), !c.notificationsFail);
        // Switching off must also work where switching on got only part of the way, and must leave
        // no object behind.
        contacts.setCapturing(false);
        EXPECT_EQ(fresh.liveObjects(), 0u);
    }
}

TEST_F(TrackpadContactsTest, FramesFromTheDriverThreadAreSafeToReadOnTheMainThread) {
    const auto trackpad = devices.plugIn(SimTouchDevices::trackpad(1));
    TrackpadContacts contacts(devices, clock);
    contacts.setCapturing(true);
    // Written by the driver thread and read by the main thread's loop, so it has to be atomic.
    std::atomic<bool> done{false};
    std::thread driver([&] {
        // The finger count alternates 2, 1, 2, 1, so stamping frames mix with frames that must
        // keep the stamp. The last one, at i = 1999, has one finger.
        for (int i = 0; i < 2000; ++i) devices.deliverFrame(trackpad, 2 - i % 2);
        done = true;
    });
    while (!done) (void)contacts.hasRecentTwoFingerContact();
    // The thread uses devices and done by reference, so it has to finish before they go out of
    // scope.
    driver.join();
    // Nothing advances the clock in this test, so the stamp of the last two-finger frame has age
    // zero and outlasts the one-finger frame after it.
    EXPECT_TRUE(contacts.hasRecentTwoFingerContact());
    contacts.setCapturing(false);
}

} // namespace
} // namespace lorvo
