// SPDX-License-Identifier: MIT
#include "FakeInputKernel.h"

#include "platform/linux/EvdevKeyCodes.h"

#include <fcntl.h>
#include <ostream>
#include <stdexcept>
#include <unistd.h>

namespace lorvo::testing {

// Plays the kernel's side of evdev and uinput in memory. Events queued for a device node wait in
// its FakeDeviceState until a FakeDevice reads them, and writes to the virtual keyboard update a
// FakeVirtualKeyboardState. Tests and readers share these states through shared pointers, so a
// state outlives its reader and can be inspected afterwards. The pipes carry no events, only
// readiness: queue() fills a device's pipe and next() drains it once the queue is empty. A device
// must be added before key() or queue() names it, as the lookup throws for an unknown node.
Pipe::Pipe() {
    if (pipe2(fds_, O_NONBLOCK | O_CLOEXEC) != 0) throw std::runtime_error("pipe");
}

Pipe::~Pipe() {
    ::close(fds_[0]);
    ::close(fds_[1]);
}

void Pipe::fill() {
    const char byte = 1;
    // The pipe does not block: when it is full the write fails, and that can be ignored because
    // the read end is readable already.
    [[maybe_unused]] const ssize_t written = ::write(fds_[1], &byte, 1);
}

void Pipe::drain() {
    char buffer[64];
    // Ends when the empty pipe makes the read fail. With a blocking pipe it would hang here, as
    // the write end stays open.
    while (::read(fds_[0], buffer, sizeof buffer) > 0) {
    }
}

std::ostream& operator<<(std::ostream& out, const KeyWrite& write) {
    return out << "{" << write.code << ", " << write.value << "}";
}

namespace {

class FakeDevice final : public InputDevice {
public:
    explicit FakeDevice(std::shared_ptr<FakeDeviceState> state) : state_(std::move(state)) { state_->open = true; }
    // Closing the reader gives up its grab, as closing an evdev descriptor does.
    ~FakeDevice() override {
        state_->open = false;
        state_->grabbed = false;
    }
    int fd() const override { return state_->pipe.readEnd(); }
    std::string_view name() const override { return state_->name; }
    bool hasPointerAxes() const override { return state_->pointerAxes; }
    InputReadStatus next(input_event& event) override {
        // Checked before the queue, so events still unread at the unplug are never delivered.
        if (state_->gone) return InputReadStatus::gone;
        if (state_->queue.empty()) {
            // Drained only now: emptying the pipe while events remain would let a poll sleep over
            // them.
            state_->pipe.drain();
            return InputReadStatus::again;
        }
        event = state_->queue.front();
        state_->queue.pop_front();
        // Any value but 0 counts as down, repeats included. With a press and a release both
        // queued, the key reads as down after the first call and up after the second.
        if (event.type == EV_KEY && event.code < KEY_CNT) state_->keys[event.code] = event.value != 0;
        return InputReadStatus::event;
    }
    bool isKeyDown(std::uint16_t code) const override { return code < KEY_CNT && state_->keys[code]; }
    bool anyKeyDown() const override { return state_->keys.any(); }
    std::optional<bool> led(std::uint16_t code) const override {
        if (code != LED_CAPSL || !state_->hasCapsLockLight) return std::nullopt;
        return state_->capsLockLight;
    }
    void setLED(std::uint16_t code, bool on) override {
        if (code == LED_CAPSL && state_->hasCapsLockLight) state_->capsLockLight = on;
    }
    bool grab() override {
        if (state_->grabFails || state_->gone) return false;
        state_->grabbed = true;
        // Counts successful grabs only, and a grab repeated without an ungrab counts again.
        ++state_->grabs;
        return true;
    }
    void ungrab() override { state_->grabbed = false; }
    void forgetGrab() override { state_->grabbed = false; }

private:
    std::shared_ptr<FakeDeviceState> state_;
};

// The state belongs to the fake kernel and is handed to each virtual keyboard in turn, so recorded
// writes carry over from one to the next while kernelDown starts empty.
class FakeVirtualKeyboard final : public VirtualKeyboard {
public:
    explicit FakeVirtualKeyboard(std::shared_ptr<FakeVirtualKeyboardState> state) : state_(std::move(state)) {
        state_->exists = true;
    }
    ~FakeVirtualKeyboard() override {
        state_->exists = false;
        state_->kernelDown.reset();
    }
    int fd() const override { return state_->pipe.readEnd(); }
    std::string_view devnode() const override { return "/dev/input/event99"; }
    bool write(std::span<const input_event> events) override {
        // A failed write is neither counted nor recorded, and changes no key.
        if (state_->writesFail) return false;
        ++state_->writeCount;
        for (const input_event& event : events)
            if (event.type == EV_KEY && event.code < KEY_CNT) state_->kernelDown[event.code] = event.value != 0;
        if (state_->recordWrites) state_->writeCalls.emplace_back(events.begin(), events.end());
        return true;
    }
    InputReadStatus readFeedback(input_event& event) override {
        if (state_->feedback.empty()) return InputReadStatus::again;
        event = state_->feedback.front();
        state_->feedback.pop_front();
        return InputReadStatus::event;
    }

private:
    std::shared_ptr<FakeVirtualKeyboardState> state_;
};

} // namespace

std::vector<KeyWrite> FakeVirtualKeyboardState::keys() const {
    std::vector<KeyWrite> result;
    for (const auto& call : writeCalls) {
        for (std::size_t i = 0; i < call.size(); ++i) {
            if (call[i].type != EV_KEY) continue;
            // The report must be the very next event of the same write call. Key A, report passes;
            // key A, Shift, report throws at key A.
            if (i + 1 >= call.size() || call[i + 1].type != EV_SYN || call[i + 1].code != SYN_REPORT)
                throw std::logic_error("A key event without its report");
            result.push_back({call[i].code, call[i].value});
        }
    }
    return result;
}

// Replays the recorded writes, so it is empty while recordWrites is off, and unlike kernelDown it
// still shows keys that were down when the virtual keyboard was removed.
std::vector<std::uint16_t> FakeVirtualKeyboardState::keysDown() const {
    std::bitset<KEY_CNT> down;
    for (const KeyWrite& write : keys()) down[write.code] = write.value != 0;
    std::vector<std::uint16_t> codes;
    for (std::uint16_t code = 0; code < KEY_CNT; ++code)
        if (down[code]) codes.push_back(code);
    return codes;
}

std::size_t FakeVirtualKeyboardState::eventCount() const {
    std::size_t count = 0;
    for (const auto& call : writeCalls) count += call.size();
    return count;
}

std::shared_ptr<FakeDeviceState> FakeInputKernel::addDevice(const std::string& devnode, const std::string& name) {
    auto state = std::make_shared<FakeDeviceState>();
    state->name = name;
    // A second device at the same node replaces the first; a reader already open keeps the old
    // state.
    devices_[devnode] = state;
    return state;
}

void FakeInputKernel::key(const std::string& devnode, std::uint16_t code, std::int32_t value) {
    const std::uint64_t now = clock_.nanoseconds();
    // The kernel's own repeats come without a scan code.
    if (value == 2) {
        queue(devnode, {stampedEvent(now, EV_KEY, code, value), stampedEvent(now, EV_SYN, SYN_REPORT, 0)});
        return;
    }
    // A USB keyboard sends the key's HID usage (page 7) as the scan code before
    // the key; the reader ignores it, the stream has it as the kernel's does.
    const auto virtualCode = EvdevKeyCodes::virtualCode(code);
    const auto usage = virtualCode ? EvdevKeyCodes::usage(*virtualCode) : std::nullopt;
    // Usage 4, the letter A, gives 0x70004. A code without a usage takes its own number instead:
    // code 240 gives 0x700F0.
    const std::int32_t scan = usage ? static_cast<std::int32_t>(0x70000 | (*usage & 0xFFFF)) : 0x70000 + code;
    queue(devnode, {stampedEvent(now, EV_MSC, MSC_SCAN, scan), stampedEvent(now, EV_KEY, code, value),
                    stampedEvent(now, EV_SYN, SYN_REPORT, 0)});
}

void FakeInputKernel::queue(const std::string& devnode, const std::vector<input_event>& events) {
    auto& state = *devices_.at(devnode);
    for (const input_event& event : events) state.queue.push_back(event);
    // One byte is enough for the whole batch, as next() reads on from the queue whatever the pipe
    // holds.
    state.pipe.fill();
}

std::expected<std::unique_ptr<InputDevice>, std::string> FakeInputKernel::open(const std::string& devnode) {
    // An error set by the test wins, even over a device that is present.
    if (const auto error = openErrors.find(devnode); error != openErrors.end()) return std::unexpected(error->second);
    const auto found = devices_.find(devnode);
    if (found == devices_.end() || found->second->gone) return std::unexpected(std::string("No such device"));
    // A new reader starts from the device's state now, with nothing queued.
    auto& state = *found->second;
    // Queued events are folded into the key state before they are dropped. A press of code 30 that
    // nobody read leaves key 30 down for the new reader, with no event for it.
    for (const input_event& event : state.queue)
        if (event.type == EV_KEY && event.code < KEY_CNT) state.keys[event.code] = event.value != 0;
    state.queue.clear();
    state.pipe.drain();
    return std::make_unique<FakeDevice>(found->second);
}

std::expected<std::unique_ptr<VirtualKeyboard>, std::string> FakeInputKernel::createVirtualKeyboard() {
    if (!uinputWritable) return std::unexpected(std::string("Permission denied"));
    // Counted after the permission check, so refused attempts do not show.
    ++virtualKeyboardsCreated;
    return std::make_unique<FakeVirtualKeyboard>(virtual_);
}

void FakeKeyboardDevices::attach(const KeyboardNode& node, bool notify) {
    // Listed before the notice goes out, so an observer that asks for keyboards() finds the new
    // one.
    attached_.push_back(node);
    if (notify) observers_.attached(node);
}

void FakeKeyboardDevices::remove(const std::string& devnode) {
    const auto found = std::find_if(attached_.begin(), attached_.end(),
                                    [&](const KeyboardNode& node) { return node.devnode == devnode; });
    // An unknown node sends no notice.
    if (found == attached_.end()) return;
    // Copied because the erase ends the element that found points to, and the notice must come
    // after the list has changed.
    const KeyboardNode node = *found;
    attached_.erase(found);
    observers_.removed(node);
}

} // namespace lorvo::testing
