// SPDX-License-Identifier: MIT
// Copying the selected keys' mappings, pasting them onto a selection or back
// onto their own keys, and clearing them. The copy never leaves the process:
// the pasteboard receives a marker, and the copy stays usable while nobody
// has written the pasteboard since.
#include "editing/AppModel.h"

#include <algorithm>

namespace lorvo {
namespace {

constexpr std::string_view clearActionName = "Clear Mappings";
constexpr std::string_view useDefaultActionName = "Use Default Mappings";
constexpr std::string_view pasteActionName = "Paste Mappings";

} // namespace

bool AppModel::selectionHasMappings() const {
    if (!isMappingEditorVisible_) return false;
    const Mappings mappings = currentMappings();
    return std::ranges::any_of(selectedKeys_, [&](const std::string& key) { return mappings.contains(key); });
}

bool AppModel::canPasteMappings() const {
    return isMappingEditorVisible_ && copiedMappings_ && mappingPasteboardChange_ &&
           *mappingPasteboardChange_ == platform_.pasteboard.changeCount();
}

bool AppModel::canPasteOntoSelection() const {
    return canPasteMappings() && copiedMappings_->mappings.size() == 1 && !selectedKeys_.empty();
}

void AppModel::copySelectedMappings() {
    if (!selectionHasMappings()) return;
    MappingTransfer transfer{profileStore().manualProfile().id, {}};
    for (const auto& [key, mapping] : currentMappings()) {
        if (selectedKeys_.contains(key)) transfer.mappings.emplace(key, mapping);
    }
    copiedMappings_ = std::move(transfer);
    Pasteboard& pasteboard = platform_.pasteboard;
    pasteboard.clearContents();
    // Only the count matters; the text is never read back.
    pasteboard.setString(UUID::random().uuidString(), mappingsPasteboardType);
    mappingPasteboardChange_ = pasteboard.changeCount();
    announceChange();
}

void AppModel::pasteMappings(bool toOriginalKeys) {
    if (!canPasteMappings()) return;
    std::optional<std::set<std::string>> keys;
    if (!toOriginalKeys) keys = selectedKeys_;
    const auto resolved = copiedMappings_->resolvedMappings(keys, profileStore().manualProfile());
    if (!resolved) {
        setErrorMessage(std::string(resolved.error().what()));
        return;
    }
    Mappings mappings = currentMappings();
    std::set<std::string> pasted;
    for (const auto& [key, mapping] : *resolved) {
        mappings.insert_or_assign(key, mapping);
        pasted.insert(key);
    }
    if (!setMappings(mappings, pasteActionName)) return;
    setSelectedKeys(std::move(pasted));
}

void AppModel::clearSelectedMappings() {
    if (!selectionHasMappings()) return;
    Mappings mappings = currentMappings();
    for (const std::string& key : selectedKeys_) mappings.erase(key);
    setMappings(mappings, selectedApplicationID_ ? useDefaultActionName : clearActionName);
}

} // namespace lorvo
