// SPDX-License-Identifier: MIT
#pragma once

#include "model/KeyCatalog.h"

#include <string>
#include <string_view>
#include <vector>

namespace lorvo {

class KeyboardPresentation;

// What the searchable key grid shows: the catalogue's keys by group, kept
// when the search text is part of a key's name, legend or display name.
// Recomputed from scratch on every redraw (at most 92 keys).
class KeyChooserState {
public:
    static constexpr std::string_view searchPlaceholder = "Search keys";
    static constexpr std::string_view searchSymbol = "magnifyingglass";

    struct Group {
        KeyCatalog::Group group;
        std::string title;
        std::vector<std::string> keys; // catalogue names, in catalogue order

        friend bool operator==(const Group&, const Group&) = default;
    };

    // `isSource`: the ten modifier and trigger keys are offered too, as the
    // "Modifiers" group.
    KeyChooserState(const KeyboardPresentation& keyboard, bool isSource) : keyboard_(keyboard), isSource_(isSource) {}

    // The groups that keep at least one key for `query`, in group order. The
    // query is taken as typed: no trimming, no patterns; letter case is ignored.
    std::vector<Group> visibleGroups(std::string_view query) const;
    // Whether the key's cell is the chosen one: names compare exactly.
    static bool isSelected(std::string_view key, std::string_view selection) { return key == selection; }
    // "No keys match “zzz”", shown when no group is left.
    static std::string noMatchText(std::string_view query);
    // What a key cell shows, and its tooltip.
    std::string cellLabel(std::string_view key) const;
    std::string cellTooltip(std::string_view key) const;

private:
    bool matches(const KeyCatalog::Key& key, std::string_view loweredQuery) const;

    const KeyboardPresentation& keyboard_;
    bool isSource_;
};

} // namespace lorvo
