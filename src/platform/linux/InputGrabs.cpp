// SPDX-License-Identifier: MIT
#include "platform/linux/InputGrabs.h"

#include "platform/linux/FatalSignalRelease.h"

#include <linux/input.h>

#include <algorithm>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace lorvo {

InputGrabs::InputGrabs() : arrivals_(epoll_create1(EPOLL_CLOEXEC)) {}

InputGrabs::~InputGrabs() {
    std::lock_guard lock(mutex_);
    for (const int fd : grabbed_) FatalSignalRelease::remove(fd);
    if (virtualKeyboard_ >= 0) FatalSignalRelease::remove(virtualKeyboard_);
    if (arrivals_ >= 0) ::close(arrivals_);
}

void InputGrabs::grabbed(int fd) {
    std::lock_guard lock(mutex_);
    if (std::find(grabbed_.begin(), grabbed_.end(), fd) != grabbed_.end()) return;
    grabbed_.push_back(fd);
    FatalSignalRelease::add(fd);
    epoll_event event{};
    event.events = EPOLLIN | EPOLLET;
    event.data.fd = fd;
    epoll_ctl(arrivals_, EPOLL_CTL_ADD, fd, &event);
}

void InputGrabs::ungrabbed(int fd) {
    std::lock_guard lock(mutex_);
    const auto found = std::find(grabbed_.begin(), grabbed_.end(), fd);
    if (found == grabbed_.end()) return;
    grabbed_.erase(found);
    FatalSignalRelease::remove(fd);
    epoll_ctl(arrivals_, EPOLL_CTL_DEL, fd, nullptr);
}

bool InputGrabs::takeArrivals() {
    epoll_event events[16];
    bool any = false;
    while (epoll_wait(arrivals_, events, 16, 0) > 0) any = true;
    return any;
}

void InputGrabs::setVirtualKeyboard(int fd) {
    std::lock_guard lock(mutex_);
    if (virtualKeyboard_ >= 0) FatalSignalRelease::remove(virtualKeyboard_);
    virtualKeyboard_ = fd;
    if (fd >= 0) FatalSignalRelease::add(fd);
    for (auto& word : down_) word.store(0, std::memory_order_relaxed);
}

void InputGrabs::keyChanged(std::uint16_t code, bool down) {
    if (code >= KEY_CNT) return;
    const std::uint64_t bit = std::uint64_t{1} << (code % 64);
    auto& word = down_[code / 64];
    if (down)
        word.fetch_or(bit, std::memory_order_relaxed);
    else
        word.fetch_and(~bit, std::memory_order_relaxed);
}

std::size_t InputGrabs::grabCount() const {
    std::lock_guard lock(mutex_);
    return grabbed_.size();
}

bool InputGrabs::hasWaitingInput() const {
    std::lock_guard lock(mutex_);
    std::array<pollfd, 64> fds{};
    std::size_t count = 0;
    for (const int fd : grabbed_) {
        if (count == fds.size()) break;
        fds[count++] = pollfd{fd, POLLIN, 0};
    }
    if (count == 0) return false;
    return poll(fds.data(), count, 0) > 0;
}

void InputGrabs::releaseEverything() {
    std::lock_guard lock(mutex_);
    for (const int fd : grabbed_) {
        ioctl(fd, EVIOCGRAB, 0);
        FatalSignalRelease::remove(fd);
        epoll_ctl(arrivals_, EPOLL_CTL_DEL, fd, nullptr);
    }
    grabbed_.clear();
    if (virtualKeyboard_ >= 0) {
        std::array<input_event, std::size_t{2} * KEY_CNT> releases{};
        std::size_t count = 0;
        for (std::size_t w = 0; w < wordCount; ++w) {
            std::uint64_t bits = down_[w].exchange(0, std::memory_order_relaxed);
            for (; bits != 0; bits &= bits - 1) {
                const auto code = static_cast<std::uint16_t>(w * 64 + static_cast<std::size_t>(__builtin_ctzll(bits)));
                releases[count].type = EV_KEY;
                releases[count].code = code;
                releases[count++].value = 0;
                releases[count].type = EV_SYN;
                releases[count++].code = SYN_REPORT;
            }
        }
        if (count > 0) {
            [[maybe_unused]] const ssize_t written =
                write(virtualKeyboard_, releases.data(), count * sizeof(input_event));
        }
    }
    released_ = true;
}

} // namespace lorvo
