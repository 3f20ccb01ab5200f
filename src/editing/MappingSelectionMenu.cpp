// SPDX-License-Identifier: MIT
#include "editing/MappingSelectionMenu.h"

#include <algorithm>

namespace lorvo {

// Builds a context menu for one key or the selection, and carries out the chosen command through
// the model. Both steps ask menuTargetKeys for the keys concerned, so what is enabled and what is
// acted on follow the same rule. The key may be absent, which leaves the selection as the target.
MappingSelectionMenu::MappingSelectionMenu(AppModel& model, std::optional<std::string> key)
    : model_(model), key_(std::move(key)) {}

bool MappingSelectionMenu::targetsHaveMappings(const std::set<std::string>& targets) const {
    // Entries of its own only, transparent and blocked included; inherited ones do not count.
    const Mappings mappings = model_.currentMappings();
    return std::ranges::any_of(targets, [&](const std::string& key) { return mappings.contains(key); });
}

std::vector<MappingSelectionMenu::Item> MappingSelectionMenu::items() const {
    const std::set<std::string> targets = model_.menuTargetKeys(key_);
    const bool hasMappings = targetsHaveMappings(targets);
    const bool canPaste = model_.canPasteMappings();
    // A single copied mapping can go onto any number of targets; with two or more, only pasting to
    // the original keys is offered.
    const bool oneCopied = model_.copiedMappings() && model_.copiedMappings()->mappings.size() == 1;
    return {
        {Command::copy, "Copy mappings", hasMappings, false},
        {Command::paste, "Paste mapping", canPaste && oneCopied && !targets.empty(), false},
        {Command::pasteToOriginalKeys, "Paste to original keys", canPaste, false},
        {Command::clear, model_.selectedApplicationID() ? "Use Default" : "Clear mappings", hasMappings, true},
    };
}

void MappingSelectionMenu::run(Command command) const {
    switch (command) {
    case Command::copy:
        // The model's commands work on its selection, so the targets are selected first. With
        // Escape selected and the menu opened on F5, F5 alone becomes the selection and is copied.
        model_.setSelectedKeys(model_.menuTargetKeys(key_));
        model_.copySelectedMappings();
        return;
    case Command::paste:
        model_.setSelectedKeys(model_.menuTargetKeys(key_));
        model_.pasteMappings(false);
        return;
    case Command::pasteToOriginalKeys:
        // The copied keys decide where it goes, so the selection stays as it is.
        model_.pasteMappings(true);
        return;
    case Command::clear:
        model_.setSelectedKeys(model_.menuTargetKeys(key_));
        model_.clearSelectedMappings();
        return;
    }
}

} // namespace lorvo
