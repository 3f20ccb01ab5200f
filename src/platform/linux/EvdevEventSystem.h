// SPDX-License-Identifier: MIT
#pragma once

#include "base/LivenessToken.h"
#include "model/EventFlags.h"
#include "platform/EventSystem.h"
#include "platform/HIDSystem.h"
#include "platform/Log.h"
#include "platform/Scheduler.h"
#include "platform/hid/HIDUserKeyMapping.h"
#include "platform/linux/InputGrabs.h"
#include "platform/linux/InputKernel.h"
#include "platform/linux/InputWatchdog.h"
#include "platform/linux/KeyboardDevices.h"
#include "platform/linux/VirtualKeyboardOutput.h"

#include <array>
#include <atomic>
#include <bitset>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lorvo {

// The event system over the kernel's keyboards. While a tap exists and
// receives events, every keyboard is grabbed, so that its keys reach the
// desktop only through the tap: each key event becomes a key-down, key-up or
// flags-changed event (its key passed through the emulated HID user key
// mapping, its flags computed from the modifier keys held on all keyboards and
// the Caps Lock light) and goes through the tap; what the tap lets through,
// posts through its proxy or posts to the session is written, in order, to one
// uinput virtual keyboard, which is never read back. Posts to the session pass
// the tap again once the event in progress is done, before the next key of a
// keyboard, as posts to a session do.
//
// Keyboards are held safely: the virtual keyboard is made and checked before
// anything is grabbed, and every grab is let go of when it fails; a keyboard
// with a key down is grabbed only once all its keys are up, so that every key
// finishes where it started; a keyboard that vanishes mid-press has its keys
// released through the tap. While the session is not active no keyboard is
// held or even open.
//
// One tap at a time. Everything runs on the loop the event system is given
// (the input thread's, in the application), apart from the HID system's key
// state and `mayCreateTap`.
class EvdevEventSystem final : public EventSystem {
public:
    static constexpr std::string_view logCategory = "input";

    EvdevEventSystem(Scheduler& scheduler, InputKernel& kernel, KeyboardDevices& keyboards,
                     std::shared_ptr<HIDUserKeyMapping> userKeyMapping, std::shared_ptr<Log> log);
    ~EvdevEventSystem() override;
    EvdevEventSystem(const EvdevEventSystem&) = delete;
    EvdevEventSystem& operator=(const EvdevEventSystem&) = delete;

    // The HID system below this event system: the physical key state of the
    // held keyboards (any thread) and the Caps Lock lock state, read from the
    // lock light the desktop sets and toggled by typing Caps Lock on the virtual keyboard.
    std::shared_ptr<HIDSystem> hidSystem() const;
    InputGrabs& grabs() { return grabs_; }

    // The user's session became active or inactive (another user at the seat,
    // a switch to a text console): while inactive nothing is held or read.
    void setSessionActive(bool active);
    bool isSessionActive() const { return sessionActive_; }
    // The watchdog let go of every grab; the tap is disabled and told, as a
    // tap disabled by user input, so that its owner takes the keyboards back.
    void recoverFromWatchdogRelease();
    // Starts the watchdog thread that lets go of every grab when the loop this
    // event system runs on leaves input unread for `timeout`, or is busy with
    // one turn that long (`busySince`, as InputWatchdog takes it); the tap learns of it here.
    void startWatchdog(Duration timeout = InputWatchdog::defaultTimeout, std::function<std::int64_t()> busySince = {});

    std::size_t openKeyboardCount() const { return keyboards_.size(); }
    // The device nodes of the keyboards open now, which input access must
    // keep readable; a keyboard that could not be opened is not among them.
    // Safe from any thread: the main thread asks while this one runs.
    std::vector<std::string> openKeyboardNodes() const;
    std::size_t heldKeyboardCount() const;
    // The virtual keyboard's device node while it exists.
    std::optional<std::string> virtualKeyboardDevnode() const;
    const VirtualKeyboardOutput& output() const { return output_; }

    // EventSystem
    double systemUptime() const override;
    std::optional<EventTapPort> tapCreate(EventTapPlacement placement, EventTapOptions options, EventMask mask,
                                          EventTapCallback callback, void* userInfo) override;
    bool mayCreateTap() const override { return kernel_.mayCreateVirtualKeyboard(); }
    std::optional<RunLoopSource> createRunLoopSource(EventTapPort tap) override;
    void addToMainRunLoop(RunLoopSource source) override;
    void removeFromMainRunLoop(RunLoopSource source) override;
    void tapEnable(EventTapPort tap, bool enable) override;
    void invalidate(EventTapPort tap) override;
    std::optional<ScrollEventForm> scrollEventForm(const Event& event) const override;
    EventSourceRef createPrivateEventSource() override;
    std::optional<Event> createKeyboardEvent(EventSourceRef source, std::uint16_t keyCode, bool keyDown) override;
    void tapPostEvent(EventTapProxy proxy, const Event& event) override;
    void postToSession(const Event& event) override;
    bool hidKeyState(std::uint16_t keyCode) const override;
    std::uint64_t hidFlagsState() const override;

    // The physical key state the HID system reports; shared with it.
    struct KeyState {
        std::array<std::atomic<std::uint8_t>, 128> held{};
        std::atomic<bool> capsLockOn{false};
    };

private:
    class HID;
    struct Keyboard;
    struct Tap {
        std::uint64_t port = 0;
        EventMask mask = 0;
        EventTapOptions options = EventTapOptions::defaultTap;
        EventTapCallback callback = nullptr;
        void* userInfo = nullptr;
        std::uint64_t source = 0;
        bool onRunLoop = false;
        bool enabled = true;
        bool invalid = false;
    };

    // Keyboards
    void keyboardAttached(const KeyboardNode& node);
    void keyboardRemoved(const KeyboardNode& node);
    void openKeyboard(const KeyboardNode& node);
    void dropKeyboard(Keyboard& keyboard);
    void closeAllKeyboards();
    void closeEverything();
    Keyboard* findKeyboard(std::uint64_t id);
    Keyboard* findKeyboard(const std::string& devnode);
    void updateHolds();
    void tryGrab(Keyboard& keyboard);
    void letGo(Keyboard& keyboard);
    void forgetHeldKeys(Keyboard& keyboard);
    // Reads what the keyboard has waiting; runs when its descriptor is readable.
    void serviceKeyboard(std::uint64_t id);

    // Keys
    void handleKey(Keyboard& keyboard, const input_event& event);
    void press(Keyboard& keyboard, std::uint16_t evdevCode, std::uint64_t time);
    void repeat(Keyboard& keyboard, std::uint16_t evdevCode, std::uint64_t time);
    void release(Keyboard& keyboard, std::uint16_t evdevCode, std::uint64_t time);
    std::uint16_t mappedCode(std::uint16_t virtualCode);
    EventFlags heldModifierFlags() const;
    // A key's count of keyboards holding it changed: the modifier flags follow.
    void heldCountChanged(std::uint16_t code);
    Event keyEvent(EventType type, std::uint16_t code, std::uint64_t time) const;

    // The stream
    bool receiving() const;
    void deliver(Event event);
    // The tap may change `event` on its way.
    void runThroughTap(Event& event, bool afterTap);
    void drainSessionQueue() {
        if (!draining_ && !sessionQueue_.empty()) drainPosts();
    }
    void drainPosts();
    void deliverNoticeLater(EventType notice);
    void virtualKeyboardFailed();
    bool ensureVirtualKeyboard();
    void destroyVirtualKeyboard();
    // At the end of every piece of work: posts delivered, holds brought in
    // line with the tap, everything written in one call.
    void finishTurn();
    void serviceFeedback();
    void setCapsLockLight(bool on);
    bool setCapsLock(bool on);

    Scheduler& scheduler_;
    InputKernel& kernel_;
    KeyboardDevices& keyboardDevices_;
    std::shared_ptr<HIDUserKeyMapping> userKeyMapping_;
    Logger log_;
    std::shared_ptr<KeyState> keyState_;
    std::shared_ptr<HID> hid_;
    InputGrabs grabs_;
    VirtualKeyboardOutput output_;
    std::unique_ptr<VirtualKeyboard> virtualKeyboard_;
    // The last reason the virtual keyboard could not be made, logged once:
    // the controller retries every second while input access is missing.
    std::optional<std::string> virtualKeyboardFailure_;
    TimerHandle feedbackWatch_;
    TimerHandle hotplugWatch_;
    std::vector<std::unique_ptr<Keyboard>> keyboards_;
    // Held while keyboards_ gains or loses a keyboard or a device node, which
    // happens on this thread only, and while another thread reads the nodes.
    mutable std::mutex keyboardListMutex_;
    // Keyboards that could not be opened, by device node: named in the log
    // once each until they open or go.
    RetryLog unreadableKeyboards_;
    std::uint64_t nextKeyboardID_ = 1;
    // Counts the times a keyboard was dropped or all were closed: a read in
    // progress looks for its keyboard again only then.
    std::uint64_t keyboardsDropped_ = 0;
    bool keyboardsListed_ = false;
    bool capsLockKnown_ = false;
    bool dropPending_ = false;

    std::optional<Tap> tap_;
    std::uint64_t nextPort_ = 1;
    std::uint64_t nextSource_ = 1;
    bool sessionActive_ = true;
    bool virtualKeyboardBroken_ = false;
    // Work in progress: a keyboard being read, a callback running.
    int depth_ = 0;
    bool draining_ = false;
    std::vector<Event> sessionQueue_;
    bool drainScheduled_ = false;

    // The flags of the modifier keys and Fn held on every keyboard, kept as
    // their counts change (this thread's own view of the key state).
    EventFlags modifierFlags_;
    // The user key mapping as last read, by virtual key code.
    std::array<std::uint16_t, 128> mapped_{};
    std::uint64_t mappingVersion_ = ~std::uint64_t{0};

    LivenessToken<EvdevEventSystem> self_{this};
    std::unique_ptr<InputWatchdog> watchdog_;
};

} // namespace lorvo
