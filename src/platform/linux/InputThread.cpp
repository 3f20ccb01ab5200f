// SPDX-License-Identifier: MIT
#include "platform/linux/InputThread.h"

#include "platform/linux/EventFDDoorbell.h"

#include <exception>
#include <pthread.h>
#include <semaphore>

namespace lorvo {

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
