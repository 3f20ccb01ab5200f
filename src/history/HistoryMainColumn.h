// SPDX-License-Identifier: MIT
#pragma once

#include "history/ProfileHistoryBrowser.h"
#include "ui/kit/ControlLooks.h"

#include <string>
#include <string_view>

namespace lorvo {

// What fills the main column under its header.
enum class HistoryContent { profileMissing, historyUnreadable, noVersions, versions };

// The message shown in place of the versions, with its symbol.
struct HistoryContentMessage {
    std::string_view symbol;
    std::string_view title;
    std::string_view message;
    // Whether the "Get help with history" link sits under it.
    bool hasHelpLink = false;
};

// The main column's header and content, as the browser's state decides them.
struct HistoryMainColumn {
    std::string title;
    std::string subtitle;
    HistoryContent content = HistoryContent::versions;

    static HistoryMainColumn of(const ProfileHistoryBrowser& browser);
    // The message of a content state; the versions state has none (empty texts).
    static HistoryContentMessage message(HistoryContent content);

    friend bool operator==(const HistoryMainColumn&, const HistoryMainColumn&) = default;
};

// The restore bar under the versions.
struct HistoryRestoreBar {
    std::string status;
    std::string symbol;
    bool restoreEnabled = false;

    static HistoryRestoreBar of(const ProfileHistoryBrowser& browser);

    friend bool operator==(const HistoryRestoreBar&, const HistoryRestoreBar&) = default;
};

// How a row of the version list looks: its symbol's tint, its background
// and its focus ring. Selection and focus are independent.
struct HistoryRowLook {
    ColorUse symbolTint;
    ColorUse fill;  // clear when not selected
    StrokeUse ring; // clear colour when not focused

    static constexpr double symbolSize = 13;
    static constexpr double symbolFrameWidth = 16;
    static constexpr double symbolTopInset = 2;
    static constexpr double spacing = 10;
    static constexpr double textSpacing = 4;
    static constexpr double titleSize = 12;
    static constexpr double subtitleSize = 11;
    static constexpr double horizontalInset = 10;
    static constexpr double verticalInset = 12;
    static constexpr double cornerRadius = 12;

    static HistoryRowLook of(bool selected, bool focused);

    friend bool operator==(const HistoryRowLook&, const HistoryRowLook&) = default;
};

// Where the help link leads: the issue tracker fixed when Lorvo is built, when
// it is an http or https address; none otherwise, and the link is not offered.
std::optional<std::string> historyHelpAddress(std::string_view configured);

} // namespace lorvo
