#include "platform/linux/InputThread.h"

#include <atomic>
#include <exception>
#include <pthread.h>
#include <semaphore>
#include <sys/eventfd.h>
#include <system_error>
#include <unistd.h>

namespace lorvo {
namespace {

// An eventfd that the other loop watches. A ring writes only when no earlier
// ring waits to be answered.
class EventFDDoorbell final : public Doorbell {
public:
    EventFDDoorbell(Scheduler& loop, std::function<void()> onRung)
        : fd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)), onRung_(std::move(onRung)) {
        if (fd_ < 0) throw std::system_error(errno, std::generic_category(), "eventfd");
        watch_ = loop.watchReadable(fd_, [this] { answer(); });
    }
    ~EventFDDoorbell() override {
        watch_.cancel();
        ::close(fd_);
    }

    void ring() override {
        if (pending_.exchange(true, std::memory_order_acq_rel)) return;
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(fd_, &one, sizeof one);
    }

private:
    void answer() {
        std::uint64_t count = 0;
        [[maybe_unused]] const ssize_t read = ::read(fd_, &count, sizeof count);
        // Before the answer: whatever rings after this is answered again. The
        // exchange pairs with the ringer's, so what it published is seen.
        pending_.exchange(false, std::memory_order_acq_rel);
        if (onRung_) onRung_();
    }

    int fd_;
    std::function<void()> onRung_;
    std::atomic<bool> pending_{false};
    TimerHandle watch_;
};

} // namespace

InputThread::InputThread()
    : thread_([this] {
          pthread_setname_np(pthread_self(), "lorvo-input");
          loop_.run();
      }) {}

InputThread::~InputThread() {
    call([] {}, Duration::max());
    loop_.stop();
    thread_.join();
}

bool InputThread::call(std::function<void()> work, Duration timeout) {
    if (isCurrent()) {
        work();
        return true;
    }
    struct Reply {
        std::binary_semaphore done{0};
        std::exception_ptr error;
    };
    const auto reply = std::make_shared<Reply>();
    send([reply, work = std::move(work)] {
        try {
            work();
        } catch (...) {
            reply->error = std::current_exception();
        }
        reply->done.release();
    });
    if (timeout == Duration::max()) {
        reply->done.acquire();
    } else if (!reply->done.try_acquire_for(timeout)) {
        return false;
    }
    if (reply->error) std::rethrow_exception(reply->error);
    return true;
}

std::unique_ptr<Doorbell> InputThread::doorbellTo(Scheduler& loop, std::function<void()> onRung) {
    return std::make_unique<EventFDDoorbell>(loop, std::move(onRung));
}

} // namespace lorvo
