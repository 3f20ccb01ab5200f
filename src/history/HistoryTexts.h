// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

// The fixed texts of the history page, each written once.
namespace lorvo::HistoryTexts {

// The restore flow.
inline constexpr std::string_view restoredStatus = "Version restored. Previous version saved in History.";
// confirmRestore hands this to the announcer at once, while restoredStatus is written one main
// loop turn later. Neither is used when the restore reports a failure.
inline constexpr std::string_view restoredAnnouncement = "Profile version restored";
inline constexpr std::string_view refusedRestore =
    "This version could not be restored. Check that this profile still exists.";
inline constexpr std::string_view confirmButton = "Restore version";
inline constexpr std::string_view cancelButton = "Cancel";
inline constexpr std::string_view failureTitle = "Could not restore version";
inline constexpr std::string_view failureButton = "Close";
// Stands in for a missing name: restoreDialog uses it when there is no current profile, and
// changeLocation uses it when a change carries no layer name.
inline constexpr std::string_view unnamedProfile = "Profile";

// The version list.
inline constexpr std::string_view listTitle = "History";
inline constexpr std::string_view profileUnavailable = "Profile unavailable";
inline constexpr std::string_view today = "Today";
inline constexpr std::string_view yesterday = "Yesterday";
inline constexpr std::string_view currentRowTitle = "Current profile";
inline constexpr std::string_view currentRowSubtitle = "Latest changes";
// The limit of 20 is plain text here and is not computed from a setting, so the wording has to be
// kept in step with the limit that is really applied.
inline constexpr std::string_view footnote = "Saved on this computer · Up to 20 checkpoints";
// The 30 seconds and five minutes are written out as words too. Changing the checkpoint timing
// means changing this sentence.
inline constexpr std::string_view footnoteTooltip =
    "Related edits share a checkpoint. A new checkpoint starts after 30 seconds idle, when you switch profiles or "
    "layers, or after five minutes of editing.";
// versionSummary falls back to this when there is no current profile to compare with.
inline constexpr std::string_view savedVersionSummary = "Saved version";
// Shown for an entry whose comparison with the current profile holds no changes, or that has no
// comparison.
inline constexpr std::string_view matchesSummary = "Matches current profile";

// The main column.
inline constexpr std::string_view currentTitle = "Current profile";
inline constexpr std::string_view currentSubtitle = "Your latest configuration";
inline constexpr std::string_view savedSubtitle = "Saved version · Read only";
inline constexpr std::string_view backToEditing = "Back to editing";
inline constexpr std::string_view helpLink = "Get help with history";

// The restore bar.
inline constexpr std::string_view restoreButton = "Restore version…";
inline constexpr std::string_view restingStatus = "Current version saved before restoring.";

// The preview and its pickers.
inline constexpr std::string_view baseTrigger = "Base";
inline constexpr std::string_view baseGlyph = "\u00B7";
// Names the context of a key change that belongs to no application, as in "Layer · Default".
inline constexpr std::string_view defaultContext = "Default";
inline constexpr std::string_view removedApplication = "Removed app";
inline constexpr std::string_view layerStripLabel = "Preview layer";

// The key inspector line.
inline constexpr std::string_view inspectPrompt = "Select a key to inspect";
inline constexpr std::string_view changedLegend = "Changed";
inline constexpr std::string_view directSource = "Direct";
inline constexpr std::string_view inheritedSource = "Inherited";
inline constexpr std::string_view unmappedSource = "Unmapped";

// The version card.
inline constexpr std::string_view compareTitle = "Compare a saved version";
inline constexpr std::string_view restoringTitle = "Restoring this version will\u2026";
inline constexpr std::string_view compareHint = "Choose a saved version to compare it with your current profile.";
inline constexpr std::string_view noDifferences = "No differences from your current profile";

// The change list.
inline constexpr std::string_view addLayerTitle = "Add layer";
inline constexpr std::string_view removeLayerTitle = "Remove layer";
inline constexpr std::string_view addedLayerDetail = "Not in your current profile";
inline constexpr std::string_view removedLayerDetail = "Its mappings will be removed too";
// The value of a key in an application that has no mapping of its own for it, or when the layer
// has no entry for that application.
inline constexpr std::string_view useDefault = "Use Default";
inline constexpr std::string_view nowLabel = "Now";
inline constexpr std::string_view afterLabel = "After restore";
inline constexpr std::string_view inspectTooltip = "Inspect this key in the saved version";

} // namespace lorvo::HistoryTexts
