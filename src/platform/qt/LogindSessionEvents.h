// SPDX-License-Identifier: MIT
#pragma once

#include "platform/SystemEventSource.h"

#include <memory>
#include <optional>
#include <string>

namespace lorvo {

// Sleep, wake, the session's lock and whether it is active, from the login
// manager (logind) over D-Bus:
//   Manager.PrepareForSleep(true)  → willSleep, PrepareForSleep(false) → didWake;
//   this session's Lock and Unlock → screenIsLocked, screenIsUnlocked;
//   its Active property turning false or true → sessionDidResignActive,
//   sessionDidBecomeActive.
// Each event is named after its D-Bus signal or property ("PrepareForSleep",
// "Lock", "Unlock", "Active"). Nothing blocks: the session is looked up with
// an asynchronous call. A failure is the D-Bus error's message.
class LogindSessionEvents final : public SystemEventSource {
public:
    static constexpr const char* service = "org.freedesktop.login1";

    // On the system bus, or on the bus at `busAddress` (a private bus in tests).
    explicit LogindSessionEvents(std::optional<std::string> busAddress = std::nullopt);
    ~LogindSessionEvents() override;

    void start(Handlers handlers) override;

    class Receiver;

private:
    std::optional<std::string> busAddress_;
    std::unique_ptr<Receiver> receiver_;
};

} // namespace lorvo
