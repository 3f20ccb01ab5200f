/*
 * Keeps one optional value in memory and tells observers when activate changes it. The value is
 * stored before the notice goes out, so an observer that asks for it in its callback gets the new
 * one.
 */
#pragma once

#include "platform/FrontmostApplicationSource.h"
#include "platform/ObserverList.h"

#include <optional>
#include <string>

namespace lorvo {

// A frontmost application that its owner sets; observers hear of each change.
class FixedFrontmostApplication final : public FrontmostApplicationSource {
public:
    std::optional<std::string> frontmostApplication() const override { return application_; }
    Subscription observe(std::function<void()> onChange) override { return observers_.add(std::move(onChange)); }

    void activate(std::optional<std::string> application) {
        // Setting an equal value, or none over none, notifies nobody.
        if (application == application_) return;
        application_ = std::move(application);
        observers_.notify();
    }

private:
    std::optional<std::string> application_;
    ObserverList<> observers_;
};

} // namespace lorvo
