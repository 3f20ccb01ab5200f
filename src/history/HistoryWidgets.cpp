// SPDX-License-Identifier: MIT
#include "history/HistoryWidgets.h"

#include "ui/kit/KitStyle.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextDocument>

namespace lorvo {

QString plainToolTip(std::string_view text) {
    // Returns before the conversion, since an empty string is what tells Qt to show no tooltip.
    if (text.empty()) return {};
    // Rich text made from the plain text, so that no character of it is read as markup.
    return Qt::convertFromPlainText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

QLabel* plainLabel(std::string_view text, double size, FontWeight weight, const PaletteColor& ink, QWidget* parent) {
    auto* label = new QLabel(parent);
    // Set before the text: by default a QLabel guesses whether its text is markup, and a profile
    // name with tags in it would be drawn formatted.
    label->setTextFormat(Qt::PlainText);
    // The view need not end in a zero, so its length is passed along. The bytes are read as UTF-8.
    label->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    label->setFont(KitStyle::font(size, weight));
    // Starts from the label's own palette so that only the text colour differs from it.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, KitStyle::color(ink));
    label->setPalette(palette);
    return label;
}

namespace {

template <class Layout> Layout* stack(QWidget* owner, Insets insets, int spacing) {
    // With an owner the layout is installed on that widget, which then owns it. Without one it
    // belongs to nobody until the caller adds it to another layout.
    auto* layout = owner ? new Layout(owner) : new Layout;
    layout->setContentsMargins(insets.left, insets.top, insets.right, insets.bottom);
    layout->setSpacing(spacing);
    return layout;
}

} // namespace

QVBoxLayout* verticalStack(QWidget* owner, Insets insets, int spacing) {
    return stack<QVBoxLayout>(owner, insets, spacing);
}

QHBoxLayout* horizontalStack(QWidget* owner, Insets insets, int spacing) {
    return stack<QHBoxLayout>(owner, insets, spacing);
}

QScrollArea* verticalScrollArea(QWidget* content) {
    // Created without a parent, so the caller must place it in a layout or give it one.
    auto* area = new QScrollArea;
    area->setFrameShape(QFrame::NoFrame);
    // Lets the content follow the viewport's width. This goes with the horizontal bar being off,
    // as wider content could not be reached by a bar.
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    // The area takes ownership of the content and deletes it along with itself.
    area->setWidget(content);
    // A slim indicator on the background, so that rows keep their width.
    area->verticalScrollBar()->setStyleSheet(
        QStringLiteral("QScrollBar:vertical { width: 7px; background: transparent; margin: 2px 1px 2px 0; }"
                       "QScrollBar::handle:vertical { background: %1; border-radius: 3px; min-height: 24px; }"
                       "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
                       "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }")
            .arg(KitStyle::color(Palette::hairlineStrong).name()));
    return area;
}

} // namespace lorvo
