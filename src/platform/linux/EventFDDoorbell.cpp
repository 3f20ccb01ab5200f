// SPDX-License-Identifier: MIT
#include "platform/linux/EventFDDoorbell.h"

#include <cerrno>
#include <cstdint>
#include <sys/eventfd.h>
#include <system_error>
#include <unistd.h>

namespace lorvo {

EventFDDoorbell::EventFDDoorbell(Scheduler& loop, std::function<void()> onRung)
    : fd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)), onRung_(std::move(onRung)) {
    if (fd_ < 0) throw std::system_error(errno, std::generic_category(), "eventfd");
    watch_ = loop.watchReadable(fd_, [this] { answer(); });
}

EventFDDoorbell::~EventFDDoorbell() {
    watch_.cancel();
    ::close(fd_);
}

void EventFDDoorbell::ring() {
    if (pending_.exchange(true, std::memory_order_acq_rel)) return;
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(fd_, &one, sizeof one);
}

void EventFDDoorbell::answer() {
    std::uint64_t count = 0;
    [[maybe_unused]] const ssize_t read = ::read(fd_, &count, sizeof count);
    // Before the answer: whatever rings after this is answered again. The
    // exchange pairs with the ringer's, so that what it published is seen.
    pending_.exchange(false, std::memory_order_acq_rel);
    if (onRung_) onRung_();
}

} // namespace lorvo
