// SPDX-License-Identifier: MIT
// The key path as the input thread runs it, for an instruction count under
// callgrind: a pipe keyboard's events read on a turn of the input loop (the
// epoll loop, its wake included), through the evdev layer, the keyboard
// monitor and the Navigation preset, to the write to the virtual keyboard,
// with the monitor's notices going to the main thread as they do in the
// application. The cycle is the engine benchmark's navigation cycle: Caps
// Lock down, h, j, Caps Lock up, a (eight key events).
//
//   valgrind --tool=callgrind --separate-threads=no
//       --toggle-collect='lorvo::EpollLoop::turn(*'
//       build/release/bench/lorvo_key_path_instruction_count [events per read] [cycles]
//
// Only what runs inside a turn of the input loop is counted (the main loop
// that takes the notices is another kind of loop); divide the total by the
// number of events the program prints. With 1 event per read every event has
// a turn of its own; with 100 a turn reads 100.
#include "PipeKernel.h"

#include "platform/linux/EpollLoop.h"
#include "platform/linux/EventFDDoorbell.h"

#include <cstdio>
#include <cstdlib>
#include <poll.h>
#include <stdexcept>
#include <vector>

namespace {

using namespace lorvo;
using namespace lorvo::bench;
using namespace std::chrono_literals;

// The main thread's loop here: posts and descriptor watches, turned with poll(2).
class PollLoop final : public Scheduler {
public:
    MonotonicTime now() const override { return MonotonicTime(monotonicNanoseconds()); }
    Date wallNow() const override { return Date::fromSystemClock(std::chrono::system_clock::now()); }
    TimerHandle schedule(Duration, std::function<void()> action) override {
        posted_.push_back(std::move(action));
        return {};
    }
    TimerHandle scheduleRepeating(Duration, std::function<void()>) override { return {}; }
    void post(std::function<void()> task) override { posted_.push_back(std::move(task)); }
    std::shared_ptr<SerialQueue> makeSerialQueue(const std::string&) override;
    TimerHandle watchReadable(int fd, std::function<void()> onReadable) override {
        auto state = std::make_shared<TimerHandle::State>();
        watches_.push_back({fd, state, std::move(onReadable)});
        return TimerHandle(state);
    }
    // Runs what was posted and what is readable now.
    void turn() {
        while (!posted_.empty()) {
            auto task = std::move(posted_.front());
            posted_.erase(posted_.begin());
            task();
        }
        for (auto& watch : watches_) {
            if (watch.state->cancelled) continue;
            pollfd descriptor{watch.fd, POLLIN, 0};
            if (::poll(&descriptor, 1, 0) > 0) watch.onReadable();
        }
    }

private:
    struct Watch {
        int fd;
        std::shared_ptr<TimerHandle::State> state;
        std::function<void()> onReadable;
    };
    std::vector<std::function<void()>> posted_;
    std::vector<Watch> watches_;
};

// Work queued runs at once: the remapper's installs, here, need no thread.
class InlineQueue final : public SerialQueue {
public:
    void async(std::function<void()> work) override { work(); }
    void sync(std::function<void()> work) override { work(); }
};

std::shared_ptr<SerialQueue> PollLoop::makeSerialQueue(const std::string&) { return std::make_shared<InlineQueue>(); }

// The input loop on this very thread: the monitor's link goes through it as
// it goes through the input thread, and the program turns it itself.
class InputLoopHere final : public LoopThread {
public:
    Scheduler& loop() override { return loop_; }
    void send(std::function<void()> work) override { loop_.post(std::move(work)); }
    bool call(std::function<void()> work, Duration) override {
        work();
        return true;
    }
    std::unique_ptr<Doorbell> doorbellTo(Scheduler& loop, std::function<void()> onRung) override {
        return std::make_unique<EventFDDoorbell>(loop, std::move(onRung));
    }
    EpollLoop& epoll() { return loop_; }

private:
    EpollLoop loop_;
};

} // namespace

int main(int argc, char** argv) {
    const std::size_t perRead = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 1;
    const std::size_t cycles = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 2'500;
    if (perRead == 0 || cycles == 0) return 2;

    PollLoop main;
    InputLoopHere input;
    PipeMachine machine(main, &input, 16);
    machine.written->stamp = false;
    machine.start([&] {
        main.turn();
        input.epoll().turn(0ms);
    });

    // The cycle as the kernel reports it: the scan code, the key, a report.
    static constexpr struct {
        std::uint16_t code;
        std::int32_t value;
    } cycle[] = {{KEY_CAPSLOCK, 1}, {KEY_H, 1},        {KEY_H, 0}, {KEY_J, 1},
                 {KEY_J, 0},        {KEY_CAPSLOCK, 0}, {KEY_A, 1}, {KEY_A, 0}};
    std::vector<input_event> stream;
    for (std::size_t i = 0; i < cycles; ++i) {
        for (const auto& key : cycle) {
            stream.push_back(stampedEvent(monotonicNanoseconds(), EV_MSC, MSC_SCAN, 0x70000 + key.code));
            stream.push_back(stampedEvent(monotonicNanoseconds(), EV_KEY, key.code, key.value));
            stream.push_back(stampedEvent(monotonicNanoseconds(), EV_SYN, SYN_REPORT, 0));
        }
    }
    const std::size_t events = cycles * std::size(cycle);
    // Every turn counts, the first ones' growing buffers too: over thousands
    // of cycles that is noise.
    for (std::size_t at = 0; at < events; at += perRead) {
        const std::size_t count = std::min(perRead, events - at);
        machine.keyboard->keys(stream.data() + at * 3, count * 3);
        input.epoll().turn(0ms);
        main.turn();
    }
    const std::size_t written = machine.written->count.load();
    std::printf("events %zu per read %zu key writes %zu write calls %zu\n", events, perRead, written,
                machine.written->writeCalls);
    // h, j and a: a press and a release each, every cycle.
    return written == cycles * 6 ? 0 : 1;
}
