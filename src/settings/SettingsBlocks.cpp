// SPDX-License-Identifier: MIT
#include "settings/SettingsBlocks.h"

#include "ui/kit/InspectorCard.h"
#include "ui/kit/KitStyle.h"
#include "ui/kit/PlainLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace lorvo {

namespace {

// Lays out the settings rows of a card. A row gives its texts the stretching column and its
// control a fixed place on the trailing side; addSettingsRows then stacks such rows with a
// one-pixel line between neighbours. The row is its control's Qt parent, and setControl swaps the
// widget within the same layout slot.
class SettingsDivider : public QWidget {
public:
    static constexpr int inset = 16;
    SettingsDivider() {
        setFixedHeight(1);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // The separator token itself: at a third of it the line vanishes into the card's fill.
        painter.fillRect(QRect(inset, 0, width() - 2 * inset, 1), KitStyle::color(Palette::separator));
    }
};

} // namespace

// Puts the divider before each row but the first, so three rows take two dividers and a single row
// or an empty list takes none.
void addSettingsRows(InspectorCard& card, std::initializer_list<QWidget*> rows) {
    bool first = true;
    for (QWidget* row : rows) {
        if (!first) card.addRow(new SettingsDivider);
        first = false;
        card.addRow(row);
    }
}

SettingsPreferenceRow::SettingsPreferenceRow(const std::string& title, const std::string& detail, QWidget* control,
                                             QWidget* parent)
    : QWidget(parent), control_(control) {
    setMinimumHeight(minimumHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(horizontalPadding, verticalPadding, horizontalPadding, verticalPadding);
    row->setSpacing(20);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    title_ = plainLabel(viewText(title), KitStyle::font(TypeScale::body), Palette::textPrimary, this);
    detail_ = plainLabel(viewText(detail), KitStyle::font(TypeScale::caption), Palette::textSecondary, this);
    detail_->setWordWrap(true);
    texts->addWidget(title_);
    texts->addWidget(detail_);
    row->addLayout(texts, 1);
    control_->setParent(this);
    control_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    row->addWidget(control_, 0, Qt::AlignVCenter);
}

void SettingsPreferenceRow::setDetail(const std::string& detail) {
    const QString text = viewText(detail);
    if (detail_->text() != text) detail_->setText(text);
}

void SettingsPreferenceRow::setControl(QWidget* control) {
    // Without this, passing the present control again would end in deleting it below while it is
    // still in use.
    if (control == control_) return;
    auto* row = static_cast<QHBoxLayout*>(layout());
    control->setParent(this);
    control->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // replaceWidget hands back the old layout item, now the caller's to free, and leaves the old
    // widget alive, so that one is deleted separately below.
    delete row->replaceWidget(control_, control);
    row->setAlignment(control, Qt::AlignVCenter);
    delete control_;
    control_ = control;
    // A widget given to a parent that is already visible stays hidden until it is shown.
    control_->show();
}

} // namespace lorvo
