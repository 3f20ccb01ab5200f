/*
 * Turns device notices into handler calls posted on the scheduler. start() keeps the handlers in a
 * shared State and observes the devices; arrivals and removals both pass through deliver, which
 * posts a call unless one of that kind is pending. The closures hold State weakly, so a call still
 * queued when the source is gone does nothing.
 */
#include "platform/linux/KeyboardDevicesHotplugSource.h"

namespace lorvo {

struct KeyboardDevicesHotplugSource::State {
    Handlers handlers;
    bool attachedPending = false;
    bool removedPending = false;
};

KeyboardDevicesHotplugSource::KeyboardDevicesHotplugSource(Scheduler& scheduler,
                                                           std::shared_ptr<KeyboardDevices> devices)
    : scheduler_(scheduler), devices_(std::move(devices)), state_(std::make_shared<State>()) {}

KeyboardDevicesHotplugSource::~KeyboardDevicesHotplugSource() = default;

void KeyboardDevicesHotplugSource::start(Handlers handlers) {
    // While a watch is active, a second start() changes nothing, and its handlers are dropped.
    if (!devices_ || watch_.isActive()) return;
    state_->handlers = std::move(handlers);
    // The first notice of a turn posts the call; the others of that turn join it.
    const auto deliver = [&scheduler = scheduler_, weak = std::weak_ptr<State>(state_)](bool attached) {
        const auto state = weak.lock();
        if (!state) return;
        bool& pending = attached ? state->attachedPending : state->removedPending;
        if (pending) return;
        pending = true;
        // The flag is cleared before the handler runs, so a notice raised inside it posts a new
        // call.
        scheduler.post([weak, attached] {
            const auto alive = weak.lock();
            if (!alive) return;
            (attached ? alive->attachedPending : alive->removedPending) = false;
            const auto& call = attached ? alive->handlers.onAttached : alive->handlers.onRemoved;
            if (call) call();
        });
    };
    watch_ = devices_->observe([deliver](const KeyboardNode&) { deliver(true); },
                               [deliver](const KeyboardNode&) { deliver(false); });
    if (const auto failure = devices_->watchFailure(); failure && state_->handlers.onFailure) {
        state_->handlers.onFailure(*failure);
    }
}

} // namespace lorvo
