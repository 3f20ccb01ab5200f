// SPDX-License-Identifier: MIT
#include "platform/linux/FatalSignalRelease.h"

#include <linux/input.h>

#include <array>
#include <atomic>
#include <csignal>
#include <mutex>
#include <sys/ioctl.h>
#include <unistd.h>

namespace lorvo::FatalSignalRelease {
namespace {

// A slot holds a descriptor plus one; 0 is empty. Lock-free atomics, so the
// handlers may read them.
std::array<std::atomic<int>, capacity> slots{};
static_assert(std::atomic<int>::is_always_lock_free);

constexpr int crashSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP, SIGSYS};
constexpr int terminatingSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};

std::array<struct sigaction, NSIG> previous{};
std::once_flag installed;
std::atomic<bool> isInstalledFlag{false};

void handle(int signal) {
    releaseAll();
    // Whoever handled the signal before (the default action, a sanitizer) has it now.
    sigaction(signal, &previous[static_cast<std::size_t>(signal)], nullptr);
    raise(signal);
}

void installFor(int signal, bool onlyOverDefault) {
    struct sigaction current {};
    if (sigaction(signal, nullptr, &current) != 0) return;
    const bool ignored = !(current.sa_flags & SA_SIGINFO) && current.sa_handler == SIG_IGN;
    const bool isDefault = !(current.sa_flags & SA_SIGINFO) && current.sa_handler == SIG_DFL;
    if (ignored || (onlyOverDefault && !isDefault)) return;
    previous[static_cast<std::size_t>(signal)] = current;
    struct sigaction ours {};
    ours.sa_handler = &handle;
    sigemptyset(&ours.sa_mask);
    ours.sa_flags = SA_RESTART;
    sigaction(signal, &ours, nullptr);
}

} // namespace

void install() {
    std::call_once(installed, [] {
        for (const int signal : crashSignals) installFor(signal, false);
        for (const int signal : terminatingSignals) installFor(signal, true);
        isInstalledFlag = true;
    });
}

bool isInstalled() { return isInstalledFlag; }

bool add(int fd) noexcept {
    if (fd < 0) return false;
    for (auto& slot : slots) {
        int empty = 0;
        if (slot.compare_exchange_strong(empty, fd + 1)) return true;
    }
    return false;
}

void remove(int fd) noexcept {
    for (auto& slot : slots) {
        int expected = fd + 1;
        if (slot.compare_exchange_strong(expected, 0)) return;
    }
}

std::size_t count() noexcept {
    std::size_t n = 0;
    for (const auto& slot : slots)
        if (slot.load() != 0) ++n;
    return n;
}

void releaseAll() noexcept {
    for (auto& slot : slots) {
        const int stored = slot.exchange(0);
        if (stored == 0) continue;
        // Refused harmlessly by descriptors that are not input devices.
        ioctl(stored - 1, EVIOCGRAB, 0);
        close(stored - 1);
    }
}

} // namespace lorvo::FatalSignalRelease
