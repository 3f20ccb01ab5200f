// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace lorvo {

// How the layer-name field looks when it is not being edited, and whether a
// click starts editing.
struct LayerNameFieldLook {
    static constexpr std::string_view placeholder = "Name this layer";
    static constexpr double horizontalPadding = 6;
    static constexpr double verticalPadding = 2;
    static constexpr double cornerRadius = 12;
    static constexpr double spacing = 5;
    static constexpr double pencilSize = 10;

    std::string text; // the name, or the placeholder while it is empty
    bool isPlaceholder = false;
    bool showsPencil = false; // the pencil is there only on an editable name, and visible on hover
    bool isFilled = false;

    static LayerNameFieldLook of(const std::string& name, bool isEditable, bool isEditing, bool isHovering);
    // A click edits only an editable name.
    static bool beginsEditing(bool isEditable) { return isEditable; }

    friend bool operator==(const LayerNameFieldLook&, const LayerNameFieldLook&) = default;
};

} // namespace lorvo
