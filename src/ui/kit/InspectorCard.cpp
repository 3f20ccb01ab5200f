// SPDX-License-Identifier: MIT
#include "ui/kit/InspectorCard.h"

#include "ui/kit/CardFrame.h"
#include "ui/kit/InspectorBlockLooks.h"
#include "ui/kit/PlainLabel.h"

#include <QLabel>
#include <QVBoxLayout>

namespace lorvo {

// Stacks an optional caption, a rounded frame and a footer in one column. The constructor builds
// these parts once, and addRow then appends to the layout inside the frame. The caption exists
// only when a title is given, so titleLabel() can return null, while the footer label is always
// made and setFooter shows or hides it later.
InspectorCard::InspectorCard(std::optional<std::string> title, const std::optional<std::string>& footer,
                             QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("inspectorCard"));
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(int(InspectorMetrics::cardSpacing));
    if (title) {
        title_ = plainLabel(QString::fromStdString(*title), KitStyle::font(TypeScale::captionStrong),
                            Palette::textSecondary, this);
        title_->setObjectName(QStringLiteral("cardTitle"));
        title_->setContentsMargins(InspectorMetrics::textInset, 0, InspectorMetrics::textInset, 0);
        stack->addWidget(title_);
    }
    card_ = new CardFrame(InspectorMetrics::cardCornerRadius, this);
    rows_ = new QVBoxLayout(card_);
    // Without margins or spacing here, rows touch each other and the frame's edges; insets are
    // left to the rows.
    rows_->setContentsMargins(0, 0, 0, 0);
    rows_->setSpacing(0);
    stack->addWidget(card_);
    footer_ = plainLabel(QString(), KitStyle::font(TypeScale::caption), Palette::textTertiary, this);
    footer_->setObjectName(QStringLiteral("cardFooter"));
    footer_->setWordWrap(true);
    footer_->setContentsMargins(InspectorMetrics::textInset, 0, InspectorMetrics::textInset, 0);
    stack->addWidget(footer_);
    setFooter(footer);
}

void InspectorCard::addRow(QWidget* row) { rows_->addWidget(row); }

void InspectorCard::setFooter(const std::optional<std::string>& footer) {
    footer_->setText(footer ? QString::fromStdString(*footer) : QString());
    // A hidden label takes no room in the column. An empty string still counts as a footer and
    // keeps the label visible.
    footer_->setVisible(footer.has_value());
}

} // namespace lorvo
