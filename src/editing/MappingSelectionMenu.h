// SPDX-License-Identifier: MIT
#pragma once

#include "editing/AppModel.h"

#include <optional>
#include <string>
#include <vector>

namespace lorvo {

// The context menu of a key on the drawn keyboard: copy, paste and clear for
// that key, or for the whole selection when the key is part of it. Its items
// and enabled states are read from the model each time the menu is shown.
class MappingSelectionMenu {
public:
    enum class Command { copy, paste, pasteToOriginalKeys, clear };

    struct Item {
        Command command;
        std::string title;
        bool isEnabled = false;
        // A separator goes above this item.
        bool startsGroup = false;

        friend bool operator==(const Item&, const Item&) = default;
    };

    // `key` is the key the menu was opened on; none for a menu on no key.
    MappingSelectionMenu(AppModel& model, std::optional<std::string> key);

    // "Copy mappings", "Paste mapping", "Paste to original keys", then below a
    // separator "Use Default" while an application is selected, else "Clear mappings".
    std::vector<Item> items() const;
    void run(Command command) const;

private:
    bool targetsHaveMappings(const std::set<std::string>& targets) const;

    AppModel& model_;
    std::optional<std::string> key_;
};

} // namespace lorvo
