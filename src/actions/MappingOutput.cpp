// SPDX-License-Identifier: MIT
#include "actions/MappingOutput.h"

namespace lorvo {

// Sorts a mapping into one of four output kinds and builds the picker's buttons for them. A
// missing mapping, a mapping without an action and an action that is not a Mac action all end up
// as key. MappingOutputChoice derives the kind again only when a different mapping is shown, so a
// pick survives repeated calls with the same one.
MappingOutput mappingOutput(const std::optional<LayerMapping>& mapping) {
    if (!mapping) return MappingOutput::key;
    const Action* action = mapping->asAction();
    const MacAction* macAction = action ? action->asMacAction() : nullptr;
    if (!macAction) return MappingOutput::key;
    switch (macAction->kind()) {
    case MacAction::Case::application: return MappingOutput::application;
    case MacAction::Case::file:
    case MacAction::Case::url: return MappingOutput::open;
    case MacAction::Case::shortcut: return MappingOutput::shortcut;
    }
    return MappingOutput::key;
}

std::string_view mappingOutputSymbol(MappingOutput output) {
    switch (output) {
    case MappingOutput::key: return "keyboard";
    case MappingOutput::application: return "app.dashed";
    case MappingOutput::open: return "folder";
    case MappingOutput::shortcut: return "square.stack.3d.up";
    }
    return {};
}

std::array<MappingOutputButton, 4> mappingOutputButtons(MappingOutput selection) {
    std::array<MappingOutputButton, 4> buttons{};
    const auto cases = allCases<MappingOutput>();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        buttons[i] = {cases[i], rawValue(cases[i]), mappingOutputSymbol(cases[i]), cases[i] == selection};
    }
    return buttons;
}

void MappingOutputChoice::show(const std::optional<LayerMapping>& mapping) {
    // The outer optional tells "nothing shown yet" from "shown, with no mapping", so a first call
    // without a mapping still counts as a change.
    if (shown_ && *shown_ == mapping) return;
    shown_ = mapping;
    output_ = mappingOutput(mapping);
}

} // namespace lorvo
