// SPDX-License-Identifier: MIT
#include "cheatsheet/CheatSheetView.h"

#include "ui/kit/KeyboardLayoutView.h"
#include "ui/kit/KeycapPainter.h"
#include "ui/kit/KitStyle.h"
#include "ui/kit/OverlaySurface.h"
#include "ui/kit/TrackpadView.h"
#include "ui/kit/ViewText.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace lorvo {
namespace {

using Look = CheatSheetContent;

// The shown layer's own keys on a board of the sheet's width: a picture only,
// which clicks and the focus pass by.
KeyboardViewInputs keyboardInputs(const CheatSheetContent& content, double width) {
    // Fields not set here keep their defaults. refresh() compares the mappings and the trigger key
    // before it passes new inputs on, so another field that can change needs a comparison there
    // too.
    KeyboardViewInputs inputs;
    inputs.mappings = content.mappings;
    inputs.triggerKey = content.triggerKey;
    inputs.width = width;
    return inputs;
}

QLabel* legendLabel(std::string_view value) {
    auto* label = new QLabel(viewText(value));
    // Without this the label would guess the format, and a value that looks like markup would be
    // rendered instead of shown as written.
    label->setTextFormat(Qt::PlainText);
    label->setFont(KitStyle::font(Look::legendFontSize, FontWeight::medium));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, KitStyle::color(Palette::textSecondary));
    label->setPalette(palette);
    return label;
}

} // namespace

// The trigger on its keycap, the layer's name and the count, on one line.
class CheatSheetView::Header final : public QWidget {
public:
    explicit Header(double width) { setFixedSize(static_cast<int>(width), static_cast<int>(Look::keycapHeight)); }
    // Keeps copies of the texts because painting comes later: update() queues a repaint, and
    // paintEvent() reads whatever was presented last.
    void present(const CheatSheetContent& content) {
        keycap_ = content.keycapLabel;
        name_ = content.name;
        count_ = content.countText;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        Keycap keycap = legendKeycap(keycap_, Look::keycapWidth, Look::keycapHeight, Look::keycapLegendSize);
        keycap.isRinged = true;
        paintKeycap(painter, QPointF(0, 0), keycap);

        const QFont countFont = KitStyle::font(Look::countFontSize, FontWeight::medium);
        const QString count = viewText(count_);
        const double countWidth = QFontMetricsF(countFont).horizontalAdvance(count);
        painter.setFont(countFont);
        painter.setPen(KitStyle::color(Palette::textTertiary));
        // The extra unit keeps rounding from clipping the text: in a header 600 wide, a count 80
        // wide gets a box from 519 to 600.
        painter.drawText(QRectF(width() - countWidth - 1, 0, countWidth + 1, height()),
                         Qt::AlignRight | Qt::AlignVCenter, count);

        // The name takes what the count and the spacer leave; a longer one ends in an ellipsis.
        const QFont nameFont = KitStyle::font(Look::nameFontSize, FontWeight::semibold);
        const double nameLeft = Look::keycapWidth + Look::headerSpacing;
        const double nameWidth = width() - countWidth - Look::spacerMinimum - nameLeft;
        painter.setFont(nameFont);
        painter.setPen(KitStyle::color(Palette::textPrimary));
        const QString name =
            QFontMetricsF(nameFont).elidedText(QString::fromStdString(name_), Qt::ElideRight, nameWidth);
        // A line break inside the name is drawn as a space, so the text stays on the one line it
        // was measured for.
        painter.drawText(QRectF(nameLeft, 0, nameWidth, height()),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, name);
    }

private:
    std::string keycap_;
    std::string name_;
    std::string count_;
};

// The content is made in the initializer list because the keyboard picture takes its inputs on
// construction. The header, trackpad and legend detail start without content and are filled by the
// refresh() at the end, so that call has to follow the creation of all rows.
CheatSheetView::CheatSheetView(AppModel& model, KeyboardPresentation& keyboard, CheatSheetRequest request,
                               QWidget* parent)
    : QWidget(parent), model_(model), presentation_(keyboard), request_(request),
      content_(CheatSheetContent::make(model, request.activeLayerIndex, request.keyboardWidth, keyboard)) {
    setAttribute(Qt::WA_TranslucentBackground);
    const double width = request.keyboardWidth;
    auto* column = new QVBoxLayout(this);
    const int padding = static_cast<int>(Look::padding);
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(static_cast<int>(Look::spacing));
    // Ties the sheet's size to the layout's size hint, so hiding or showing a row resizes the
    // sheet without an explicit resize.
    column->setSizeConstraint(QLayout::SetFixedSize);

    // The rows are created without a parent; adding them to the column makes them children of this
    // widget, which then deletes them.
    header_ = new Header(width);
    column->addWidget(header_);
    keyboard_ = new KeyboardLayoutView(presentation_, keyboardInputs(content_, width));
    keyboard_->setAttribute(Qt::WA_TransparentForMouseEvents);
    column->addWidget(keyboard_);
    // The swipes' picture only shows: no tile takes the pointer, none is selected.
    trackpad_ = new TrackpadView(presentation_, model_.controller().scheduler());
    trackpad_->setAttribute(Qt::WA_TransparentForMouseEvents);
    column->addWidget(trackpad_, 0, Qt::AlignHCenter);
    legend_ = new QWidget;
    auto* legend = new QHBoxLayout(legend_);
    legend->setContentsMargins(0, 0, 0, 0);
    legend->setSpacing(static_cast<int>(Look::headerSpacing));
    legend->addWidget(legendLabel(Look::otherKeys));
    legend->addStretch(1);
    legendDetail_ = legendLabel("");
    legend->addWidget(legendDetail_);
    legend_->setFixedWidth(static_cast<int>(width));
    column->addWidget(legend_);

    // The callback captures `this`. The subscription is the last member, so it is dropped first on
    // destruction, before the child widgets that refresh() uses are deleted.
    modelChanges_ = model_.observeChanges([this] { refresh(); });
    refresh();
}

// Runs on each announcement, and one model operation may announce several times, so the two
// pictures get new inputs only when theirs differ. The layer index comes from the request and
// stays fixed: selecting another layer in the model does not switch the sheet.
void CheatSheetView::refresh() {
    content_ = CheatSheetContent::make(model_, request_.activeLayerIndex, request_.keyboardWidth, presentation_);
    header_->present(content_);
    if (keyboard_->inputs().mappings != content_.mappings || keyboard_->inputs().triggerKey != content_.triggerKey)
        keyboard_->setInputs(keyboardInputs(content_, request_.keyboardWidth));
    trackpad_->setVisible(content_.showsTrackpad());
    if (content_.showsTrackpad()) {
        const OverlaySize size = content_.trackpadSize();
        // The height rounds up so that a fraction does not cut off the bottom edge, while the
        // width goes to the nearest integer: 300.4 by 120.2 becomes 300 by 121.
        trackpad_->setFixedSize(static_cast<int>(std::round(size.width)), static_cast<int>(std::ceil(size.height)));
        if (trackpad_->inputs().mappings != content_.gestures) {
            TrackpadInputs inputs;
            inputs.mappings = content_.gestures;
            trackpad_->setInputs(std::move(inputs));
        }
    }
    legend_->setVisible(content_.legendDetail.has_value());
    // With no detail the text is emptied as well as the row hidden, so no old text stays in the
    // label.
    legendDetail_->setText(viewText(content_.legendDetail.value_or("")));
    // Rows that came or went change the sheet's height, also before it is first shown.
    layout()->invalidate();
    // Activating applies the new size at once instead of waiting for a posted layout event.
    layout()->activate();
    // The enclosing window's layout comes second because it builds on this widget's size. While
    // the view has no parent, as in the factory's constructor call, window() is the view itself
    // and the step is skipped.
    if (QWidget* panel = window(); panel != this && panel->layout()) {
        panel->layout()->invalidate();
        panel->layout()->activate();
    }
}

CheatSheetController::PanelFactory cheatSheetPanels(AppModel& model, KeyboardPresentation& keyboard) {
    return [&model, &keyboard](const CheatSheetRequest& request) -> std::unique_ptr<OverlayWindow> {
        auto surface = std::make_unique<OverlaySurface>(new CheatSheetView(model, keyboard, request),
                                                        Look::cornerRadius, Look::margin);
        // The view's constructor has already settled which rows show, so the surface can take its
        // size here, before it is handed on as a window.
        surface->adjustSize();
        return std::make_unique<QtOverlay<>>(std::move(surface));
    };
}

} // namespace lorvo
