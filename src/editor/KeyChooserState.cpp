// SPDX-License-Identifier: MIT
#include "editor/KeyChooserState.h"

#include "ui/kit/KeyboardPresentation.h"
#include "ui/kit/LegendText.h"

namespace lorvo {

// Decides which keys the chooser offers and what their cells say. visibleGroups() lowers the query
// once, walks the groups in order and drops those left without a key; matches() then tests each
// offered key against that lowered text. Labels and tooltips come from the keyboard presentation
// at the time of the call.
std::vector<KeyChooserState::Group> KeyChooserState::visibleGroups(std::string_view query) const {
    const std::span<const KeyCatalog::Key> offered = isSource_ ? KeyCatalog::allKeys() : KeyCatalog::keys();
    const std::string lowered = LegendText::lowercased(query);
    std::vector<Group> groups;
    for (const KeyCatalog::Group group : allCases<KeyCatalog::Group>()) {
        Group shown{group, std::string(rawValue(group)), {}};
        for (const KeyCatalog::Key& key : offered) {
            if (key.group == group && (query.empty() || matches(key, lowered))) shown.keys.emplace_back(key.name);
        }
        if (!shown.keys.empty()) groups.push_back(std::move(shown));
    }
    return groups;
}

// The query must already be lowercase, as only the key's own texts are lowered here. One hit in
// any of the three is enough.
bool KeyChooserState::matches(const KeyCatalog::Key& key, std::string_view loweredQuery) const {
    const auto contains = [&](std::string_view text) {
        return LegendText::lowercased(text).find(loweredQuery) != std::string::npos;
    };
    return contains(key.name) || contains(keyboard_.legend(key.name)) || contains(keyboard_.displayName(key.name));
}

std::string KeyChooserState::noMatchText(std::string_view query) {
    return "No keys match \u201C" + std::string(query) + "\u201D";
}

std::string KeyChooserState::cellLabel(std::string_view key) const { return keyboard_.legend(key); }

std::string KeyChooserState::cellTooltip(std::string_view key) const { return keyboard_.displayName(key); }

} // namespace lorvo
