// SPDX-License-Identifier: MIT
#pragma once

#include "MonitorHarness.h"
#include "TypingSession.h"

namespace lorvo::testing {

// The keyboard monitor on the simulated machine, driven as the application
// controller drives it: physical keys pass the HID key mapping and the window
// server's taps, the Caps Lock remap is installed and reverted through the
// emulated tool as the loaded profile needs, swipes come from the trackpad,
// and the window server's log of delivered events is the application.
class MonitorTypingTarget final : public TypingTarget {
public:
    void load(const Profile& profile) override;
    void press(std::uint16_t physicalCode) override;
    void release(std::uint16_t physicalCode) override;
    void repeat(std::uint16_t physicalCode) override;
    void wait(std::uint64_t nanoseconds) override;
    void setApplication(const std::optional<std::string>& bundleIdentifier) override;
    void setEnabled(bool enabled) override;
    void focusChange() override;
    void reset() override;
    void swipe(std::string_view direction) override;

    std::vector<std::uint16_t> keysDownAtApplication() override;
    // Also every error the road logged since the last round.
    std::optional<std::string> stillActive() override;
    std::optional<std::string> brokenRule() override;

private:
    // Installs or reverts the remap as the profile needs; a revert waits
    // while Caps Lock (as F18) is held, and is tried again after later steps.
    void settleRemap();

    MonitorHarness machine_;
    bool remapWanted_ = false;
    std::size_t checkedLogEntries_ = 0;
};

} // namespace lorvo::testing
