// SPDX-License-Identifier: MIT
#pragma once

#include "platform/FrontmostApplicationSource.h"
#include "platform/KeyboardHotplugSource.h"
#include "platform/ObserverList.h"
#include "platform/SystemEventSource.h"

#include <optional>
#include <string>

namespace lorvo {

// A system-event source that tests drive.
class SimSystemEventSource final : public SystemEventSource {
public:
    void start(Handlers handlers) override;

    bool started() const { return started_; }
    // Delivers `event` (nothing before `start`).
    void deliver(SystemEventKind kind, std::string name);
    // Reports a set-up failure.
    void fail(const std::string& reason);
    // Makes `start` report this failure.
    void setFailureOnStart(std::optional<std::string> reason) { failureOnStart_ = std::move(reason); }

private:
    Handlers handlers_;
    bool started_ = false;
    std::optional<std::string> failureOnStart_;
};

// A frontmost application that tests set.
class SimFrontmostApplication final : public FrontmostApplicationSource {
public:
    std::optional<std::string> frontmostApplication() const override { return application_; }
    Subscription observe(std::function<void()> onChange) override { return observers_.add(std::move(onChange)); }

    // Brings `application` to the front; the observers hear of it when it differs.
    void activate(std::optional<std::string> application);
    std::size_t observers() const { return observers_.size(); }

private:
    std::optional<std::string> application_;
    ObserverList<> observers_;
};

// Keyboards plugged in and out by tests.
class SimKeyboardHotplug final : public KeyboardHotplugSource {
public:
    void start(Handlers handlers) override;

    bool started() const { return started_; }
    void attach();
    void remove();
    void setFailureOnStart(std::optional<std::string> reason) { failureOnStart_ = std::move(reason); }

private:
    Handlers handlers_;
    bool started_ = false;
    std::optional<std::string> failureOnStart_;
};

} // namespace lorvo
