// SPDX-License-Identifier: MIT
#include "PipeKernel.h"

#include "platform/hid/EmulatedHIDUtil.h"

#include <array>
#include <bitset>
#include <ctime>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace lorvo::bench {

// Stands in for the kernel's input devices with pipes, so that a key can be followed through the
// event system within one process. KeyboardPipe takes the events in, PipeDevice hands them on, and
// StampingVirtualKeyboard notes in WrittenKeys what comes out and when. PipeMachine builds the
// chain around them, on the input thread where there is one, and its start() has to succeed before
// the Caps Lock remap counts as installed.
std::uint64_t monotonicNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1'000'000'000u + static_cast<std::uint64_t>(now.tv_nsec);
}

namespace {

// Reads the pipe in chunks, as libevdev reads a device.
class PipeDevice final : public InputDevice {
public:
    explicit PipeDevice(std::shared_ptr<KeyboardPipe> pipe) : pipe_(std::move(pipe)) {}
    int fd() const override { return pipe_->readEnd; }
    std::string_view name() const override { return "Pipe keyboard"; }
    bool hasPointerAxes() const override { return false; }
    InputReadStatus next(input_event& event) override {
        // Reads only when the chunk is used up, so one system call can serve up to 512 events.
        if (position_ == length_) {
            const ssize_t bytes = ::read(pipe_->readEnd, chunk_.data(), sizeof chunk_);
            // The pipe does not block: when drained, read returns -1 and the caller is told to
            // come again later.
            if (bytes <= 0) return InputReadStatus::again;
            length_ = static_cast<std::size_t>(bytes) / sizeof(input_event);
            position_ = 0;
        }
        event = chunk_[position_++];
        // Follows the events as they are handed out, not as they are read, so isKeyDown never runs
        // ahead of the caller. A repeat (value 2) counts as down; only 0 releases.
        if (event.type == EV_KEY && event.code < KEY_CNT) keys_[event.code] = event.value != 0;
        return InputReadStatus::event;
    }
    bool isKeyDown(std::uint16_t code) const override { return code < KEY_CNT && keys_[code]; }
    bool anyKeyDown() const override { return keys_.any(); }
    std::optional<bool> led(std::uint16_t) const override { return std::nullopt; }
    void setLED(std::uint16_t, bool) override {}
    bool grab() override { return true; }
    void ungrab() override {}
    void forgetGrab() override {}

private:
    std::shared_ptr<KeyboardPipe> pipe_;
    std::array<input_event, 512> chunk_{};
    std::size_t position_ = 0;
    std::size_t length_ = 0;
    std::bitset<KEY_CNT> keys_;
};

class StampingVirtualKeyboard final : public VirtualKeyboard {
public:
    explicit StampingVirtualKeyboard(std::shared_ptr<WrittenKeys> written) : written_(std::move(written)) {}
    // A real descriptor for a loop to watch; nothing in this class writes to its pipe.
    int fd() const override { return feedback_.readEnd; }
    std::string_view devnode() const override { return {}; }
    bool write(std::span<const input_event> events) override {
        ++written_->writeCalls;
        // One clock reading serves the whole batch, and none is made with stamping off, when the
        // times are 0.
        const std::uint64_t now = written_->stamp ? monotonicNanoseconds() : 0;
        for (const input_event& event : events) {
            if (event.type != EV_KEY) continue;
            const std::size_t index = written_->count.load(std::memory_order_relaxed);
            // Past the capacity the keys are still counted but no longer stored: with room for
            // four, six keys give a count of 6 and four entries. A reader has to limit its index
            // by the size of `codes`.
            if (index < written_->codes.size()) {
                written_->codes[index] = event.code;
                written_->times[index] = now;
            }
            // Published after the code and time are in place, so a reader that loads the count
            // with acquire order sees complete entries. The relaxed load above relies on there
            // being one writer.
            written_->count.store(index + 1, std::memory_order_release);
        }
        return true;
    }
    InputReadStatus readFeedback(input_event&) override { return InputReadStatus::again; }

private:
    std::shared_ptr<WrittenKeys> written_;
    KeyboardPipe feedback_;
};

} // namespace

KeyboardPipe::KeyboardPipe() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error("pipe");
    readEnd = fds[0];
    writeEnd = fds[1];
    // Room for a long burst: the writer never waits for the reader.
    ::fcntl(writeEnd, F_SETPIPE_SZ, 1 << 20);
}

KeyboardPipe::~KeyboardPipe() {
    ::close(readEnd);
    ::close(writeEnd);
}

void KeyboardPipe::key(std::uint16_t code, std::int32_t value) const {
    const std::uint64_t now = monotonicNanoseconds();
    // The key and its SYN_REPORT go in one small write, which a pipe keeps whole, so no reader
    // finds a key without its report.
    const input_event events[2] = {stampedEvent(now, EV_KEY, code, value), stampedEvent(now, EV_SYN, SYN_REPORT, 0)};
    [[maybe_unused]] const ssize_t written = ::write(writeEnd, events, sizeof events);
}

// Sends the events as they are: the caller sets the timestamps and includes the reports. A burst
// has to fit in the pipe's free room; 1 MiB holds about 43,000 events of 24 bytes.
void KeyboardPipe::keys(const input_event* events, std::size_t count) const {
    [[maybe_unused]] const ssize_t written = ::write(writeEnd, events, count * sizeof(input_event));
}

// The path is ignored. Every device opened reads the same pipe, so two of them would share its
// events out between them.
std::expected<std::unique_ptr<InputDevice>, std::string> PipeKernel::open(const std::string&) {
    return std::make_unique<PipeDevice>(keyboard_);
}

std::expected<std::unique_ptr<VirtualKeyboard>, std::string> PipeKernel::createVirtualKeyboard() {
    return std::make_unique<StampingVirtualKeyboard>(written_);
}

// Runs the work on the input thread, or at once where there is none. The constructor uses `events`
// right after this returns, so the work has to be finished by then.
template <class Work> void PipeMachine::onInput(Work work) {
    if (input)
        input->call(work, Duration::max());
    else
        work();
}

PipeMachine::PipeMachine(Scheduler& mainLoop, LoopThread* inputThread, std::size_t capacity)
    : main(mainLoop), input(inputThread), written(std::make_shared<WrittenKeys>(capacity)) {
    // The emulated tool must be in place before the remapper, which works through `tools`, is
    // asked to install.
    tools->install(std::string(EmulatedHIDUtil::executablePath), std::make_shared<EmulatedHIDUtil>(keyMapping));
    onInput([&] {
        Scheduler& loop = input ? input->loop() : main;
        kernel = std::make_unique<PipeKernel>(keyboard, written);
        events = std::make_unique<EvdevEventSystem>(loop, *kernel, keyboards, keyMapping, log);
        trackpad = std::make_unique<TrackpadContacts>(touchDevices, *events);
    });
    remapper = std::make_unique<CapsLockRemapper>(main, tools, events->hidSystem(), log);
    link = std::make_unique<MonitorLink>(main, input, *events, *trackpad, *remapper, log, Profile::navigationPreset(),
                                         true);
}

PipeMachine::~PipeMachine() {
    // Takes down the users before what they refer to: the link, then the remapper, then the event
    // parts in reverse order, on the thread that made them.
    link.reset();
    remapper.reset();
    onInput([&] {
        trackpad.reset();
        events.reset();
        kernel.reset();
    });
}

void PipeMachine::start(const std::function<void()>& turnMain) {
    if (!link->start()) throw std::runtime_error("The tap could not be created");
    bool installed = false;
    remapper->install([&](bool succeeded) { installed = succeeded; });
    // The installation reports back while the main loop is turned, so the caller supplies the
    // turns. The limit makes a stuck installation an error instead of a hang.
    for (int turn = 0; turn < 100'000 && !installed; ++turn) turnMain();
    if (!installed) throw std::runtime_error("The Caps Lock remap was not installed");
    link->capsLockRemapInstalled();
}

} // namespace lorvo::bench
