// SPDX-License-Identifier: MIT
#include "history/HistoryVersionList.h"

#include "history/HistoryTexts.h"

namespace lorvo {

std::vector<const HistoryRow*> HistoryVersionList::rows() const {
    // The pointers refer into this list, so they are valid while it lives and its sections are not
    // changed. moveSelection builds its own order, the current profile and then the entries, and
    // the two have to agree.
    std::vector<const HistoryRow*> rows{&currentRow};
    for (const HistoryDaySection& section : sections) {
        for (const HistoryRow& row : section.rows) rows.push_back(&row);
    }
    return rows;
}

HistoryVersionList HistoryVersionList::of(const ProfileHistoryBrowser& browser) {
    using Selection = ProfileHistoryBrowser::Selection;
    const HistoryCalendar& calendar = browser.calendar();
    const auto& profile = browser.profile();
    // Compares by the row's value, so it must run after `value` is set. With no selection or focus
    // in the browser both flags come out false.
    const auto flags = [&](HistoryRow& row) {
        row.isSelected = browser.selection() == row.value;
        row.isFocused = browser.focusedVersion() == row.value;
    };

    HistoryVersionList list;
    list.profileLine = profile ? profile->name : std::string(HistoryTexts::profileUnavailable);
    list.currentRow.value = Selection::current();
    list.currentRow.symbol = "keyboard";
    list.currentRow.title = HistoryTexts::currentRowTitle;
    list.currentRow.subtitle = HistoryTexts::currentRowSubtitle;
    flags(list.currentRow);
    // Each day scans all entries and takes those that fall on it. The entries' order is kept
    // within the section, so a day's rows are in the same order as the browser's.
    for (const Date day : browser.days()) {
        HistoryDaySection section{day, browser.dayTitle(day), {}};
        for (const ProfileHistoryEntry& entry : browser.entries()) {
            if (!calendar.isSameDay(entry.savedAt, day)) continue;
            HistoryRow row;
            row.value = Selection::saved(entry.id);
            // The check mark needs a current profile that equals the entry's whole profile;
            // otherwise the row shows a clock.
            row.symbol = profile && entry.profile == *profile ? "checkmark.circle" : "clock";
            row.title = calendar.timeWithSeconds(entry.savedAt);
            row.subtitle = browser.versionSummary(entry);
            // Reuses the subtitle, which therefore has to be filled first.
            row.tooltip = calendar.fullDateAndTime(entry.savedAt) + " · " + row.subtitle;
            flags(row);
            section.rows.push_back(std::move(row));
        }
        list.sections.push_back(std::move(section));
    }
    return list;
}

} // namespace lorvo
