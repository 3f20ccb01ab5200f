// SPDX-License-Identifier: MIT
#include "editor/LayerNameFieldLook.h"

namespace lorvo {

// Derives the look from four inputs: an empty name becomes the placeholder, hovering counts only
// on an editable name, and editing keeps the fill without hovering.
LayerNameFieldLook LayerNameFieldLook::of(const std::string& name, bool isEditable, bool isEditing, bool isHovering) {
    LayerNameFieldLook look;
    look.isPlaceholder = name.empty();
    look.text = look.isPlaceholder ? std::string(placeholder) : name;
    look.showsPencil = isEditable && isHovering;
    look.isFilled = isEditing || (isHovering && isEditable);
    return look;
}

} // namespace lorvo
