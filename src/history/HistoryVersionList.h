// SPDX-License-Identifier: MIT
#pragma once

#include "base/Date.h"
#include "history/ProfileHistoryBrowser.h"

#include <string>
#include <vector>

namespace lorvo {

// One row of the version list as it is drawn: what it stands for, its
// label's three texts, its tooltip, and whether it is selected and focused.
struct HistoryRow {
    ProfileHistoryBrowser::Selection value;
    std::string symbol;
    std::string title;
    std::string subtitle;
    std::string tooltip; // empty: none
    bool isSelected = false;
    bool isFocused = false;

    friend bool operator==(const HistoryRow&, const HistoryRow&) = default;
};

struct HistoryDaySection {
    Date day;
    std::string title;
    std::vector<HistoryRow> rows;

    friend bool operator==(const HistoryDaySection&, const HistoryDaySection&) = default;
};

// The sidebar's content: the header's profile line, the current-profile row
// and one section per day, newest first.
struct HistoryVersionList {
    std::string profileLine;
    HistoryRow currentRow;
    std::vector<HistoryDaySection> sections;

    // The rows in their drawn order, which is also the order of the arrow keys.
    std::vector<const HistoryRow*> rows() const;

    static HistoryVersionList of(const ProfileHistoryBrowser& browser);
};

} // namespace lorvo
