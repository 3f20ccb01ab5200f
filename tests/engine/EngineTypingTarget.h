// SPDX-License-Identifier: MIT
#pragma once

#include "TypingSession.h"

#include "engine/LayerEngine.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lorvo::testing {

// The layer engine alone, with the test in the roles around it: a keyboard
// whose events carry the flags the window server would set, the owner that
// resets, reloads and switches the engine as the keyboard monitor does, and an
// application that receives what the engine lets through and what it emits.
class EngineTypingTarget final : public TypingTarget {
public:
    void load(const Profile& profile) override;
    void press(std::uint16_t physicalCode) override;
    void release(std::uint16_t physicalCode) override;
    void repeat(std::uint16_t physicalCode) override;
    void wait(std::uint64_t nanoseconds) override { now_ += nanoseconds; }
    void setApplication(const std::optional<std::string>& bundleIdentifier) override;
    void setEnabled(bool enabled) override;
    void focusChange() override;
    void reset() override { releaseAll(); }
    void swipe(std::string_view direction) override;

    std::vector<std::uint16_t> keysDownAtApplication() override;
    std::optional<std::string> stillActive() override;
    std::optional<std::string> brokenRule() override;

    const LayerEngine& engine() const { return engine_; }

private:
    struct HeldKey {
        std::uint16_t physicalCode = 0;
        std::uint16_t deliveredCode = 0; // Caps Lock arrives as F18 while the remap is installed
    };

    EventFlags physicalFlags() const;
    void handle(KeyEventKind kind, std::uint16_t code, bool isAutorepeat = false);
    void postEmitted();
    void deliver(KeyEventKind kind, std::uint16_t code, EventFlags flags);
    void releaseAll();

    LayerEngine engine_;
    std::vector<HeldKey> held_;
    bool capsLockOn_ = false;
    bool remapInstalled_ = false;
    std::uint64_t now_ = 1'000'000'000;
    std::vector<SyntheticKey> emitted_;
    std::array<bool, 128> applicationDown_{};
    std::optional<std::string> broken_;
};

} // namespace lorvo::testing
