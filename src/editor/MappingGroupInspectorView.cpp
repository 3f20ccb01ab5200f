// SPDX-License-Identifier: MIT
#include "editor/MappingGroupInspectorView.h"

#include "ui/kit/Buttons.h"
#include "ui/kit/ElidedLabel.h"
#include "ui/kit/InspectorCard.h"
#include "ui/kit/InspectorRows.h"
#include "ui/kit/KeyTexts.h"
#include "ui/kit/KeycapView.h"
#include "ui/kit/LayoutItems.h"
#include "ui/kit/PlainLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace lorvo {

namespace {

// Shows several selected keys as a card of rows with three copy and paste buttons beneath, all fed
// by one MappingGroupInspector that the view owns. The constructor makes the card and buttons
// once; refresh() then asks the inspector for its rows and button states, rebuilds each row
// through this helper and updates the buttons in place. A click runs the inspector's own method
// and does not redraw here, so its result shows with the next refresh().
QWidget* keyRow(const MappingGroupInspector::Row& row, bool divider) {
    auto* widget = new QWidget;
    widget->setObjectName(QStringLiteral("groupKeyRow"));
    auto* stack = new QVBoxLayout(widget);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    auto* line = new QWidget(widget);
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(12, 6, 12, 6);
    layout->setSpacing(8);
    Keycap keycap = legendKeycap(row.legend, 26, 26, 10);
    keycap.isLit = row.isLit;
    auto* view = new KeycapView(keycap, line);
    // Fixed at its size hint so the keycap keeps its shape; the texts beside it have the stretch
    // factor and take the remaining width.
    view->setFixedSize(view->sizeHint());
    layout->addWidget(view, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    auto* title = new ElidedLabel(KitStyle::font(TypeScale::body), KitStyle::color(Palette::textPrimary), line);
    title->setObjectName(QStringLiteral("groupKeyTitle"));
    title->setText(row.title);
    texts->addWidget(title);
    if (row.caption) {
        texts->addWidget(plainLabel(QString::fromStdString(*row.caption), KitStyle::font(TypeScale::caption),
                                    Palette::textTertiary, line));
    }
    layout->addLayout(texts, 1);
    stack->addWidget(line);
    if (divider) stack->addWidget(new InspectorDivider(widget));
    return widget;
}

} // namespace

// Both callbacks hold the keyboard presentation by reference, and the inspector is a member, so
// the presentation has to outlive this view.
MappingGroupInspectorView::MappingGroupInspectorView(AppModel& model, KeyboardPresentation& keyboard, QWidget* parent)
    : QWidget(parent),
      inspector_(model,
                 {[&keyboard](std::string_view key) { return keyboard.legend(key); },
                  [&keyboard](const LayerMapping& mapping) { return KeyTexts::keycapLabel(mapping, keyboard); }}) {
    setObjectName(QStringLiteral("groupInspector"));
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(16);
    card_ = new InspectorCard(std::nullopt, std::string(MappingGroupInspector::selectionHint), this);
    // The rows get a container of their own, so refresh() can empty rows_ without touching the
    // card or its hint.
    auto* rows = new QWidget;
    rows_ = new QVBoxLayout(rows);
    rows_->setContentsMargins(0, 0, 0, 0);
    rows_->setSpacing(0);
    card_->addRow(rows);
    stack->addWidget(card_);

    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(8);
    // The member pointer is captured by value because the click comes long after this lambda's
    // parameters are gone. With this as context object, the connection ends with the view.
    const auto button = [&](const char* name, auto run) {
        auto* made = new QPushButton(this);
        made->setObjectName(QString::fromUtf8(name));
        RoundedActionStyle::apply(*made, false);
        connect(made, &QPushButton::clicked, this, [this, run] { (inspector_.*run)(); });
        buttons->addWidget(made);
        return made;
    };
    copy_ = button("copyMappings", &MappingGroupInspector::copy);
    paste_ = button("pasteMapping", &MappingGroupInspector::paste);
    pasteToOriginal_ = button("pasteToOriginalKeys", &MappingGroupInspector::pasteToOriginalKeys);
    stack->addLayout(buttons);
    // Runs last because it fills rows_ and writes to all three buttons.
    refresh();
}

void MappingGroupInspectorView::refresh() {
    dropLayoutItems(*rows_);
    const std::vector<MappingGroupInspector::Row> rows = inspector_.rows();
    // A divider follows each row but the last: with three rows, indexes 0 and 1 get one and index
    // 2 does not. Adding to the index instead of subtracting from the size keeps the test right
    // for an unsigned size.
    for (std::size_t index = 0; index < rows.size(); ++index)
        rows_->addWidget(keyRow(rows[index], index + 1 < rows.size()));
    const auto show = [](QPushButton& button, const MappingGroupInspector::Button& state) {
        button.setText(QString::fromStdString(state.title));
        button.setEnabled(state.isEnabled);
    };
    show(*copy_, inspector_.copyButton());
    show(*paste_, inspector_.pasteButton());
    show(*pasteToOriginal_, inspector_.pasteToOriginalKeysButton());
}

} // namespace lorvo
