// SPDX-License-Identifier: MIT
#pragma once

#include "model/TriggerKey.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lorvo {

class KeyboardPresentation;

// The trigger key's pop-up menu: Caps Lock and Fn, the right-side and the
// left-side modifiers, then the current catalogue key (when the trigger is
// one) and "Other key…", which opens a key chooser instead of choosing.
class TriggerKeyFieldState {
public:
    static constexpr std::string_view otherKeyTitle = "Other key\u2026";
    static constexpr std::string_view rightSideHeader = "Right side";
    static constexpr std::string_view leftSideHeader = "Left side";

    // A menu entry's tag: a trigger key, or "Other key…" (no key).
    struct Choice {
        std::optional<TriggerKey> key;

        static Choice use(TriggerKey key) { return {std::move(key)}; }
        static Choice other() { return {}; }
        bool isOther() const { return !key.has_value(); }
        friend bool operator==(const Choice&, const Choice&) = default;
    };
    struct Entry {
        std::string title;
        Choice choice;
        bool isChecked = false;
        friend bool operator==(const Entry&, const Entry&) = default;
    };
    struct Section {
        std::optional<std::string> header;
        std::vector<Entry> entries;
        friend bool operator==(const Section&, const Section&) = default;
    };

    TriggerKeyFieldState(TriggerKey trigger, const KeyboardPresentation& keyboard)
        : trigger_(std::move(trigger)), keyboard_(keyboard) {}

    // The field's face: the fixed key's title, or a catalogue key's display name.
    std::string title() const { return title(trigger_); }
    std::string title(const TriggerKey& key) const;
    std::vector<Section> sections() const;
    // The catalogue key the trigger names; none for the ten fixed keys.
    std::optional<std::string> currentOtherKey() const;
    // What the "Other key…" chooser shows as chosen: the catalogue key, else nothing.
    std::string chooserSelection() const { return currentOtherKey().value_or(std::string()); }
    // The trigger a chooser's pick writes.
    static TriggerKey chosenKey(std::string_view name) { return TriggerKey::key(std::string(name)); }

private:
    TriggerKey trigger_;
    const KeyboardPresentation& keyboard_;
};

} // namespace lorvo
