/*
 * Shows one layer as a sheet: a header line, a keyboard, a picture of the swipes and a legend,
 * stacked in a column. The constructor builds these rows once; refresh() then makes the content
 * from the model anew and hands it to the rows, at the end of construction and on each model
 * change. The swipe and legend rows are hidden when the content has nothing for them, and the
 * layouts are run at once so that the sheet and its window follow the new height. The factory at
 * the end wraps a new view in an overlay surface for each request.
 */
#include "windows/CheatSheetView.h"

#include "ui/kit/KeyTexts.h"
#include "ui/kit/KeyboardLayoutView.h"
#include "ui/kit/KeycapPainter.h"
#include "ui/kit/KitStyle.h"
#include "windows/OverlaySurface.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <cmath>

namespace lorvo {
namespace {

using Look = CheatSheetContent;

// The length comes from the view, because a string_view need not end in a zero byte.
QString text(std::string_view value) { return QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size())); }

// The shown layer's own keys on a board of the sheet's width: a picture only,
// which clicks and the focus pass by.
KeyboardViewInputs keyboardInputs(const CheatSheetContent& content, double width) {
    KeyboardViewInputs inputs;
    inputs.mappings = content.mappings;
    inputs.triggerKey = content.triggerKey;
    inputs.width = width;
    return inputs;
}

QLabel* legendLabel(std::string_view value) {
    auto* label = new QLabel(text(value));
    // Without this, a label guesses the format, and a text that looks like markup would be drawn
    // as rich text.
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
    // Only stores the texts and asks for a repaint; all measuring happens in paintEvent(), since
    // the header's size does not depend on them.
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
        Keycap keycap;
        keycap.label = keycap_;
        keycap.width = Look::keycapWidth;
        keycap.height = Look::keycapHeight;
        keycap.legendSize = Look::keycapLegendSize;
        keycap.isRinged = true;
        paintKeycap(painter, QPointF(0, 0), keycap);

        // The count is measured and drawn first: it keeps its full width, and a long name is what
        // gives way.
        const QFont countFont = KitStyle::font(Look::countFontSize, FontWeight::medium);
        const QString count = text(count_);
        const double countWidth = QFontMetricsF(countFont).horizontalAdvance(count);
        painter.setFont(countFont);
        painter.setPen(KitStyle::color(Palette::textTertiary));
        // The box ends at the right edge and is one point wider than the measured text, which
        // leaves some slack against clipping from rounding.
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
        painter.drawText(QRectF(nameLeft, 0, nameWidth, height()),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, name);
    }

private:
    std::string keycap_;
    std::string name_;
    std::string count_;
};

// The layer's two-finger swipes: a trackpad with each swipe's output at the
// edge it points to, and the caption below.
class CheatSheetView::Trackpad final : public QWidget {
public:
    static constexpr std::string_view caption = "Two-finger swipes";

    explicit Trackpad(double sheetWidth) : sheetWidth_(sheetWidth) { setAttribute(Qt::WA_TransparentForMouseEvents); }
    // Takes over the size and the labels for the next paint. It must run before the first paint,
    // because the pad is drawn from the size stored here.
    void present(const CheatSheetContent& content) {
        const OverlaySize size = content.trackpadSize();
        // The height is rounded up so that the caption at the bottom is not cut off; padSize_
        // keeps the exact numbers for drawing.
        setFixedSize(static_cast<int>(std::round(sheetWidth_)), static_cast<int>(std::ceil(size.height)));
        padSize_ = size;
        // Cleared first, so that a swipe the layer no longer has loses its label.
        labels_.clear();
        for (const auto& [direction, mapping] : content.gestures) {
            labels_[direction] = KeyTexts::glyphText(mapping, KeyboardPresentation::shared());
        }
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The stored height includes the caption strip, so the pad itself is what remains above
        // it, centred in the sheet's width.
        const double padHeight = padSize_.height - Look::trackpadCaptionHeight;
        const QRectF pad((width() - padSize_.width) / 2, 0, padSize_.width, padHeight);
        QPainterPath shape;
        shape.addRoundedRect(pad, 14, 14);
        painter.fillPath(shape, KitStyle::color(Palette::deckFill));
        painter.setPen(QPen(KitStyle::color(Palette::separator), 0.5));
        painter.drawPath(shape);

        const QFont font = KitStyle::font(11, FontWeight::semibold);
        painter.setFont(font);
        const double inset = 10;
        // Up and down get strips 18 high at the pad's top and bottom, 10 in from the edge. Left
        // and right each get half the width less the inset, so they meet in the middle without
        // overlapping: on a pad 200 wide they cover 10 to 100 and 100 to 190.
        const struct {
            const char* direction;
            const char* arrow;
            QRectF box;
            int alignment;
        } places[] = {
            {"up", "↑", QRectF(pad.left(), pad.top() + inset, pad.width(), 18), Qt::AlignHCenter | Qt::AlignTop},
            {"down", "↓", QRectF(pad.left(), pad.bottom() - inset - 18, pad.width(), 18),
             Qt::AlignHCenter | Qt::AlignBottom},
            {"left", "←", QRectF(pad.left() + inset, pad.top(), pad.width() / 2 - inset, pad.height()),
             Qt::AlignLeft | Qt::AlignVCenter},
            {"right", "→", QRectF(pad.center().x(), pad.top(), pad.width() / 2 - inset, pad.height()),
             Qt::AlignRight | Qt::AlignVCenter},
        };
        for (const auto& place : places) {
            // The direction words in the table must match the keys of the content's gestures
            // exactly; a word that is not found counts as an unmapped swipe and shows its arrow
            // alone, fainter.
            const auto found = labels_.find(place.direction);
            const bool mapped = found != labels_.end();
            painter.setPen(KitStyle::color(mapped ? Palette::textPrimary : Palette::textTertiary, mapped ? 1 : 0.6));
            QString shown = QString::fromUtf8(place.arrow);
            if (mapped) shown += QStringLiteral(" ") + QString::fromStdString(found->second);
            // The text is shortened at its end, so the arrow in front is the last thing to go.
            const QString elided = QFontMetricsF(font).elidedText(shown, Qt::ElideRight, place.box.width());
            painter.drawText(place.box, place.alignment | Qt::TextSingleLine, elided);
        }
        painter.setFont(KitStyle::font(11, FontWeight::regular));
        painter.setPen(KitStyle::color(Palette::textTertiary));
        painter.drawText(QRectF(0, padHeight, width(), Look::trackpadCaptionHeight), Qt::AlignCenter, text(caption));
    }

private:
    double sheetWidth_;
    // The pad and its caption together, unrounded, as given by the last present().
    OverlaySize padSize_;
    // What each swipe puts out, by direction word; a swipe without an output has no entry.
    std::map<std::string, std::string> labels_;
};

CheatSheetView::CheatSheetView(AppModel& model, CheatSheetRequest request, QWidget* parent)
    : QWidget(parent), model_(model), request_(request),
      content_(CheatSheetContent::make(model, request.activeLayerIndex, request.keyboardWidth,
                                       KeyboardPresentation::shared())) {
    setAttribute(Qt::WA_TranslucentBackground);
    const double width = request.keyboardWidth;
    auto* column = new QVBoxLayout(this);
    const int padding = static_cast<int>(Look::padding);
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(static_cast<int>(Look::spacing));
    // Ties the sheet to its size hint, so that it shrinks and grows with the rows that are visible
    // and cannot be resized otherwise.
    column->setSizeConstraint(QLayout::SetFixedSize);

    header_ = new Header(width);
    column->addWidget(header_);
    // The keyboard needs its inputs when it is built, which is why content_ is already made in the
    // initializer list.
    keyboard_ = new KeyboardLayoutView(KeyboardPresentation::shared(), keyboardInputs(content_, width));
    keyboard_->setAttribute(Qt::WA_TransparentForMouseEvents);
    column->addWidget(keyboard_);
    trackpad_ = new Trackpad(width);
    column->addWidget(trackpad_);
    legend_ = new QWidget;
    auto* legend = new QHBoxLayout(legend_);
    legend->setContentsMargins(0, 0, 0, 0);
    legend->setSpacing(static_cast<int>(Look::headerSpacing));
    legend->addWidget(legendLabel(Look::otherKeys));
    legend->addStretch(1);
    // Left empty here; refresh() fills it in.
    legendDetail_ = legendLabel("");
    legend->addWidget(legendDetail_);
    legend_->setFixedWidth(static_cast<int>(width));
    column->addWidget(legend_);

    // The callback captures this view, so it must not run after the view is gone; what
    // observeChanges() returns is kept in a member.
    modelChanges_ = model_.observeChanges([this] { refresh(); });
    // Comes last because refresh() uses every row without checking for null.
    refresh();
}

void CheatSheetView::refresh() {
    content_ = CheatSheetContent::make(model_, request_.activeLayerIndex, request_.keyboardWidth,
                                       KeyboardPresentation::shared());
    header_->present(content_);
    // The model reports changes that do not touch this layer too, so the keyboard gets new inputs
    // only when its mappings or its trigger differ. The width comes from the request and stays the
    // same.
    if (keyboard_->inputs().mappings != content_.mappings || keyboard_->inputs().triggerKey != content_.triggerKey)
        keyboard_->setInputs(keyboardInputs(content_, request_.keyboardWidth));
    trackpad_->setVisible(content_.showsTrackpad());
    // A hidden trackpad keeps its old labels, which does no harm because it is given new ones
    // whenever it is to be shown.
    if (content_.showsTrackpad()) trackpad_->present(content_);
    // Hides the whole row, including its fixed label, when there is no detail to go with it.
    legend_->setVisible(content_.legendDetail.has_value());
    legendDetail_->setText(text(content_.legendDetail.value_or("")));
    // Rows that came or went change the sheet's height, also before it is first shown.
    layout()->invalidate();
    // Runs the layout now instead of at the next turn of the event loop. The view goes first,
    // because the window's layout below depends on the size the view asks for.
    layout()->activate();
    // Without a parent the view is its own window, and its layout has just been run.
    if (QWidget* panel = window(); panel != this && panel->layout()) {
        panel->layout()->invalidate();
        panel->layout()->activate();
    }
}

// The factory holds the model by reference, and so does each view it makes, so the model must
// outlive them all.
CheatSheetController::PanelFactory cheatSheetPanels(AppModel& model) {
    return [&model](const CheatSheetRequest& request) -> std::unique_ptr<OverlayWindow> {
        auto surface =
            std::make_unique<OverlaySurface>(new CheatSheetView(model, request), Look::cornerRadius, Look::margin);
        // Sized before it is handed over, so the overlay starts with the size its content needs.
        surface->adjustSize();
        return std::make_unique<QtOverlay<>>(std::move(surface));
    };
}

} // namespace lorvo
