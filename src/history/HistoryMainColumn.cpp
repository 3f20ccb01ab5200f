// SPDX-License-Identifier: MIT
#include "history/HistoryMainColumn.h"

#include "history/HistoryTexts.h"
#include "model/MacAction.h"

namespace lorvo {

// Turns the browser's state into plain values that a view can show: header texts, the kind of
// content, the restore bar and a row's look. The functions keep no state and only read the
// browser, so they can be called again after any change. HistoryMainColumn::of chooses a content
// kind, and message supplies the texts for it.
HistoryMainColumn HistoryMainColumn::of(const ProfileHistoryBrowser& browser) {
    HistoryMainColumn column;
    if (const ProfileHistoryEntry* entry = browser.selectedEntry()) {
        column.title = browser.calendar().dateAndShortTime(entry->savedAt);
        column.subtitle = HistoryTexts::savedSubtitle;
    } else {
        column.title = HistoryTexts::currentTitle;
        column.subtitle = HistoryTexts::currentSubtitle;
    }
    // The order matters: a missing profile hides every later case, and the entries count only once
    // a history is there. The header above is chosen separately, by the selected entry alone.
    if (!browser.profile()) {
        column.content = HistoryContent::profileMissing;
    } else if (!browser.history()) {
        column.content = HistoryContent::historyUnreadable;
    } else if (!browser.entries().empty()) {
        column.content = HistoryContent::versions;
    } else {
        column.content = HistoryContent::noVersions;
    }
    return column;
}

// The views point at string literals, so they stay valid after the call.
HistoryContentMessage HistoryMainColumn::message(HistoryContent content) {
    switch (content) {
    case HistoryContent::profileMissing:
        return {"folder.badge.questionmark", "Profile unavailable",
                "This profile was removed. Go back to editing to choose another profile.", false};
    case HistoryContent::historyUnreadable:
        return {"exclamationmark.triangle", "History could not be read",
                "The saved data has been kept. Export your current profile from the profile menu as a backup, then "
                "contact support for help recovering history.",
                true};
    case HistoryContent::noVersions:
        return {"clock.arrow.circlepath", "No saved versions yet",
                "As you edit this profile, Lorvo keeps earlier versions here. Return to your profile to make your "
                "first change.",
                false};
    // Named instead of covered by a default, so a compiler can warn when a new state lacks its
    // message.
    case HistoryContent::versions: break;
    }
    return {};
}

HistoryRestoreBar HistoryRestoreBar::of(const ProfileHistoryBrowser& browser) {
    HistoryRestoreBar bar;
    if (browser.status()) {
        bar.status = *browser.status();
        bar.symbol = "checkmark.circle";
    } else {
        bar.status = HistoryTexts::restingStatus;
        bar.symbol = "clock.arrow.circlepath";
    }
    // Restoring needs a saved version that differs from the current profile; with no entry
    // selected it stays off.
    bar.restoreEnabled = browser.selectedEntry() && !browser.displayedMatchesCurrent();
    return bar;
}

HistoryRowLook HistoryRowLook::of(bool selected, bool focused) {
    HistoryRowLook look;
    look.symbolTint = use(selected ? Palette::accent : Palette::inkSecondary);
    // A focused row that is not selected gets the ring but no fill, and the secondary tint.
    if (selected) look.fill = use(Palette::selection);
    if (focused) look.ring = {use(Palette::accent, 0.7), 1};
    return look;
}

std::optional<std::string> historyHelpAddress(std::string_view configured) {
    // The same test a link action passes before it may be opened.
    if (!MacAction::url(std::string(configured)).isComplete()) return std::nullopt;
    // Returns a copy, which does not depend on the caller's buffer.
    return std::string(configured);
}

} // namespace lorvo
