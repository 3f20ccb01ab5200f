// SPDX-License-Identifier: MIT
#pragma once

#include "platform/KeyboardLayouts.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace lorvo {

// A keyboard layout given as a table, for tests, preview mode and the probe.
// It types the same on every keyboard type and remembers the type it was last
// asked for.
class SimKeyboardLayout final : public KeyboardLayout {
public:
    // The plain, Shift and Command texts of one key; none where it types nothing.
    struct KeyTexts {
        std::optional<std::string> plain;
        std::optional<std::string> shift;
        std::optional<std::string> command;
    };

    SimKeyboardLayout() = default;
    // The US layout: the letters, digits and punctuation keys as a US keyboard
    // types them (Command as the plain key); the ISO and JIS keys type nothing.
    static std::shared_ptr<SimKeyboardLayout> us();

    std::optional<std::string> translate(std::uint16_t keyCode, KeyTranslationState state,
                                         std::uint32_t keyboardType) const override;

    // Replaces what the key with this code types.
    void setKey(std::uint16_t keyCode, KeyTexts texts) { keys_[keyCode] = std::move(texts); }

    std::optional<std::uint32_t> lastKeyboardType() const { return lastKeyboardType_; }
    int translations() const { return translations_; }

private:
    std::map<std::uint16_t, KeyTexts> keys_;
    mutable std::optional<std::uint32_t> lastKeyboardType_;
    mutable int translations_ = 0;
};

// Keyboard layouts that tests set: the current layout (the US layout at
// first), the last-used keyboard type (40 at first) and changes of the layout.
class SimKeyboardLayouts final : public KeyboardLayouts {
public:
    SimKeyboardLayouts() : layout_(SimKeyboardLayout::us()) {}

    std::shared_ptr<const KeyboardLayout> currentLayout() override { return layout_; }
    std::uint32_t currentKeyboardType() const override { return keyboardType_; }
    PhysicalKeyboardLayout physicalLayout(std::uint32_t keyboardType) const override {
        return standardPhysicalLayout(keyboardType);
    }

    // Makes `layout` current (null: no input source) without telling anyone.
    void setLayout(std::shared_ptr<const KeyboardLayout> layout) { layout_ = std::move(layout); }
    void setKeyboardType(std::uint32_t type) { keyboardType_ = type; }
    // Makes `layout` current and reports the change, as the host does when the user switches layouts.
    void switchLayout(std::shared_ptr<const KeyboardLayout> layout) {
        layout_ = std::move(layout);
        if (onLayoutChanged) onLayoutChanged();
    }

private:
    std::shared_ptr<const KeyboardLayout> layout_;
    std::uint32_t keyboardType_ = ansiKeyboardType;
};

} // namespace lorvo
