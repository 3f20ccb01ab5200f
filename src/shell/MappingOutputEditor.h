// SPDX-License-Identifier: MIT
#pragma once

#include "actions/MacActionEditorView.h"
#include "actions/MappingOutput.h"
#include "actions/MappingOutputPicker.h"
#include "editor/MappingOutputSection.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <string>

namespace lorvo {

// The output section of the mapping inspector for one key or gesture: the
// output picker, and under it a Mac action editor for the kinds other than
// the key (for that one the inspector shows its own key chooser). The kind
// shown is derived from the displayed mapping whenever it changes; a pick
// only changes what is shown. Each change of kind builds a fresh editor.
class MappingOutputEditor final : public MappingOutputSection {
public:
    static constexpr double spacing = 16;

    struct Inputs {
        // "Assigned to this key" or "Assigned to this gesture".
        std::string assignmentLabel;
        // Stores a chosen action for this key or gesture (and drops it once
        // another one is selected).
        MacActionEditor::Assign assign;
        // Called after the user picked another kind.
        std::function<void()> outputDidChange;
    };

    MappingOutputEditor(MacActionEditorView::Services services, Inputs inputs, QWidget* parent = nullptr);

    // Makes every mapping inspector's output section one of these, over the
    // process's services (which must outlive every inspector).
    static void install(MacActionEditorView::Services services);

    // The displayed mapping, at first show and whenever it changes.
    void load(const std::optional<LayerMapping>& displayed) override;
    // Whether the key kind is shown, for which the inspector shows its key chooser.
    bool isKeyOutput() const override { return choice_.output() == MappingOutput::key; }

    MappingOutput output() const { return choice_.output(); }
    MappingOutputPicker* picker() const { return picker_; }
    // The editor for the kind shown, none for the key kind.
    MacActionEditorView* editor() const { return editor_; }

private:
    void pick(MappingOutput output);
    void showOutput();
    void retire();

    MacActionEditorView::Services services_;
    Inputs inputs_;
    MappingOutputChoice choice_;
    std::optional<LayerMapping> displayed_;
    MappingOutputPicker* picker_ = nullptr;
    MacActionEditorView* editor_ = nullptr;
    std::optional<MappingOutput> shown_;
};

} // namespace lorvo
