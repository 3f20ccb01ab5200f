// SPDX-License-Identifier: MIT
#include "platform/linux/KeyboardDevices.h"

namespace lorvo {

TimerHandle KeyboardObservers::add(KeyboardDevices::Notice attached, KeyboardDevices::Notice removed) {
    auto state = std::make_shared<TimerHandle::State>();
    observers_.push_back({state, std::make_shared<KeyboardDevices::Notice>(std::move(attached)),
                          std::make_shared<KeyboardDevices::Notice>(std::move(removed))});
    return TimerHandle(state);
}

template <class Member> void KeyboardObservers::notify(Member member, const KeyboardNode& node) {
    std::erase_if(observers_, [](const Observer& o) { return o.state->cancelled; });
    // A copy: an observer may start or stop watching while it is told.
    const auto observers = observers_;
    for (const Observer& observer : observers) {
        const auto& notice = observer.*member;
        if (!observer.state->cancelled && *notice) (*notice)(node);
    }
}

void KeyboardObservers::attached(const KeyboardNode& node) { notify(&Observer::attached, node); }
void KeyboardObservers::removed(const KeyboardNode& node) { notify(&Observer::removed, node); }

} // namespace lorvo
