// SPDX-License-Identifier: MIT
#include "editor/TriggerKeyFieldState.h"

#include "ui/kit/KeyTexts.h"
#include "ui/kit/KeyboardPresentation.h"

namespace lorvo {

std::string TriggerKeyFieldState::title(const TriggerKey& key) const {
    return KeyTexts::triggerKeyName(key, keyboard_);
}

// `keyName()` gives null for a trigger that is not a catalogue key. The name is copied, so the
// result does not depend on this object's lifetime.
std::optional<std::string> TriggerKeyFieldState::currentOtherKey() const {
    if (const std::string* name = trigger_.keyName()) return *name;
    return std::nullopt;
}

std::vector<TriggerKeyFieldState::Section> TriggerKeyFieldState::sections() const {
    // The title and the check mark are worked out before the key is moved into the choice;
    // afterwards it could no longer be read.
    const auto entry = [&](TriggerKey key) {
        const bool checked = key == trigger_;
        std::string shown = title(key);
        return Entry{std::move(shown), Choice::use(std::move(key)), checked};
    };
    std::vector<Section> sections;
    sections.push_back({std::nullopt, {entry(TriggerKey::capsLock()), entry(TriggerKey::function())}});
    sections.push_back({std::string(rightSideHeader),
                        {entry(TriggerKey::rightCommand()), entry(TriggerKey::rightOption()),
                         entry(TriggerKey::rightControl()), entry(TriggerKey::rightShift())}});
    sections.push_back({std::string(leftSideHeader),
                        {entry(TriggerKey::leftCommand()), entry(TriggerKey::leftOption()),
                         entry(TriggerKey::leftControl()), entry(TriggerKey::leftShift())}});
    Section others{std::nullopt, {}};
    // A catalogue key matches none of the ten entries above, so it gets its own checked one. With
    // Caps Lock as the trigger, this last section holds only "Other key…", which is never checked
    // itself.
    if (currentOtherKey()) others.entries.push_back(entry(trigger_));
    others.entries.push_back({std::string(otherKeyTitle), Choice::other(), false});
    sections.push_back(std::move(others));
    return sections;
}

} // namespace lorvo
