// SPDX-License-Identifier: MIT
#pragma once

#include "engine/KeyEvent.h"
#include "model/EventFlags.h"

#include <cstdint>
#include <variant>

namespace lorvo {

// The layer engine's answer for the incoming event.
class KeyEventDisposition {
public:
    enum class Case : std::uint8_t { rewrite, replace, pass, drop, toggleNativeCapsLock };

    struct Rewrite {
        std::uint16_t keyCode = 0;
        EventFlags flags;
        friend bool operator==(const Rewrite&, const Rewrite&) = default;
    };
    struct Replace {
        KeyEventKind kind = KeyEventKind::keyDown; // keyDown or keyUp
        std::uint16_t keyCode = 0;
        EventFlags flags;
        friend bool operator==(const Replace&, const Replace&) = default;
    };

    // Let the event through with this key code and these flags.
    static constexpr KeyEventDisposition rewrite(std::uint16_t keyCode, EventFlags flags) {
        return KeyEventDisposition(Rewrite{keyCode, flags});
    }
    // Swallow the event and post a key event of this kind, code and flags instead.
    static constexpr KeyEventDisposition replace(KeyEventKind kind, std::uint16_t keyCode, EventFlags flags) {
        return KeyEventDisposition(Replace{kind, keyCode, flags});
    }
    // Let the event through unchanged.
    static constexpr KeyEventDisposition pass() { return KeyEventDisposition(Pass{}); }
    // Swallow the event.
    static constexpr KeyEventDisposition drop() { return KeyEventDisposition(Drop{}); }
    // Swallow the event and invert the system's Caps Lock lock state.
    static constexpr KeyEventDisposition toggleNativeCapsLock() { return KeyEventDisposition(ToggleNativeCapsLock{}); }

    constexpr Case kind() const { return static_cast<Case>(value_.index()); }
    constexpr const Rewrite* asRewrite() const { return std::get_if<Rewrite>(&value_); }
    constexpr const Replace* asReplace() const { return std::get_if<Replace>(&value_); }

    friend constexpr bool operator==(const KeyEventDisposition&, const KeyEventDisposition&) = default;

private:
    struct Pass {
        friend constexpr bool operator==(Pass, Pass) = default;
    };
    struct Drop {
        friend constexpr bool operator==(Drop, Drop) = default;
    };
    struct ToggleNativeCapsLock {
        friend constexpr bool operator==(ToggleNativeCapsLock, ToggleNativeCapsLock) = default;
    };
    using Value = std::variant<Rewrite, Replace, Pass, Drop, ToggleNativeCapsLock>;

    constexpr explicit KeyEventDisposition(Value value) : value_(value) {}

    Value value_;
};

} // namespace lorvo
