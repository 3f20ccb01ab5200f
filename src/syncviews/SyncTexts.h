// SPDX-License-Identifier: MIT
#pragma once

#include "sync/ProfileSyncController.h"

#include <optional>
#include <string>
#include <string_view>

// The fixed texts of the sync page and the conflict sheet, each written once.
namespace lorvo::SyncTexts {

// The sync status in one short line, under the switch's title.
std::string_view statusLine(ProfileSyncController::Status status);

// The page's header and switch card.
inline constexpr std::string_view pageTitle = "Your setup, on every computer";
inline constexpr std::string_view pageSubtitle = "Keep your profiles together with your server.";
inline constexpr std::string_view switchTitle = "Sync profiles with your server";
inline constexpr std::string_view cancel = "Cancel";

// The sync block.
inline constexpr std::string_view unavailable = "Sync is not available in this build. Your profiles are saved locally.";
// Under the texts that send the user to the help page.
inline constexpr std::string_view openHelp = "Open Help";
// The sections of the sync help page: choosing a server, and setting one up.
inline constexpr std::string_view chooseServerSection = "choose-a-server";
inline constexpr std::string_view setUpServerSection = "set-up-the-server";
// The section for a status message that sends the user to the help page; none for any other message.
std::optional<std::string> helpSectionFor(std::string_view message);
inline constexpr std::string_view lastSyncedPrefix = "Last synced ";
inline constexpr std::string_view syncNow = "Sync now";
inline constexpr std::string_view reviewConnection = "Review server connection…";

// The review card.
inline constexpr std::string_view reviewTitle = "Before you connect";
inline constexpr std::string_view reviewFallback = "Review the combined profiles.";
inline constexpr std::string_view reviewFootnote =
    "Your current profile stays selected. File access stays on this computer; choose local replacements on your "
    "other computers.";
inline constexpr std::string_view connectProfiles = "Connect profiles";

// The waiting-update card.
inline constexpr std::string_view waitingTitle = "An update is waiting";
inline constexpr std::string_view waitingDetail = "Release held keys and turn off toggled layers to apply it safely.";
inline constexpr std::string_view applyWaiting = "Apply waiting changes";

// The conflict card.
inline constexpr std::string_view conflictsTitle = "Choose which version to keep";
inline constexpr std::string_view deletedProfile = "Deleted profile";
inline constexpr std::string_view review = "Review";

// The information rows.
inline constexpr std::string_view syncedTitle = "Synced profiles";
inline constexpr std::string_view syncedDetail = "Layers, app overrides, and actions stay together.";
inline constexpr std::string_view localTitle = "Settings kept on this computer";
inline constexpr std::string_view localDetail =
    "Your active profile, preferences, and history stay on this computer. Files and Shortcuts may need to be linked "
    "here.";

// The conflict sheet.
inline constexpr std::string_view sheetTitle = "Two versions need your attention";
inline constexpr std::string_view done = "Done";
inline constexpr std::string_view sheetSubtitle =
    "Compare this computer with the server, then choose the version to use on your computers.";
inline constexpr std::string_view positionOnly = "The profile contents match; their position in the library differs.";
inline constexpr std::string_view deletedHere = "This profile was deleted on this computer and edited on the server.";
inline constexpr std::string_view deletedBoth = "This profile was deleted on this computer and on the server.";
// Around this computer's profile name.
inline constexpr std::string_view deletedInCloudPrefix =
    "This profile was deleted on the server. This computer still has “";
inline constexpr std::string_view deletedInCloudSuffix = "”.";
inline constexpr std::string_view selectedNote =
    "Select another profile in the main window before accepting this deletion.";
inline constexpr std::string_view useThisMac = "Use this computer's version";
inline constexpr std::string_view useCloud = "Use the server's version";
inline constexpr std::string_view acceptDeletion = "Accept deletion";
inline constexpr std::string_view keepDeleted = "Keep deleted";
inline constexpr std::string_view thisMacPrefix = "This computer: ";
inline constexpr std::string_view cloudPrefix = "Server: ";
inline constexpr std::string_view headlineSeparator = " · ";

} // namespace lorvo::SyncTexts
