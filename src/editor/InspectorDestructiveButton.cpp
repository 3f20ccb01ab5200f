// SPDX-License-Identifier: MIT
#include "editor/InspectorDestructiveButton.h"

#include "ui/kit/Alerts.h"
#include "ui/kit/ControlPainting.h"
#include "ui/kit/KitStyle.h"
#include "ui/kit/LongWords.h"

#include <QMessageBox>
#include <QPainter>
#include <QPushButton>

namespace lorvo {

// Draws a full-width button whose colours blend with hover, and puts an optional question in front
// of its action. A click reaches press(), which either runs the action straight away or opens a
// window-modal message box. The box reports back when it finishes, and only its destructive answer
// leads on to the action. The title is both the button's text and the label of that answer, so the
// two cannot drift apart.
InspectorDestructiveButton::InspectorDestructiveButton(std::string title, std::optional<std::string> confirm,
                                                       std::function<void()> action, QWidget* parent)
    : QAbstractButton(parent), title_(std::move(title)), confirm_(std::move(confirm)), action_(std::move(action)),
      hover_(new HoverTracker(*this, DestructiveButtonLook::hoverAnimation.duration)) {
    setObjectName(QStringLiteral("destructiveButton"));
    setText(QString::fromStdString(title_));
    setFont(KitStyle::font(TypeScale::body));
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setFixedHeight(InspectorMetrics::destructiveHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, [this] { press(); });
}

QSize InspectorDestructiveButton::sizeHint() const {
    // The text's width gets 32 added, so an 80-wide title asks for 112. The same size is the
    // minimum, which keeps a layout from squeezing the title.
    return {fontMetrics().horizontalAdvance(text()) + 32, InspectorMetrics::destructiveHeight};
}

QSize InspectorDestructiveButton::minimumSizeHint() const { return sizeHint(); }

void InspectorDestructiveButton::press() {
    if (!confirm_) {
        action_();
        return;
    }
    // One question at a time: confirmation_ is a QPointer and the box deletes itself on close, so
    // it turns null again without a reset here.
    if (confirmation_) return;
    auto* box = new QMessageBox(this);
    box->setObjectName(QStringLiteral("destructiveConfirmation"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    setAlertTexts(*box, *confirm_, {});
    QPushButton* destroy = box->addButton(QString::fromStdString(title_), QMessageBox::DestructiveRole);
    destroy->setObjectName(QStringLiteral("confirmButton"));
    QPushButton* cancel = box->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    // Return and Escape both land on Cancel, so the destructive answer has to be picked
    // deliberately.
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    // The action may rebuild the column and this button with it: it runs last,
    // from a copy, once the question is closed.
    connect(box, &QMessageBox::finished, box, [box, destroy, action = action_] {
        if (box->clickedButton() == destroy) action();
    });
    Alerts::fitToTitle(*box);
    confirmation_ = box;
    box->open();
}

void InspectorDestructiveButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const DestructiveButtonLook quiet = destructiveButtonLook(false);
    const DestructiveButtonLook hot = destructiveButtonLook(true);
    // One hover amount drives both fill and ink, so the two change in step.
    const double amount = hover_->amount();
    using ControlPainting::color;
    ControlPainting::fill(painter, QRectF(rect()), InspectorMetrics::destructiveCornerRadius,
                          ControlPainting::mix(color(quiet.fill), color(hot.fill), amount));
    painter.setPen(ControlPainting::mix(color(quiet.ink), color(hot.ink), amount));
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
}

} // namespace lorvo
