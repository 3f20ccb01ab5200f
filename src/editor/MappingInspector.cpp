// SPDX-License-Identifier: MIT
#include "editor/MappingInspector.h"

#include "editing/AppModel.h"
#include "editor/KeyChooser.h"
#include "editor/MappingOutputSection.h"
#include "ui/kit/Buttons.h"
#include "ui/kit/Controls.h"
#include "ui/kit/InspectorCard.h"
#include "ui/kit/InspectorRows.h"
#include "ui/kit/LayoutItems.h"
#include "ui/kit/PlainLabel.h"
#include "ui/kit/TooltipWidgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace lorvo {

namespace {

// Shows and edits the mapping of one key or swipe, drawing on a MappingInspectorState for every
// value and rule. refresh() is the centre: it reloads the state if the shown mapping changed,
// works out which sections are needed, has build() remake the widgets only if that set differs,
// then fills in texts, chips and the chosen key. Edits go through the state to the model and come
// back by way of refresh(). The output section is made once in the constructor and survives each
// rebuild, while the labels, chips and chooser do not.
QLabel* wrapping(const QString& text, const FontToken& font, const PaletteColor& ink, QWidget* parent,
                 const char* name) {
    QLabel* label = plainLabel(text, KitStyle::font(font), ink, parent);
    label->setObjectName(QString::fromUtf8(name));
    label->setWordWrap(true);
    return label;
}

constexpr FontToken message{13, FontWeight::regular};
constexpr FontToken detailText{12, FontWeight::medium};

} // namespace

// The source is moved into state_, so the code below reads it back from the state's subject. The
// state must exist before the output section, which takes its label and its assigner from it.
MappingInspector::MappingInspector(AppModel& model, KeyboardPresentation& keyboard, std::string source, bool isGesture,
                                   QWidget* parent)
    : QWidget(parent), model_(model), keyboard_(keyboard), state_(model, keyboard, std::move(source), isGesture),
      stack_(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("mappingInspector"));
    stack_->setContentsMargins(0, 0, 0, 0);
    stack_->setSpacing(16);
    MappingOutputSection::Inputs inputs{model_,
                                        state_.subject().source,
                                        state_.subject().isGesture,
                                        std::string(state_.assignmentLabel()),
                                        state_.macActionAssigner(),
                                        {}};
    // The kind changed: the key output below appears or goes on the next turn.
    inputs.outputDidChange = [this] { QTimer::singleShot(0, this, [this] { refresh(); }); };
    // The host and section are made before the first refresh(), since shape() asks output_ for its
    // kind and clear() spares the host.
    outputHost_ = new QWidget(this);
    auto* host = new QVBoxLayout(outputHost_);
    host->setContentsMargins(0, 0, 0, 0);
    output_ = MappingOutputSection::make(inputs, outputHost_);
    output_->setObjectName(QStringLiteral("outputSection"));
    host->addWidget(output_);
    refresh();
}

// Gathers just the conditions that decide which widgets exist. A changed text or chip leaves the
// shape equal, so refresh() updates the widgets in place and the chooser is kept.
MappingInspector::Shape MappingInspector::shape() const {
    Shape shape;
    shape.isNotice = state_.triggerNotice().has_value();
    shape.hasApplication = state_.applicationHeader().has_value();
    shape.isKeyOutput = output_->isKeyOutput();
    return shape;
}

void MappingInspector::clear() {
    // The output section lives as long as the inspector: its kind is the
    // user's choice in progress.
    dropLayoutItems(*stack_, outputHost_);
    // These labels went with the dropped layout items. Nulling them, and emptying the chips below,
    // keeps refresh() from writing to widgets of an earlier shape.
    noticeMessage_ = savedMapping_ = applicationName_ = defaultLine_ = usingDefault_ = nullptr;
    chips_.clear();
    chooser_ = nullptr;
}

// Lays out the widgets from top to bottom for one shape. Most labels start empty, because
// refresh() fills them right after this returns.
void MappingInspector::build(const Shape& shape) {
    clear();
    // Remembered so the next refresh() with an equal shape skips the rebuild.
    built_ = shape;
    if (shape.isNotice) {
        auto* card = new InspectorCard(std::string(MappingInspectorState::triggerCardTitle), std::nullopt, this);
        card->setObjectName(QStringLiteral("triggerNoticeCard"));
        auto* body = new QWidget;
        auto* lines = new QVBoxLayout(body);
        lines->setContentsMargins(12, 12, 12, 12);
        lines->setSpacing(10);
        noticeMessage_ = wrapping({}, message, Palette::textSecondary, body, "triggerNoticeMessage");
        lines->addWidget(noticeMessage_);
        savedMapping_ = wrapping({}, detailText, Palette::textSecondary, body, "savedMapping");
        lines->addWidget(savedMapping_);
        auto* edit = new QPushButton(viewText(MappingInspectorState::editTriggerTitle), body);
        edit->setObjectName(QStringLiteral("editTrigger"));
        RoundedActionStyle::apply(*edit, false);
        connect(edit, &QPushButton::clicked, this, [this] { state_.editTrigger(); });
        lines->addWidget(edit, 0, Qt::AlignLeft);
        card->addRow(body);
        stack_->addWidget(card);
        // The notice replaces everything else, so the output host is left out of the stack;
        // refresh() hides it for this shape.
        return;
    }
    // Whether this is a swipe is not part of Shape because the subject is chosen at construction,
    // not per redraw.
    if (state_.subject().isGesture) {
        stack_->addWidget(wrapping(viewText(MappingInspectorState::swipeHint), detailText, Palette::textSecondary, this,
                                   "swipeHint"));
    }
    if (shape.hasApplication) {
        auto* header = new QWidget(this);
        header->setObjectName(QStringLiteral("applicationHeader"));
        auto* lines = new QVBoxLayout(header);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(6);
        applicationName_ = wrapping({}, TypeScale::captionStrong, Palette::textSecondary, header, "applicationName");
        defaultLine_ = wrapping({}, detailText, Palette::textTertiary, header, "defaultLine");
        // The line keeps its room when it goes, so that what is below it (the
        // key chooser's search field) stays where the pointer is: made with
        // its text, shown or not.
        usingDefault_ =
            wrapping(QString::fromStdString(MappingInspectorState::usingDefaultText(state_.subject().isGesture)),
                     detailText, Palette::textSecondary, header, "usingDefault");
        QSizePolicy keepsRoom = usingDefault_->sizePolicy();
        keepsRoom.setRetainSizeWhenHidden(true);
        usingDefault_->setSizePolicy(keepsRoom);
        lines->addWidget(applicationName_);
        lines->addWidget(defaultLine_);
        lines->addWidget(usingDefault_);
        stack_->addWidget(header);
    }
    stack_->addWidget(outputHost_);
    // Without a key output chips_ stays empty and chooser_ stays null, and refresh() allows for
    // both.
    if (!shape.isKeyOutput) return;

    auto* card = new InspectorCard(std::string(MappingInspectorState::outputCardTitle), std::nullopt, this);
    card->setObjectName(QStringLiteral("outputCard"));
    auto* chipRow = new QWidget;
    auto* chipLayout = new QHBoxLayout(chipRow);
    chipLayout->setContentsMargins(0, 0, 0, 0);
    chipLayout->setSpacing(5);
    for (const MappingInspectorState::Chip& chip : state_.chips()) {
        auto* view = new CycleChip(chip.symbol, std::nullopt, chip.isOn, chipRow);
        view->setObjectName(QStringLiteral("outputModifierChip"));
        TooltipModifier::set(*view, chip.name);
        view->setAccessibleName(QString::fromStdString(chip.name));
        // Copied out because the chip belongs to a temporary list that is gone by the time of a
        // click.
        const Modifier modifier = chip.modifier;
        // The refresh is needed even if nothing was written: with no key assigned yet, the toggle
        // changes only the state's modifier set, and this redraw is what lights the chip.
        connect(view, &QAbstractButton::clicked, this, [this, modifier] {
            state_.toggleModifier(modifier);
            refresh();
        });
        chipLayout->addWidget(view);
        chips_.push_back(view);
    }
    card->addRow(new InspectorWideRow(std::string(MappingInspectorState::modifiersRowTitle), false, chipRow));
    stack_->addWidget(card);
    chooser_ = new KeyChooser(keyboard_, 5, std::nullopt, false, this);
    chooser_->onChoose = [this](const std::string& key) { state_.setChosenKey(key); };
    stack_->addWidget(chooser_);
}

// The order matters: load the mapping, compute the shape, rebuild if needed, then fill in values.
// Loading can change the output kind, and the shape depends on that kind.
void MappingInspector::refresh() {
    // The shown mapping changed (an edit here, undo, paste, another window):
    // the chips and the output kind start again from it.
    const std::optional<LayerMapping> displayed = state_.displayedMapping();
    // loaded_ covers the first call for an unassigned source, where an empty mapping equals the
    // initial shownMapping_ and would otherwise skip the load. Later, an unchanged mapping leaves
    // modifiers toggled ahead of a key choice alone.
    if (!loaded_ || displayed != shownMapping_) {
        state_.loadState(displayed);
        output_->load(displayed);
        shownMapping_ = displayed;
        loaded_ = true;
    }
    const Shape now = shape();
    // built_ starts empty and so differs from any shape, which makes the first call build.
    if (built_ != now) build(now);
    // A section with nothing to show takes no room, not even the stack's spacing.
    outputHost_->setVisible(!now.isNotice && !output_->isHidden());

    if (now.isNotice) {
        const auto notice = state_.triggerNotice();
        noticeMessage_->setText(QString::fromStdString(notice->message));
        savedMapping_->setText(QString::fromStdString(notice->savedMapping.value_or(std::string())));
        savedMapping_->setVisible(notice->savedMapping.has_value());
        return;
    }
    // The same header test set hasApplication in the shape, so the three labels exist whenever
    // this branch runs.
    if (const auto header = state_.applicationHeader()) {
        applicationName_->setText(QString::fromStdString(header->name));
        defaultLine_->setText(QString::fromStdString(header->defaultLine));
        if (header->usingDefault) usingDefault_->setText(QString::fromStdString(*header->usingDefault));
        usingDefault_->setVisible(header->usingDefault.has_value());
    }
    const std::vector<MappingInspectorState::Chip> chips = state_.chips();
    // Stops at the shorter list, so it does nothing when no chips were built.
    for (std::size_t index = 0; index < chips_.size() && index < chips.size(); ++index)
        chips_[index]->setState(chips[index].symbol, std::nullopt, chips[index].isOn);
    if (chooser_) chooser_->setSelection(state_.chosenKey());
}

} // namespace lorvo
