// SPDX-License-Identifier: MIT
#pragma once

#include "model/LayerMapping.h"
#include "model/MacAction.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <string>

namespace lorvo {

class AppModel;

// The part of the mapping inspector that chooses the kind of output and
// edits a Mac action; below it the inspector shows its own key output while
// `isKeyOutput()` says so. The application installs the action editor's
// section through `setFactory`; without one the inspector uses a section
// that shows a Mac action already assigned, read only, and offers the key output.
class MappingOutputSection : public QWidget {
public:
    struct Inputs {
        AppModel& model;
        std::string source;
        bool isGesture = false;
        // "Assigned to this key" or "Assigned to this gesture".
        std::string assignmentLabel;
        // Writes a chosen Mac action for the source; it holds no widget and
        // drops a choice that completes after another layer, application
        // override or swipe was selected.
        std::function<void(const MacAction&)> assign;
        // The section calls it once the user picked another kind of output.
        std::function<void()> outputDidChange;
    };
    using Factory = std::function<MappingOutputSection*(const Inputs& inputs, QWidget* parent)>;

    static void setFactory(Factory factory);
    static const Factory& factory();
    // The installed section, or the read-only one.
    static MappingOutputSection* make(const Inputs& inputs, QWidget* parent);

    using QWidget::QWidget;
    // At the first appearance and every time the mapping shown for the source
    // changes: the section takes its kind from it.
    virtual void load(const std::optional<LayerMapping>& displayed) = 0;
    // Whether the kind shown is a key to send.
    virtual bool isKeyOutput() const = 0;
};

} // namespace lorvo
