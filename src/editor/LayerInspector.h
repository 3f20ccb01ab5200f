// SPDX-License-Identifier: MIT
#pragma once

#include "editor/LayerInspectorState.h"

#include <QWidget>

#include <optional>
#include <string>

class QLabel;
class QVBoxLayout;

namespace lorvo {

class CompactKeyField;
class InspectorCard;
class InspectorPicker;
class KeyboardPresentation;
class ModifierChips;
class TriggerKeyField;

// The inspector of the selected layer: for the base layer a sentence, for a
// triggered layer the trigger, "Other keys" and tap-action cards. Its
// controls stay while only values change, so an open key chooser stays open.
class LayerInspector : public QWidget {
public:
    LayerInspector(AppModel& model, KeyboardPresentation& keyboard, QWidget* parent = nullptr);

    // Reads the selected layer again.
    void refresh();

    TriggerKeyField* triggerKeyField() const { return triggerKey_; }
    ModifierChips* modifierChips() const { return chips_; }
    InspectorPicker* otherKeysPicker() const { return otherKeys_; }
    InspectorPicker* tapPicker() const { return tap_; }
    CompactKeyField* tapKeyField() const { return tapKey_; }
    InspectorCard* triggerCard() const { return triggerCard_; }

private:
    // What decides which controls exist: the base layer, the kind of tap action and a Mac action's title.
    struct Shape {
        bool isBase = false;
        TapActionChoice tap = TapActionChoice::none;
        std::optional<std::string> macActionTitle;
        friend bool operator==(const Shape&, const Shape&) = default;
    };
    Shape shape() const;
    void build(const Shape& shape);
    void clear();

    AppModel& model_;
    KeyboardPresentation& keyboard_;
    LayerInspectorState state_;
    QVBoxLayout* stack_;
    std::optional<Shape> built_;
    InspectorCard* triggerCard_ = nullptr;
    TriggerKeyField* triggerKey_ = nullptr;
    ModifierChips* chips_ = nullptr;
    InspectorCard* otherKeysCard_ = nullptr;
    InspectorPicker* otherKeys_ = nullptr;
    InspectorPicker* tap_ = nullptr;
    CompactKeyField* tapKey_ = nullptr;
};

} // namespace lorvo
