// SPDX-License-Identifier: MIT
#include "ui/kit/InspectorRows.h"

#include "ui/kit/ElidedLabel.h"
#include "ui/kit/InspectorBlockLooks.h"
#include "ui/kit/KitStyle.h"
#include "ui/kit/PlainLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace lorvo {

namespace {

// Builds the inspector's rows from shared parts: a column that holds the content and, below it, an
// optional divider. The label and status rows place their content on a line of a common minimum
// height, while the wide row stacks a wrapping label over its content. Widgets passed in are
// reparented into the row, which then owns them.
QVBoxLayout* column(QWidget& row) {
    auto* stack = new QVBoxLayout(&row);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    return stack;
}

QHBoxLayout* line(QVBoxLayout& stack, QWidget& row) {
    auto* inner = new QWidget(&row);
    // The minimum applies to the inner widget, not the row, so the divider adds to it: a row is at
    // least 48 high, or 49 with its line.
    inner->setMinimumHeight(InspectorMetrics::rowMinimumHeight);
    auto* layout = new QHBoxLayout(inner);
    layout->setContentsMargins(InspectorMetrics::textInset, 0, InspectorMetrics::textInset, 0);
    layout->setSpacing(InspectorMetrics::rowSpacing);
    stack.addWidget(inner);
    return layout;
}

} // namespace

InspectorDivider::InspectorDivider(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("rowDivider"));
    setFixedHeight(1);
    // The line passes mouse events through to the row beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void InspectorDivider::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Starts at the text inset and runs to the right edge: in a row 300 wide it covers 12 to 300.
    painter.fillRect(QRect(InspectorMetrics::textInset, 0, width() - InspectorMetrics::textInset, 1),
                     KitStyle::color(Palette::separator, InspectorMetrics::dividerOpacity));
}

InspectorRow::InspectorRow(const std::string& label, bool divider, QWidget* control, QWidget* parent)
    : QWidget(parent), control_(control) {
    setObjectName(QStringLiteral("inspectorRow"));
    QVBoxLayout* stack = column(*this);
    QHBoxLayout* layout = line(*stack, *this);
    label_ = new ElidedLabel(KitStyle::font(TypeScale::body), KitStyle::color(Palette::textPrimary));
    label_->setText(label);
    // The label has the only stretch on the line, so it takes the spare width and is the part that
    // gets cut when room is short.
    layout->addWidget(label_, 1, Qt::AlignVCenter);
    layout->addSpacing(InspectorMetrics::rowMinimumGap);
    auto* frame = new QWidget;
    // The fixed frame gives controls of different widths a common trailing edge; the stretch
    // before the control pushes it there.
    frame->setFixedWidth(InspectorMetrics::controlWidth);
    auto* frameLayout = new QHBoxLayout(frame);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    frameLayout->addStretch(1);
    // The control is used without a check from here on, so it must not be null.
    control->setParent(frame);
    control->setAccessibleName(QString::fromStdString(label));
    frameLayout->addWidget(control);
    layout->addWidget(frame, 0, Qt::AlignVCenter);
    // divider_ stays null without a line, which is what hasDivider() tests.
    if (divider) stack->addWidget(divider_ = new InspectorDivider(this));
}

InspectorStatusRow::InspectorStatusRow(const std::string& text, QColor ink, bool divider, QWidget* action,
                                       QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("inspectorStatusRow"));
    QVBoxLayout* stack = column(*this);
    QHBoxLayout* layout = line(*stack, *this);
    text_ = new ElidedLabel(KitStyle::font(TypeScale::body), ink);
    text_->setText(text);
    layout->addWidget(text_, 1, Qt::AlignVCenter);
    layout->addSpacing(InspectorMetrics::statusRowMinimumGap);
    // Unlike the control of InspectorRow, the action may be null; the text then has the line to
    // itself.
    if (action) layout->addWidget(action, 0, Qt::AlignVCenter);
    if (divider) stack->addWidget(new InspectorDivider(this));
}

InspectorWideRow::InspectorWideRow(const std::string& label, bool divider, QWidget* content, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("inspectorWideRow"));
    QVBoxLayout* stack = column(*this);
    auto* inner = new QWidget(this);
    auto* layout = new QVBoxLayout(inner);
    // This row has no minimum height, since its label may wrap. A label 18 high over content 32
    // high gives 10 + 18 + 7 + 32 + 10 = 77, plus 1 with a divider.
    layout->setContentsMargins(InspectorMetrics::textInset, InspectorMetrics::wideRowVerticalPadding,
                               InspectorMetrics::textInset, InspectorMetrics::wideRowVerticalPadding);
    layout->setSpacing(InspectorMetrics::wideRowSpacing);
    label_ = plainLabel(QString::fromStdString(label), KitStyle::font(TypeScale::body), Palette::textPrimary, inner);
    label_->setWordWrap(true);
    layout->addWidget(label_);
    layout->addWidget(content, 0, Qt::AlignLeft);
    stack->addWidget(inner);
    if (divider) stack->addWidget(divider_ = new InspectorDivider(this));
}

} // namespace lorvo
