// SPDX-License-Identifier: MIT
#include "editor/LayerInspector.h"

#include "editing/AppModel.h"
#include "editor/KeyChooser.h"
#include "editor/TriggerPickers.h"
#include "ui/kit/InspectorCard.h"
#include "ui/kit/InspectorPicker.h"
#include "ui/kit/InspectorRows.h"
#include "ui/kit/LayoutItems.h"
#include "ui/kit/PlainLabel.h"

#include <QLabel>
#include <QVBoxLayout>

namespace lorvo {

namespace {

// Shows the selected layer as a column of cards and passes edits on to the model. refresh() works
// out a Shape, has build() replace the controls only when it differs from built_, and then fills
// in the current values. Edits run the other way, from a control's callback to a setter of state_,
// which writes the model. Nothing here listens for model changes, so after one the owner has to
// call refresh().
std::string text(std::string_view view) { return std::string(view); }

} // namespace

LayerInspector::LayerInspector(AppModel& model, KeyboardPresentation& keyboard, QWidget* parent)
    : QWidget(parent), model_(model), keyboard_(keyboard), state_(model, keyboard), stack_(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("layerInspector"));
    stack_->setContentsMargins(0, 0, 0, 0);
    stack_->setSpacing(16);
    refresh();
}

LayerInspector::Shape LayerInspector::shape() const {
    return {state_.isBaseLayer(), state_.tapChoice(), state_.tapMacActionTitle()};
}

// Control pointers are nulled together with the layout's items, so none is left pointing at a
// dropped control. A null tapKey_ also tells refresh() that there is no key row to fill.
void LayerInspector::clear() {
    dropLayoutItems(*stack_);
    triggerCard_ = otherKeysCard_ = nullptr;
    triggerKey_ = nullptr;
    chips_ = nullptr;
    otherKeys_ = tap_ = nullptr;
    tapKey_ = nullptr;
}

void LayerInspector::build(const Shape& shape) {
    clear();
    // Recorded before the base-layer return below; otherwise each refresh of the base layer would
    // build its note again.
    built_ = shape;
    if (shape.isBase) {
        QLabel* note = plainLabel(QString::fromStdString(text(LayerInspectorState::baseLayerText)),
                                  KitStyle::font(TypeScale::body), Palette::textSecondary, this);
        note->setObjectName(QStringLiteral("baseLayerNote"));
        note->setWordWrap(true);
        stack_->addWidget(note);
        // The control pointers stay null here, which is why refresh() also stops early for a base
        // layer.
        return;
    }

    triggerCard_ = new InspectorCard(text(LayerInspectorState::triggerCardTitle), std::string(), this);
    triggerCard_->setObjectName(QStringLiteral("triggerCard"));
    triggerKey_ = new TriggerKeyField(keyboard_);
    triggerKey_->onChoose = [this](const TriggerKey& key) { state_.setTriggerKey(key); };
    triggerCard_->addRow(new InspectorRow(text(LayerInspectorState::keyRowTitle), true, triggerKey_));
    chips_ = new ModifierChips;
    chips_->onCycle = [this](ModifierChipsState::Family family) { state_.cycleModifier(family); };
    triggerCard_->addRow(new InspectorWideRow(text(LayerInspectorState::modifiersRowTitle), false, chips_));
    stack_->addWidget(triggerCard_);

    otherKeysCard_ = new InspectorCard(text(LayerInspectorState::otherKeysCardTitle), std::string(), this);
    otherKeysCard_->setObjectName(QStringLiteral("otherKeysCard"));
    otherKeys_ = new InspectorPicker({});
    otherKeys_->setObjectName(QStringLiteral("otherKeysPicker"));
    otherKeysCard_->addRow(new InspectorRow(text(LayerInspectorState::sendRowTitle), false, otherKeys_));
    stack_->addWidget(otherKeysCard_);

    auto* tapCard = new InspectorCard(text(LayerInspectorState::tapCardTitle), std::nullopt, this);
    tapCard->setObjectName(QStringLiteral("tapCard"));
    tap_ = new InspectorPicker({});
    tap_->setObjectName(QStringLiteral("tapPicker"));
    // The flag is true when the "Sends" row comes next, just as the Key row has it above the
    // Modifiers row.
    tapCard->addRow(
        new InspectorRow(text(LayerInspectorState::onTapRowTitle), shape.tap == TapActionChoice::sendKey, tap_));
    if (shape.tap == TapActionChoice::sendKey) {
        tapKey_ = new CompactKeyField(keyboard_);
        tapKey_->onChoose = [this](const std::string& key) { state_.setTapKey(key); };
        tapCard->addRow(new InspectorRow(text(LayerInspectorState::sendsRowTitle), false, tapKey_));
    }
    if (shape.macActionTitle) {
        QLabel* title = plainLabel(QString::fromStdString(*shape.macActionTitle), KitStyle::font(TypeScale::body),
                                   Palette::textPrimary, tapCard);
        title->setObjectName(QStringLiteral("tapMacAction"));
        title->setWordWrap(true);
        title->setContentsMargins(12, 12, 12, 12);
        tapCard->addRow(title);
    }
    stack_->addWidget(tapCard);
}

// Going from "Do nothing" to "Send key" changes Shape::tap, so the cards are built anew. Replacing
// the sent key escape by another leaves the Shape equal, and only setSelection() at the end shows
// it.
void LayerInspector::refresh() {
    const Shape now = shape();
    // built_ starts empty, and an empty optional differs from every Shape, so the constructor's
    // call builds the first controls.
    if (built_ != now) build(now);
    if (now.isBase) return;

    const LayerTrigger trigger = state_.trigger();
    triggerKey_->setTrigger(trigger.key);
    chips_->setTrigger(trigger);
    triggerCard_->setFooter(state_.triggerHint());

    otherKeys_->setTitle(std::string(state_.otherKeysTitle()));
    std::vector<PickerOption> modes;
    // Two modes are offered, and otherKeysMode() answers with one of these two whatever is stored,
    // so exactly one entry is checked.
    for (const LayerOutputMode mode : {LayerOutputMode::layer, LayerOutputMode::injectAndLayer})
        modes.push_back({std::string(LayerInspectorState::title(mode)), state_.otherKeysMode() == mode,
                         [this, mode] { state_.setOtherKeysMode(mode); }});
    otherKeys_->setSections({{std::nullopt, std::move(modes)}});
    otherKeysCard_->setFooter(std::string(state_.otherKeysFooter()));

    const TapActionChoice current = state_.tapChoice();
    tap_->setTitle(std::string(title(current)));
    std::vector<PickerOption> choices;
    for (const TapActionChoice choice : state_.availableTapChoices())
        choices.push_back(
            {std::string(title(choice)), choice == current, [this, choice] { state_.setTapChoice(choice); }});
    tap_->setSections({{std::nullopt, std::move(choices)}});
    if (tapKey_) tapKey_->setSelection(state_.tapKey().value_or(std::string()));
}

} // namespace lorvo
