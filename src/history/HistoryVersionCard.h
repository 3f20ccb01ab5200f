// SPDX-License-Identifier: MIT
#pragma once

#include "history/ProfileHistoryBrowser.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lorvo {

// Where the inspected key's mapping comes from.
enum class HistoryKeySource { direct, inherited, unmapped };

// The line under the preview's keyboard: a prompt while no key is selected,
// else how the displayed version maps the selected key.
struct HistoryKeyInspector {
    // "Select a key to inspect" without a selected key; then the other fields are empty.
    std::optional<std::string> prompt;
    std::string name;    // the key's display name
    std::string mapping; // the direct mapping's text, else the inherited one's, else "No direct mapping"
    HistoryKeySource source = HistoryKeySource::unmapped;

    static constexpr double minimumHeight = 18;
    static constexpr double spacing = 8;
    static constexpr double textSize = 11;

    // None without a displayed version or a previewed layer (no line).
    static std::optional<HistoryKeyInspector> of(const ProfileHistoryBrowser& browser);
    static std::string_view sourceText(HistoryKeySource source);
    // The whole line as one accessibility label.
    std::string accessibleText() const;

    friend bool operator==(const HistoryKeyInspector&, const HistoryKeyInspector&) = default;
};

enum class HistoryChangeKind { key, layerAdded, layerRemoved, aspect };

// One row of the change list.
struct HistoryChangeRow {
    std::string id;
    HistoryChangeKind kind = HistoryChangeKind::aspect;
    // The system symbol, or "keycap" for a key row (which shows `keycap` on a cap).
    std::string icon;
    std::string headline;
    std::string detail;
    // Whether choosing the row inspects its key in the saved version.
    bool button = false;
    bool inspected = false;
    // Key rows only: the cap's legend, where the change applies and the two value lines.
    std::string keycap;
    std::string location;
    std::string now;
    std::string after;

    static constexpr double iconSize = 30;
    static constexpr double spacing = 12;
    static constexpr double verticalPadding = 12;
    static constexpr double horizontalPadding = 8;
    static constexpr double lineSpacing = 6;
    static constexpr double valueLabelWidth = 72;
    static constexpr double valueSpacing = 10;
    static constexpr double cornerRadius = 6;

    static HistoryChangeRow of(const ProfileHistoryBrowser& browser, const ProfileHistoryChange& change);
    static HistoryChangeKind kindOf(const ProfileHistoryChange& change);
    // The rows of the selected version's changes, in the comparison's order.
    static std::vector<HistoryChangeRow> list(const ProfileHistoryBrowser& browser);

    friend bool operator==(const HistoryChangeRow&, const HistoryChangeRow&) = default;
};

// The card under the preview: what restoring the selected version would do.
struct HistoryVersionCard {
    std::string title;
    std::optional<std::string> badge; // "1 change", "2 changes"; none without a saved version
    // The hint or the no-differences notice; none when the change list is the body.
    std::optional<std::string> body;
    std::string bodySymbol;                // "checkmark.circle" beside the no-differences notice
    std::vector<HistoryChangeRow> changes; // empty when `body` is set, or when the rows were not asked for

    static constexpr double cornerRadius = 20;
    static constexpr double padding = 16;
    static constexpr double spacing = 14;

    // With `withRows` false the change list is left for its view to make row by row.
    static HistoryVersionCard of(const ProfileHistoryBrowser& browser, bool withRows = true);

    friend bool operator==(const HistoryVersionCard&, const HistoryVersionCard&) = default;
};

} // namespace lorvo
