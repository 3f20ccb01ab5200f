// SPDX-License-Identifier: MIT
#include "platform/linux/UdevKeyboardHotplugSource.h"

#include <utility>

namespace lorvo {

// Merges notices about single keyboard devices into one removed and one attached call. Each notice
// reaches `changed`, which sets a pending flag and posts `deliver` to the scheduler unless one is
// already waiting. `deliver` then takes both flags and calls the handlers.
UdevKeyboardHotplugSource::UdevKeyboardHotplugSource(Scheduler& scheduler, KeyboardDevices& keyboards)
    : scheduler_(scheduler), keyboards_(keyboards) {}

UdevKeyboardHotplugSource::~UdevKeyboardHotplugSource() {
    observation_.cancel();
    self_.end();
}

void UdevKeyboardHotplugSource::start(Handlers handlers) {
    // Later calls change nothing: the first handlers stay, even when watching failed.
    if (started_) return;
    started_ = true;
    handlers_ = std::move(handlers);
    if (const auto failure = keyboards_.watchFailure()) {
        if (handlers_.onFailure) handlers_.onFailure(*failure);
        return;
    }
    // The keyboards attached now are taken as they are: only what comes later is told.
    observation_ = keyboards_.observe(
        self_.guard([](UdevKeyboardHotplugSource& self, const KeyboardNode&) { self.changed(true); }),
        self_.guard([](UdevKeyboardHotplugSource& self, const KeyboardNode&) { self.changed(false); }));
}

void UdevKeyboardHotplugSource::changed(bool attached) {
    (attached ? attachedPending_ : removedPending_) = true;
    // Three devices added before the delivery runs set the same flag three times and lead to a
    // single onAttached.
    if (deliveryPosted_) return;
    deliveryPosted_ = true;
    scheduler_.post(self_.guard([](UdevKeyboardHotplugSource& self) { self.deliver(); }));
}

void UdevKeyboardHotplugSource::deliver() {
    // This and both pending flags are reset before the handlers run, so that a change noted during
    // a handler posts a new delivery instead of being lost.
    deliveryPosted_ = false;
    const bool attached = std::exchange(attachedPending_, false);
    const bool removed = std::exchange(removedPending_, false);
    // Removals first: a keyboard unplugged and plugged back in ends attached.
    if (removed && handlers_.onRemoved) handlers_.onRemoved();
    if (attached && handlers_.onAttached) handlers_.onAttached();
}

} // namespace lorvo
