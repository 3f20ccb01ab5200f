// SPDX-License-Identifier: MIT
#include "engine/MonitorLink.h"

#include "base/OptionalText.h"
#include "engine/CapsLockRemapper.h"
#include "engine/LayerEngine.h"
#include "engine/TrackpadContacts.h"
#include "platform/SingleProducerQueue.h"

#include <algorithm>
#include <array>
#include <atomic>

namespace lorvo {

// What the monitor reports on the input thread, on its way to the main
// thread: one queue, so that every kind keeps its order among the others.
struct MonitorLink::Notices {
    struct Notice {
        enum class Kind : std::uint8_t {
            idle,
            capsLockReleased,
            stopped,
            keyboardTypeChanged,
            action,
            tapInvalidated,
            activeLayers,
        };
        Kind kind = Kind::idle;
        std::uint32_t keyboardType = 0;
        std::uint8_t layerCount = 0;
        std::array<LayerActivity, LayerEngine::maskedLayerLimit> layers{};
        // Where the action lies in the profile it came from, which it keeps
        // alive: the input thread copies nothing, and a profile swapped out
        // there meanwhile is freed here once its actions have run.
        std::shared_ptr<const MacAction> action;
    };
    // Many seconds of fast typing with the main thread stalled.
    static constexpr std::size_t capacity = 512;

    // Input thread. Each notice is written into its slot where it lies: a
    // key event may publish two or three.
    template <class Fill> void publish(Fill&& fill) {
        // A full queue keeps what it has; the main thread catches up on what is lost.
        if (!queue.produce(fill)) lost.store(true, std::memory_order_release);
        doorbell->ring();
    }
    void publish(Notice::Kind kind) {
        publish([kind](Notice& notice) { notice.kind = kind; });
    }
    void publishLayers(const std::vector<LayerActivity>& layers) {
        publish([&layers](Notice& notice) {
            notice.kind = Notice::Kind::activeLayers;
            notice.layerCount = static_cast<std::uint8_t>(std::min(layers.size(), notice.layers.size()));
            std::copy_n(layers.begin(), notice.layerCount, notice.layers.begin());
        });
    }

    SingleProducerQueue<Notice, capacity> queue;
    std::atomic<bool> lost{false};
    std::unique_ptr<Doorbell> doorbell;
};

MonitorLink::MonitorLink(Scheduler& main, LoopThread* inputThread, EventSystem& events, TrackpadContacts& trackpad,
                         CapsLockRemapper& remapper, std::shared_ptr<Log> log, const Profile& profile, bool isEnabled)
    : main_(main), thread_(inputThread), events_(events), log_(log, std::string(logCategory)), enabledSent_(isEnabled) {
    if (!thread_) {
        monitor_ = std::make_unique<KeyboardMonitor>(events, trackpad, remapper, std::move(log), profile, isEnabled);
        connectDirectly();
        return;
    }
    notices_ = std::make_unique<Notices>();
    notices_->doorbell = thread_->doorbellTo(main_, [this] { takeNotices(); });
    // Made where it lives: it takes an event source of its event system there.
    thread_->call(
        [&] {
            monitor_ =
                std::make_unique<KeyboardMonitor>(events, trackpad, remapper, std::move(log), profile, isEnabled);
            connectThroughNotices();
        },
        Duration::max());
}

MonitorLink::~MonitorLink() {
    if (!thread_) return;
    // After everything sent to it, on its own thread; its destructor stops it
    // at once and reports nothing.
    thread_->call([this] { monitor_.reset(); }, Duration::max());
}

template <class Operation> void MonitorLink::send(Operation operation) {
    if (!thread_) {
        operation(*monitor_);
        return;
    }
    thread_->send([monitor = monitor_.get(), operation = std::move(operation)]() mutable { operation(*monitor); });
}

void MonitorLink::connectDirectly() {
    monitor_->onCapsLockReleased = [this] {
        if (onCapsLockReleased) onCapsLockReleased();
    };
    monitor_->onStopped = [this] {
        if (onStopped) onStopped();
    };
    monitor_->onIdle = [this] {
        if (onIdle) onIdle();
    };
    monitor_->onKeyboardTypeChanged = [this](std::uint32_t type) {
        if (onKeyboardTypeChanged) onKeyboardTypeChanged(type);
    };
    monitor_->onAction = [this](const MacAction& action) {
        if (onAction) onAction(action);
    };
    monitor_->onTapInvalidated = [this] {
        if (onTapInvalidated) onTapInvalidated();
    };
    monitor_->onActiveLayersChanged = [this](const std::vector<LayerActivity>& layers) {
        if (onActiveLayersChanged) onActiveLayersChanged(layers);
    };
}

void MonitorLink::connectThroughNotices() {
    using Kind = Notices::Notice::Kind;
    Notices& notices = *notices_;
    monitor_->onCapsLockReleased = [&notices] { notices.publish(Kind::capsLockReleased); };
    monitor_->onStopped = [&notices] { notices.publish(Kind::stopped); };
    monitor_->onIdle = [&notices] { notices.publish(Kind::idle); };
    monitor_->onTapInvalidated = [&notices] { notices.publish(Kind::tapInvalidated); };
    monitor_->onKeyboardTypeChanged = [&notices](std::uint32_t type) {
        notices.publish([type](Notices::Notice& notice) {
            notice.kind = Kind::keyboardTypeChanged;
            notice.keyboardType = type;
        });
    };
    monitor_->onActionHandle = [&notices](std::shared_ptr<const MacAction> action) {
        notices.publish([&action](Notices::Notice& notice) {
            notice.kind = Kind::action;
            notice.action = std::move(action);
        });
    };
    monitor_->onActiveLayersChanged = [&notices](const std::vector<LayerActivity>& layers) {
        notices.publishLayers(layers);
    };
}

void MonitorLink::takeNotices() {
    using Kind = Notices::Notice::Kind;
    Notices& notices = *notices_;
    // One at a time into a notice of this call's own: a handler may run the
    // main loop again, and this again with it.
    Notices::Notice notice;
    while (notices.queue.pop(notice)) {
        switch (notice.kind) {
        case Kind::idle:
            if (onIdle) onIdle();
            break;
        case Kind::capsLockReleased:
            if (onCapsLockReleased) onCapsLockReleased();
            break;
        case Kind::stopped:
            if (onStopped) onStopped();
            break;
        case Kind::keyboardTypeChanged:
            if (onKeyboardTypeChanged) onKeyboardTypeChanged(notice.keyboardType);
            break;
        case Kind::action:
            if (onAction && notice.action) onAction(*notice.action);
            notice.action.reset();
            break;
        case Kind::tapInvalidated:
            if (onTapInvalidated) onTapInvalidated();
            break;
        case Kind::activeLayers: {
            const std::vector<LayerActivity> layers(notice.layers.begin(), notice.layers.begin() + notice.layerCount);
            if (onActiveLayersChanged) onActiveLayersChanged(layers);
            break;
        }
        }
    }
    if (!notices.lost.exchange(false, std::memory_order_acq_rel)) return;
    // The main thread fell so far behind that notices did not fit. What they
    // would have made the owner look at is looked at once; the layers are
    // asked for anew. Actions among them are lost.
    log_.error("The main thread fell behind the keyboard; what the keyboard reported meanwhile is caught up on");
    if (onIdle) onIdle();
    if (onCapsLockReleased) onCapsLockReleased();
    if (onStopped) onStopped();
    if (onTapInvalidated) onTapInvalidated();
    send([&notices](KeyboardMonitor& monitor) { notices.publishLayers(monitor.engine().activeLayerStates()); });
}

// Operations

bool MonitorLink::start() {
    if (!thread_) return monitor_->start();
    // When the event system can tell from here that a tap cannot be made (no
    // input access), the input thread is not woken for it: the controller
    // retries every second.
    if (!status().isRunning() && !events_.mayCreateTap()) {
        monitor_->startRefused();
        return false;
    }
    const auto started = std::make_shared<bool>(false);
    if (!thread_->call([monitor = monitor_.get(), started] { *started = monitor->start(); }, callTimeout)) {
        log_.error("The input thread did not answer in time; the tap is tried again");
        return false;
    }
    return *started;
}

void MonitorLink::stop(bool waitingForRemapRemoval, bool immediately) {
    if (!thread_) {
        monitor_->stop(waitingForRemapRemoval, immediately);
        return;
    }
    // A stop turns remapping off there, when a tap runs.
    enabledSent_.reset();
    const bool answered = thread_->call([monitor = monitor_.get(), waitingForRemapRemoval,
                                         immediately] { monitor->stop(waitingForRemapRemoval, immediately); },
                                        callTimeout);
    if (!answered) log_.error("The input thread did not answer in time; the tap is stopped once it does");
}

void MonitorLink::setEnabled(bool enabled) {
    // The controller's retry says "on" every second while input access is
    // missing: what the input thread already has does not wake it.
    if (thread_ && enabledSent_ == enabled) return;
    enabledSent_ = enabled;
    send([enabled](KeyboardMonitor& monitor) { monitor.setEnabled(enabled); });
}

void MonitorLink::setProfile(const Profile& profile) {
    if (!thread_) {
        monitor_->setProfile(profile);
        return;
    }
    // Compiled here for the application handed over last: the input thread only swaps it in.
    const auto compiled =
        std::make_shared<LayerEngine::CompiledProfile>(LayerEngine::compile(profile, optionalView(application_)));
    send([compiled](KeyboardMonitor& monitor) { monitor.setProfile(std::move(*compiled)); });
}

void MonitorLink::setApplication(const std::optional<std::string>& bundleID) {
    application_ = bundleID;
    send([bundleID](KeyboardMonitor& monitor) { monitor.setApplication(bundleID); });
}

void MonitorLink::resetGestures() {
    send([](KeyboardMonitor& monitor) { monitor.resetGestures(); });
}

void MonitorLink::handleFocusChange() {
    send([](KeyboardMonitor& monitor) { monitor.handleFocusChange(); });
}

void MonitorLink::resynchronize() {
    send([](KeyboardMonitor& monitor) { monitor.resynchronize(); });
}

void MonitorLink::capsLockRemapInstalled() {
    send([](KeyboardMonitor& monitor) { monitor.capsLockRemapInstalled(); });
}

void MonitorLink::capsLockRemapRemoved() {
    send([](KeyboardMonitor& monitor) { monitor.capsLockRemapRemoved(); });
}

bool MonitorLink::isIdle() const { return status().isIdle(events_.systemUptime()); }

} // namespace lorvo
