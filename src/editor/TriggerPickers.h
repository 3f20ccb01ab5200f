// SPDX-License-Identifier: MIT
#pragma once

#include "editor/ModifierChipsState.h"
#include "editor/TriggerKeyFieldState.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

namespace lorvo {

class CycleChip;
class InspectorPicker;
class KeyboardPresentation;
class KeyChooserPopover;

// The trigger key's pop-up field: a pick of a fixed key is written at once;
// "Other key…" opens a key chooser below the field, and a key chosen there is
// written and closes it.
class TriggerKeyField : public QWidget {
public:
    TriggerKeyField(KeyboardPresentation& keyboard, QWidget* parent = nullptr);

    void setTrigger(const TriggerKey& trigger);
    const TriggerKey& trigger() const { return trigger_; }
    std::function<void(const TriggerKey& key)> onChoose;

    InspectorPicker* picker() const { return picker_; }
    bool isChoosing() const;
    KeyChooserPopover* popover() const { return popover_; }
    QSize sizeHint() const override;

private:
    void choose(const TriggerKeyFieldState::Choice& choice);
    void openChooser();

    KeyboardPresentation& keyboard_;
    TriggerKey trigger_;
    InspectorPicker* picker_;
    QPointer<KeyChooserPopover> popover_;
};

// The four modifier chips of a trigger; a click hands its family to `onCycle`.
class ModifierChips : public QWidget {
public:
    explicit ModifierChips(QWidget* parent = nullptr);

    void setTrigger(const LayerTrigger& trigger);
    std::function<void(ModifierChipsState::Family family)> onCycle;
    const std::vector<CycleChip*>& chips() const { return chips_; }

private:
    std::vector<CycleChip*> chips_;
};

} // namespace lorvo
