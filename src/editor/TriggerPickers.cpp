// SPDX-License-Identifier: MIT
#include "editor/TriggerPickers.h"

#include "editor/KeyChooser.h"
#include "ui/kit/Controls.h"
#include "ui/kit/InspectorPicker.h"
#include "ui/kit/KeyboardPresentation.h"
#include "ui/kit/TooltipWidgets.h"

#include <QHBoxLayout>

namespace lorvo {

TriggerKeyField::TriggerKeyField(KeyboardPresentation& keyboard, QWidget* parent)
    : QWidget(parent), keyboard_(keyboard), picker_(new InspectorPicker({}, this)) {
    setObjectName(QStringLiteral("triggerKeyField"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(picker_);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Gives the field a title and a full menu before its owner sets the real trigger.
    setTrigger(TriggerKey::capsLock());
}

// `popover_` is a `QPointer`, so it turns null by itself once the popover is deleted.
bool TriggerKeyField::isChoosing() const { return popover_ != nullptr && popover_->isVisible(); }

QSize TriggerKeyField::sizeHint() const { return picker_->sizeHint(); }

// Rebuilds the title and the whole menu, as the check mark and the catalogue entry depend on the
// trigger. It does not call `onChoose`, so an owner can pass on a changed trigger without causing
// another write.
void TriggerKeyField::setTrigger(const TriggerKey& trigger) {
    trigger_ = trigger;
    const TriggerKeyFieldState state(trigger_, keyboard_);
    picker_->setTitle(state.title());
    std::vector<PickerSection> sections;
    for (const TriggerKeyFieldState::Section& section : state.sections()) {
        PickerSection shown{section.header, {}};
        // Each option captures a copy of its choice, since the sections looped over are gone when
        // the user picks.
        for (const TriggerKeyFieldState::Entry& entry : section.entries)
            shown.options.push_back({entry.title, entry.isChecked, [this, choice = entry.choice] { choose(choice); }});
        sections.push_back(std::move(shown));
    }
    picker_->setSections(std::move(sections));
    // A chooser that is still around follows the new trigger; a fixed key clears its selection.
    if (popover_) popover_->chooser()->setSelection(state.chooserSelection());
}

// Leaves `trigger_` alone: the field shows the new key only when the owner calls `setTrigger`. The
// key can be dereferenced because a choice without one has taken the first branch.
void TriggerKeyField::choose(const TriggerKeyFieldState::Choice& choice) {
    if (choice.isOther()) {
        openChooser();
    } else if (onChoose) {
        onChoose(*choice.key);
    }
}

void TriggerKeyField::openChooser() {
    // Closes an earlier popover before the pointer to it is replaced, so two are not left open.
    if (popover_) popover_->close();
    popover_ = new KeyChooserPopover(keyboard_, picker_);
    popover_->chooser()->setSelection(TriggerKeyFieldState(trigger_, keyboard_).chooserSelection());
    popover_->chooser()->onChoose = [this](const std::string& name) {
        // The key is built from `name` before the popover closes, so nothing later relies on the
        // chooser's string. Closing comes before `onChoose`, so the owner's handler runs with the
        // chooser dismissed.
        const TriggerKey chosen = TriggerKeyFieldState::chosenKey(name);
        if (popover_) popover_->close();
        if (onChoose) onChoose(chosen);
    };
    popover_->present();
}

ModifierChips::ModifierChips(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("modifierChips"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(5);
    // The stretch stays last and keeps the chips packed at the leading edge.
    row->addStretch(1);
}

void ModifierChips::setTrigger(const LayerTrigger& trigger) {
    const std::vector<ModifierChipsState::Chip> chips = ModifierChipsState::chips(trigger);
    // Made with the first trigger they show, so they appear in their state
    // rather than animating into it.
    if (chips_.empty()) {
        // The cast holds because the constructor installs a `QHBoxLayout`.
        auto* row = static_cast<QHBoxLayout*>(layout());
        for (const ModifierChipsState::Chip& shown : chips) {
            auto* chip = new CycleChip(shown.symbol, shown.detail, shown.isOn, this);
            chip->setObjectName(QStringLiteral("triggerModifierChip"));
            // The family is captured by value, as `shown` refers to a local list.
            connect(chip, &QAbstractButton::clicked, this, [this, family = shown.family] {
                if (onCycle) onCycle(family);
            });
            // The count of chips made so far is the insert position: 0, 1, 2, 3, each time just
            // before the stretch.
            row->insertWidget(int(chips_.size()), chip, 0, Qt::AlignVCenter);
            chips_.push_back(chip);
        }
    }
    // Also runs right after the chips are made, since tooltips and accessible names are set only
    // here. Later calls reuse the widgets, which needs the same number of chips in the same order
    // each time.
    for (std::size_t index = 0; index < chips.size(); ++index) {
        chips_[index]->setState(chips[index].symbol, chips[index].detail, chips[index].isOn);
        TooltipModifier::set(*chips_[index], chips[index].tooltip);
        chips_[index]->setAccessibleName(QString::fromStdString(chips[index].tooltip));
    }
}

} // namespace lorvo
