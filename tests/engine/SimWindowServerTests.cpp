// SPDX-License-Identifier: MIT
#include "platform/sim/SimWindowServer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace lorvo {
namespace {

// Modifier keys arrive as flagsChanged, not as key down or up, so a tap needs that bit to see
// them. The notice that a tap was disabled is not in the mask and reaches the callback all the
// same.
constexpr EventMask keyMask = eventMaskBit(EventType::keyDown) | eventMaskBit(EventType::keyUp) |
                              eventMaskBit(EventType::flagsChanged) | eventMaskBit(EventType::scrollWheel);
// Each number joins the HID keyboard page, 7, in the upper 32 bits with a usage in the lower ones:
// 0x39 is Caps Lock and 0x6D is F18.
const Json capsLockToF18 =
    Json::array({Json{{"HIDKeyboardModifierMappingSrc", 0x700000039}, {"HIDKeyboardModifierMappingDst", 0x70000006D}}});

// A tap whose answer a test writes as a function; it notes every call.
struct ScriptedTap {
    using Answer = std::function<std::optional<Event>(EventTapProxy, EventType, Event&)>;

    std::string name;
    // May be null; the tap then answers without noting anything. Several taps share one journal,
    // which shows the order they were called in.
    std::vector<std::string>* journal = nullptr;
    // When empty, the tap passes each event on as it came.
    Answer answer;
    // Set by install(); an answer can use it to enable its own tap again.
    EventTapPort port;

    // The tap API takes a plain function, so the object travels through info. The entry is written
    // before the answer runs and so shows the event as it reached this tap: "head:10:0" is a key
    // down, type 10, of key code 0.
    static std::optional<Event> callback(EventTapProxy proxy, EventType type, Event& event, void* info) {
        auto& self = *static_cast<ScriptedTap*>(info);
        if (self.journal)
            self.journal->push_back(self.name + ":" + std::to_string(static_cast<unsigned>(type)) + ":" +
                                    std::to_string(event.keyCode));
        if (self.answer) return self.answer(proxy, type, event);
        return event;
    }

    bool install(SimWindowServer& server, EventTapPlacement placement = EventTapPlacement::headInsert,
                 EventTapOptions options = EventTapOptions::defaultTap) {
        // The server is handed the address of this object, so the object must not move or go away
        // while the tap can still be called. Creation fails without the accessibility permission,
        // and install() then returns false.
        auto created = server.tapCreate(placement, options, keyMask, &ScriptedTap::callback, this);
        if (!created) return false;
        port = *created;
        auto source = server.createRunLoopSource(port);
        // A created tap gets no events until its source is on the run loop.
        server.addToMainRunLoop(*source);
        return true;
    }
};

class SimWindowServerTest : public ::testing::Test {
protected:
    struct Seen {
        EventType type;
        std::uint16_t keyCode;
        std::uint64_t flags;
        bool operator==(const Seen&) const = default;
    };

    // Keeps only type, key code and flags, so expected lists need no timestamps or source data.
    std::vector<Seen> seen() const {
        std::vector<Seen> result;
        for (const auto& event : server.delivered()) result.push_back({event.type, event.keyCode, event.flags});
        return result;
    }

    // Declared before the server, which is constructed with it; members are initialized in this
    // order.
    SimClock clock;
    SimWindowServer server{clock};
    std::vector<std::string> journal;
};

TEST_F(SimWindowServerTest, KeysGetTheFlagsOfHeldModifiersTheirGroupAndTheLock) {
    struct Case {
        std::vector<std::uint16_t> held;
        std::uint16_t key;
        std::uint64_t flags;
    };
    // The flags add up a family bit and a device bit for each held modifier, plus the bits of the
    // key's own group. Right Shift gives 0x20000 and 0x4, right Command 0x100000 and 0x10,
    // together 0x120014. The keypad decimal point adds 0x200000 to left Shift's 0x20002, which
    // makes 0x220002.
    const Case cases[] = {
        {{}, 4, 0},              // h
        {{56}, 4, 0x20002},      // left Shift
        {{60, 54}, 4, 0x120014}, // right Shift and right Command
        {{62}, 4, 0x42000},      // right Control
        {{}, 126, 0xA00000},     // up arrow: SecondaryFn and NumericPad
        {{}, 115, 0xA00000},     // home
        {{}, 96, 0x800000},      // F5
        {{}, 117, 0x800000},     // forward delete
        {{}, 76, 0x200000},      // keypad enter
        {{}, 83, 0x200000},      // keypad 1
        {{56}, 65, 0x220002},    // left Shift and the keypad decimal point
        {{}, 71, 0x200000},      // keypad clear
        {{63}, 4, 0x800000},     // Fn held
        {{57}, 4, 0x10000},      // Caps Lock pressed once: locked
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // A new server for each row keeps held modifiers and the Caps Lock state of one row out of
        // the next.
        SimWindowServer fresh{clock};
        for (auto code : c.held) fresh.press(code);
        // Removes the flagsChanged events of the held modifiers, so the key under test is the only
        // event left.
        fresh.clearDelivered();
        fresh.press(c.key);
        // The lines below read element 0, so a wrong count has to end the test here.
        ASSERT_EQ(fresh.delivered().size(), 1u);
        EXPECT_EQ(fresh.delivered()[0].type, EventType::keyDown);
        EXPECT_EQ(fresh.delivered()[0].flags, c.flags);
        EXPECT_EQ(fresh.delivered()[0].timestamp, clock.nanoseconds());
    }
}

TEST_F(SimWindowServerTest, ModifiersGiveFlagsChangedAndCapsLockOnlyItsPresses) {
    server.press(55);
    server.press(54);
    server.release(55);
    server.release(54);
    server.press(63);
    server.release(63);
    server.press(57);
    server.release(57);
    server.press(57);
    server.release(57);
    // The Command family bit 0x100000 stays while either key is down: releasing the left one takes
    // away only its device bit 0x8, from 0x100018 to 0x100010. Caps Lock is pressed and released
    // twice but gives two events, the first press turning the lock on and the second turning it
    // off.
    const std::vector<Seen> expected{
        {EventType::flagsChanged, 55, 0x100008}, {EventType::flagsChanged, 54, 0x100018},
        {EventType::flagsChanged, 55, 0x100010}, {EventType::flagsChanged, 54, 0},
        {EventType::flagsChanged, 63, 0x800000}, {EventType::flagsChanged, 63, 0},
        {EventType::flagsChanged, 57, 0x10000},  {EventType::flagsChanged, 57, 0},
    };
    EXPECT_EQ(seen(), expected);
    EXPECT_FALSE(server.hidSystem()->capsLockIsOn());
}

TEST_F(SimWindowServerTest, CapsLockArrivesAsF18WhileTheUserMappingHoldsTheEntry) {
    server.userKeyMapping()->setValue(capsLockToF18);
    server.press(57);
    // The HID key state follows the mapped code, so the physical Caps Lock key counts as F18 and
    // not as key 57.
    EXPECT_TRUE(server.hidKeyState(79));
    EXPECT_FALSE(server.hidKeyState(57));
    // A key held across a mapping change comes up as the key it went down as.
    server.userKeyMapping()->setValue(std::nullopt);
    // Comes out as the release of 79 although the mapping is gone; only the next press is a real
    // Caps Lock and turns the lock on.
    server.release(57);
    server.press(57);
    const std::vector<Seen> expected{
        {EventType::keyDown, 79, 0x800000}, {EventType::keyUp, 79, 0x800000}, {EventType::flagsChanged, 57, 0x10000}};
    EXPECT_EQ(seen(), expected);
    EXPECT_TRUE(server.hidSystem()->capsLockIsOn());
}

TEST_F(SimWindowServerTest, AutorepeatAndKeyboardTypeComeFromTheKeyboard) {
    // Keyboard type 41 belongs to the added keyboard, and the returned number tells press, repeat
    // and release which keyboard they act on.
    const int external = server.addKeyboard(41);
    server.press(4, external);
    server.repeat(4, external);
    server.repeat(55); // not held: nothing
    server.release(4, external);
    // Press, repeat and release of key 4 account for all three events, so the repeat of the key
    // that was not held added none.
    ASSERT_EQ(server.delivered().size(), 3u);
    EXPECT_EQ(server.delivered()[0].keyboardType, 41);
    EXPECT_EQ(server.delivered()[0].autorepeat, 0);
    EXPECT_EQ(server.delivered()[1].autorepeat, 1);
    EXPECT_EQ(server.delivered()[2].type, EventType::keyUp);
    EXPECT_TRUE(server.keysDownAtApplication().empty());
}

TEST_F(SimWindowServerTest, TapsSeeEventsInInsertionOrderAndCanChangeOrSwallowThem) {
    ScriptedTap first{"first", &journal, {}, {}};
    ScriptedTap head{"head",
                     &journal,
                     [](EventTapProxy, EventType, Event& event) -> std::optional<Event> {
                         // The taps after this one see key 11, while its own journal entry still
                         // shows key 0, noted before the change.
                         event.keyCode = 11; // b
                         return event;
                     },
                     {}};
    ScriptedTap tail{"tail",
                     &journal,
                     [](EventTapProxy, EventType, Event& event) -> std::optional<Event> {
                         // Swallows only the release. The application has then seen key 11 go down
                         // and never come up, which is why it still counts as held at the end.
                         if (event.type == EventType::keyUp) return std::nullopt;
                         return event;
                     },
                     {}};
    ASSERT_TRUE(first.install(server));
    // Inserted at the head after "first", so it is called before it; the tap appended at the tail
    // is called last.
    ASSERT_TRUE(head.install(server));
    ASSERT_TRUE(tail.install(server, EventTapPlacement::tailAppend));
    server.press(0);
    server.release(0);
    EXPECT_EQ(journal, (std::vector<std::string>{"head:10:0", "first:10:11", "tail:10:11", "head:11:0", "first:11:11",
                                                 "tail:11:11"}));
    EXPECT_EQ(seen(), (std::vector<Seen>{{EventType::keyDown, 11, 0}}));
    EXPECT_EQ(server.keysDownAtApplication(), std::vector<std::uint16_t>{11});
}

TEST_F(SimWindowServerTest, ProxyPostsContinueAfterTheTapAndSessionPostsPassEveryTapAfterTheEvent) {
    ScriptedTap before{"before", &journal, {}, {}};
    ScriptedTap poster{"poster", &journal, {}, {}};
    ScriptedTap after{"after", &journal, {}, {}};
    poster.answer = [&](EventTapProxy proxy, EventType, Event& event) -> std::optional<Event> {
        // The event posted to the session comes back to this tap. Without this check it would be
        // answered with two more posts, and so on without end.
        if (event.sourceUserData != 0) return event;
        Event own = *server.createKeyboardEvent(server.createPrivateEventSource(), 1, true);
        own.sourceUserData = 7;
        server.postToSession(own);
        // The session post above keeps key code 1, so it holds its own copy and the same event can
        // be changed and reused for the second post.
        own.keyCode = 2;
        server.tapPostEvent(proxy, own);
        return std::nullopt;
    };
    ASSERT_TRUE(before.install(server, EventTapPlacement::tailAppend));
    ASSERT_TRUE(poster.install(server, EventTapPlacement::tailAppend));
    ASSERT_TRUE(after.install(server, EventTapPlacement::tailAppend));
    server.press(0);
    // Key 2, posted through the proxy, goes only to the tap after the poster and takes the place
    // of the swallowed key 0. Key 1, posted to the session, waits until that event is through and
    // then passes all three taps. It arrives second although it was posted first.
    EXPECT_EQ(journal, (std::vector<std::string>{"before:10:0", "poster:10:0", "after:10:2", "before:10:1",
                                                 "poster:10:1", "after:10:1"}));
    EXPECT_EQ(seen(), (std::vector<Seen>{{EventType::keyDown, 2, 0}, {EventType::keyDown, 1, 0}}));
}

TEST_F(SimWindowServerTest, ATapNeedsAccessibilityItsRunLoopSourceAndToBeEnabled) {
    ScriptedTap tap{"tap", &journal, {}, {}};
    server.setAccessibilityGranted(false);
    EXPECT_FALSE(tap.install(server));
    server.setAccessibilityGranted(true);
    auto port = server.tapCreate(EventTapPlacement::headInsert, EventTapOptions::defaultTap, keyMask,
                                 &ScriptedTap::callback, &tap);
    ASSERT_TRUE(port);
    server.press(0); // not on the run loop yet
    auto source = server.createRunLoopSource(*port);
    server.addToMainRunLoop(*source);
    server.tapEnable(*port, false);
    server.press(1);
    server.tapEnable(*port, true);
    server.press(2);
    server.removeFromMainRunLoop(*source);
    server.invalidate(*port);
    server.press(3);
    // Four keys are pressed, but only key 2 comes while the tap is on the run loop and enabled.
    // Keys 0, 1 and 3 pass it by and still reach the application, hence four delivered events.
    EXPECT_EQ(journal, std::vector<std::string>{"tap:10:2"});
    EXPECT_EQ(server.delivered().size(), 4u);
    EXPECT_EQ(server.tapCount(), 0u);
}

TEST_F(SimWindowServerTest, ADisabledTapIsPassedByUntilItsCallbackHearsTheNoticeAndEnablesIt) {
    ScriptedTap tap{"tap", &journal, {}, {}};
    ASSERT_TRUE(tap.install(server));
    tap.answer = [&](EventTapProxy, EventType type, Event& event) -> std::optional<Event> {
        if (type == EventType::tapDisabledByTimeout) server.tapEnable(tap.port, true);
        return event;
    };
    // The press that follows reaches no callback. The tap hears of its state only when the notices
    // are delivered, and its answer then enables it in time for the release.
    server.disableTap(tap.port, EventType::tapDisabledByTimeout);
    server.press(0);
    EXPECT_FALSE(server.isTapReceiving(tap.port));
    server.deliverTapNotices();
    EXPECT_TRUE(server.isTapReceiving(tap.port));
    server.release(0);
    // 4294967294 is 0xFFFFFFFE, the type number of the timeout notice, and the entry carries key
    // code 0. The press of key 0 is absent, as it came while the tap was disabled.
    EXPECT_EQ(journal, (std::vector<std::string>{"tap:4294967294:0", "tap:11:0"}));
    // Only the disabling event types are accepted as a reason; an ordinary type such as keyDown
    // throws.
    EXPECT_THROW(server.disableTap(tap.port, EventType::keyDown), std::invalid_argument);
}

TEST_F(SimWindowServerTest, ListenOnlyTapsCannotChangeTheStream) {
    ScriptedTap listener{"listener",
                         &journal,
                         [](EventTapProxy, EventType, Event& event) -> std::optional<Event> {
                             // The answer tries both ways of interfering, changing the key code
                             // and swallowing the event. For a listen-only tap neither counts, and
                             // key 0 arrives unchanged.
                             event.keyCode = 99;
                             return std::nullopt;
                         },
                         {}};
    ASSERT_TRUE(listener.install(server, EventTapPlacement::headInsert, EventTapOptions::listenOnly));
    server.press(0);
    EXPECT_EQ(seen(), (std::vector<Seen>{{EventType::keyDown, 0, 0}}));
}

TEST_F(SimWindowServerTest, CreatedEventsAndApplicationKeyState) {
    const auto source = server.createPrivateEventSource();
    auto command = server.createKeyboardEvent(source, 55, true);
    auto letter = server.createKeyboardEvent(source, 11, false);
    ASSERT_TRUE(command && letter);
    // The key code decides the type: a modifier gives flagsChanged even when a key down was asked
    // for, and only other keys give keyDown or keyUp.
    EXPECT_EQ(command->type, EventType::flagsChanged);
    EXPECT_EQ(letter->type, EventType::keyUp);
    EXPECT_EQ(command->sourceUserData, 0);
    // Stays on for the rest of the test, so the events below are copies or changes of the one
    // already created.
    server.setEventCreationFails(true);
    EXPECT_FALSE(server.createKeyboardEvent(source, 11, true));

    // Applications follow modifiers by their flags: the family bit alone counts
    // when the event carries no device bit.
    command->flags = 0x100008;
    server.postToSession(*command);
    Event right = *command;
    right.keyCode = 54;
    // Carries the Command family bit without the right key's device bit 0x10. Key 54 still counts
    // as down, next to key 55 with its full 0x100008.
    right.flags = 0x100000;
    server.postToSession(right);
    EXPECT_TRUE(server.delivered().empty()); // posts reach the stream later
    server.deliverPostedEvents();
    EXPECT_EQ(server.keysDownAtApplication(), (std::vector<std::uint16_t>{54, 55}));
    command->flags = 0;
    server.postToSession(*command);
    right.flags = 0;
    server.postToSession(right);
    // A physical press first lets the queued events through. Both Command keys are therefore
    // released with flags 0 before key 0 goes down, and only key 0 remains held.
    server.press(0); // after what was posted before it
    EXPECT_EQ(server.keysDownAtApplication(), std::vector<std::uint16_t>{0});
    EXPECT_EQ(server.delivered().back().keyCode, 0);
}

TEST_F(SimWindowServerTest, ScrollEventsCarryTheirFormAndTheHeldFlags) {
    // Left Shift gives the scroll event its flags, 0x20000 for the family and 0x2 for the left
    // key, and leaves a key event at the front of the log.
    server.press(56);
    ScrollEventForm form{true, ScrollPhase::began, ScrollPhase::none, 1.5, -2.0, true};
    server.scroll(form);
    const Event& event = server.delivered().back();
    EXPECT_EQ(event.type, EventType::scrollWheel);
    EXPECT_EQ(event.flags, 0x20002u);
    EXPECT_EQ(server.scrollEventForm(event), form);
    // The first delivered event is the flagsChanged of Shift; an event that is not a scroll has no
    // form to return.
    EXPECT_FALSE(server.scrollEventForm(server.delivered().front()));
    EXPECT_EQ(server.hidFlagsState(), 0x20002u);
}

} // namespace
} // namespace lorvo
