// SPDX-License-Identifier: MIT
#include "platform/qt/QtScheduler.h"

#include "platform/linux/ThreadSerialQueue.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <mutex>
#include <stdexcept>

namespace lorvo {
namespace {

// Runs a scheduler on the Qt event loop. One TaskReceiver, made in the constructor, gets posted
// tasks as events and is the parent of the timers and notifiers, so deleting it ends them all. A
// timer or notifier reaches its handle's state through a weak pointer and the state points back
// through a QPointer, so either side can go first. Posting takes the mutex in Core; the scheduling
// calls read the receiver without it and belong on the receiver's thread.
const QEvent::Type taskEventType = static_cast<QEvent::Type>(QEvent::registerEventType());

class TaskEvent final : public QEvent {
public:
    explicit TaskEvent(std::function<void()> posted) : QEvent(taskEventType), task(std::move(posted)) {}
    std::function<void()> task;
};

// Runs the posted tasks on the thread it lives on, and parents the timers and notifiers.
class TaskReceiver final : public QObject {
public:
    bool event(QEvent* event) override {
        // Other events, such as deferred deletion, still need QObject's own handling.
        if (event->type() != taskEventType) return QObject::event(event);
        auto& task = static_cast<TaskEvent*>(event)->task;
        if (task) task();
        return true;
    }
};

// A handle's state that stops its Qt object as soon as the last handle lets go.
struct QtHandleState final : TimerHandle::State {
    // Becomes null when Qt deletes the object, as after a single shot has fired, so a handle kept
    // longer finds nothing to stop.
    QPointer<QObject> object;
    ~QtHandleState() {
        if (!object) return;
        // Deletion waits for the event loop, so the timer is stopped here to keep it from firing
        // in between.
        if (auto* timer = qobject_cast<QTimer*>(object.data())) timer->stop();
        if (auto* notifier = qobject_cast<QSocketNotifier*>(object.data())) notifier->setEnabled(false);
        // Later: the object may be the one whose signal is running now.
        object->deleteLater();
    }
};

std::chrono::milliseconds qtInterval(Duration duration) {
    // Rounds up, so a positive interval of 0.4 ms becomes 1 ms and not 0, which would fire on
    // every pass of the loop. A negative delay becomes 0, and the cap is the largest interval an
    // int can hold.
    const auto milliseconds = std::chrono::ceil<std::chrono::milliseconds>(std::max(duration, Duration::zero()));
    return std::min(milliseconds, std::chrono::milliseconds(INT_MAX));
}

} // namespace

struct QtScheduler::Core {
    std::mutex mutex;
    TaskReceiver* receiver = nullptr;

    void post(std::function<void()> task) {
        // The lock covers both the check and the post, so the destructor cannot delete the
        // receiver between them. Once the receiver is gone, the task is dropped.
        std::lock_guard lock(mutex);
        if (receiver) QCoreApplication::postEvent(receiver, new TaskEvent(std::move(task)));
    }
};

QtScheduler::QtScheduler() : core_(std::make_shared<Core>()) { core_->receiver = new TaskReceiver(); }

QtScheduler::~QtScheduler() {
    stopBackgroundPosts();
    TaskReceiver* receiver = nullptr;
    {
        std::lock_guard lock(core_->mutex);
        // The pointer is taken under the lock but deleted outside it: destroying a waiting task
        // may run destructors that post again, and this mutex cannot be locked twice by one
        // thread.
        receiver = std::exchange(core_->receiver, nullptr);
    }
    // Its timers and notifiers go with it, and the tasks still posted to it.
    delete receiver;
}

MonotonicTime QtScheduler::now() const {
    return std::chrono::duration_cast<MonotonicTime>(std::chrono::steady_clock::now().time_since_epoch());
}

Date QtScheduler::wallNow() const { return Date::fromSystemClock(std::chrono::system_clock::now()); }

TimerHandle QtScheduler::schedule(Duration delay, std::function<void()> action) {
    auto state = std::make_shared<QtHandleState>();
    auto* timer = new QTimer(core_->receiver);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, timer,
                     [timer, weak = std::weak_ptr<QtHandleState>(state), action = std::move(action)] {
                         timer->deleteLater();
                         // A strong pointer in the lambda would keep the state alive after the
                         // last handle went, and the timer would never be stopped. Locking it here
                         // keeps the state until the action returns, even if the action drops its
                         // own handle.
                         if (const auto alive = weak.lock(); alive && !alive->cancelled) action();
                     });
    state->object = timer;
    timer->start(qtInterval(delay));
    return TimerHandle(state);
}

TimerHandle QtScheduler::scheduleRepeating(Duration interval, std::function<void()> action) {
    if (interval <= Duration::zero()) throw std::invalid_argument("A repeating timer needs a positive interval.");
    auto state = std::make_shared<QtHandleState>();
    auto* timer = new QTimer(core_->receiver);
    QObject::connect(timer, &QTimer::timeout, timer,
                     [weak = std::weak_ptr<QtHandleState>(state), action = std::move(action)] {
                         if (const auto alive = weak.lock(); alive && !alive->cancelled) action();
                     });
    state->object = timer;
    timer->start(qtInterval(interval));
    return TimerHandle(state);
}

void QtScheduler::post(std::function<void()> task) { core_->post(std::move(task)); }

// The label is not used; each call makes a separate queue.
std::shared_ptr<SerialQueue> QtScheduler::makeSerialQueue(const std::string&) {
    return std::make_shared<ThreadSerialQueue>();
}

TimerHandle QtScheduler::watchReadable(int fd, std::function<void()> onReadable) {
    auto state = std::make_shared<QtHandleState>();
    // The notifier is enabled from the start and signals again while unread data remains, so
    // onReadable has to read it.
    auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, core_->receiver);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier,
                     [weak = std::weak_ptr<QtHandleState>(state), onReadable = std::move(onReadable)] {
                         if (const auto alive = weak.lock(); alive && !alive->cancelled) onReadable();
                     });
    state->object = notifier;
    return TimerHandle(state);
}

} // namespace lorvo
