// SPDX-License-Identifier: MIT
#include "platform/sim/SimSystemEvents.h"

namespace lorvo {

// Stores the handlers passed to `start` and calls them when a test delivers an event, a failure or
// a keyboard change. Handlers left empty are skipped. The frontmost application instead keeps a
// list of observers and notifies them on a change.
void SimSystemEventSource::start(Handlers handlers) {
    handlers_ = std::move(handlers);
    started_ = true;
    // Comes after the handlers are stored, because `fail` reports through them.
    if (failureOnStart_) fail(*failureOnStart_);
}

void SimSystemEventSource::deliver(SystemEventKind kind, std::string name) {
    if (started_ && handlers_.onEvent) handlers_.onEvent(SystemEvent{kind, std::move(name)});
}

void SimSystemEventSource::fail(const std::string& reason) {
    if (handlers_.onFailure) handlers_.onFailure(reason);
}

void SimFrontmostApplication::activate(std::optional<std::string> application) {
    if (application == application_) return;
    // Set before notifying, so an observer that asks for the frontmost application gets the new
    // one.
    application_ = std::move(application);
    observers_.notify();
}

void SimKeyboardHotplug::start(Handlers handlers) {
    handlers_ = std::move(handlers);
    started_ = true;
    if (failureOnStart_ && handlers_.onFailure) handlers_.onFailure(*failureOnStart_);
}

void SimKeyboardHotplug::attach() {
    // While a start failure is set, plugging in stays silent.
    if (started_ && !failureOnStart_ && handlers_.onAttached) handlers_.onAttached();
}

void SimKeyboardHotplug::remove() {
    if (started_ && !failureOnStart_ && handlers_.onRemoved) handlers_.onRemoved();
}

} // namespace lorvo
