// SPDX-License-Identifier: MIT
#include "shell/MappingOutputEditor.h"

#include <QVBoxLayout>

namespace lorvo {

// Keeps a picker for the kind of output on top and swaps the matching action editor beneath it. A
// newly displayed mapping and a user's pick both update `choice_` and end in showOutput, which
// keeps the current editor while the kind stays the same and otherwise replaces it.
MappingOutputEditor::MappingOutputEditor(MacActionEditorView::Services services, Inputs inputs, QWidget* parent)
    : MappingOutputSection(parent), services_(std::move(services)), inputs_(std::move(inputs)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(static_cast<int>(spacing));
    picker_ = new MappingOutputPicker(this);
    picker_->onSelect = [this](MappingOutput output) { pick(output); };
    column->addWidget(picker_);
    showOutput();
}

void MappingOutputEditor::install(MacActionEditorView::Services services) {
    MappingOutputSection::setFactory(
        [services = std::move(services)](const MappingOutputSection::Inputs& inputs, QWidget* parent) {
            return new MappingOutputEditor(services, {inputs.assignmentLabel, inputs.assign, inputs.outputDidChange},
                                           parent);
        });
}

void MappingOutputEditor::load(const std::optional<LayerMapping>& displayed) {
    // Stored before showOutput, which hands it to the editor as its subject.
    displayed_ = displayed;
    choice_.show(displayed);
    showOutput();
}

void MappingOutputEditor::pick(MappingOutput output) {
    const MappingOutput before = choice_.output();
    choice_.pick(output);
    showOutput();
    // Told last, so that the listener finds the new kind already shown; picking the current kind
    // again is not reported.
    if (output != before && inputs_.outputDidChange) inputs_.outputDidChange();
}

void MappingOutputEditor::retire() {
    if (!editor_) return;
    // On a later turn: the mapping may have changed while the old editor was
    // handing over a choice.
    editor_->hide();
    // Deletion waits for the event loop, so the old editor leaves the layout now to free its place
    // for a successor.
    layout()->removeWidget(editor_);
    editor_->deleteLater();
    editor_ = nullptr;
}

void MappingOutputEditor::showOutput() {
    const MappingOutput output = choice_.output();
    picker_->setSelection(output);
    if (output == MappingOutput::key) {
        retire();
        shown_ = output;
        return;
    }
    if (shown_ != output || !editor_) {
        retire();
        editor_ = new MacActionEditorView(output, services_, this);
        layout()->addWidget(editor_);
    }
    shown_ = output;
    // A reused editor needs this too, since the mapping may have changed while its kind did not.
    editor_->setSubject({displayed_, inputs_.assignmentLabel, inputs_.assign});
}

} // namespace lorvo
