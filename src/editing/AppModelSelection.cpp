// SPDX-License-Identifier: MIT
// Selecting keys on the drawn keyboard: a click, a Command-click (Ctrl on
// Linux), and the keys a key's context menu acts on.
#include "editing/AppModel.h"

namespace lorvo {

void AppModel::selectKey(const std::string& key) {
    // A field being edited gives up the focus first, so its text is committed
    // to the selection it was typed for.
    if (onEndTextEditing) onEndTextEditing();
    if (platform_.modifierKeys.isCommandDown()) {
        std::set<std::string> keys = selectedKeys_;
        if (keys.contains(key)) {
            keys.erase(key);
        } else {
            keys.insert(key);
        }
        setSelectedKeys(std::move(keys));
        return;
    }
    if (selectedKeys_.size() == 1 && selectedKeys_.contains(key)) {
        setSelectedKeys({});
    } else {
        setSelectedKeys({key});
    }
}

std::optional<std::string> AppModel::singleSelectedKey() const {
    if (selectedKeys_.size() != 1) return std::nullopt;
    return *selectedKeys_.begin();
}

std::set<std::string> AppModel::menuTargetKeys(const std::optional<std::string>& key) const {
    if (key && !selectedKeys_.contains(*key)) return {*key};
    return selectedKeys_;
}

} // namespace lorvo
