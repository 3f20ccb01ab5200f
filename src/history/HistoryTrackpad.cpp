/*
 * Draws a read-only picture of a trackpad with the mapping of each two-finger swipe and a caption
 * below it. setGestures stores the mappings, keyed by the gesture's raw value, and asks for a
 * repaint; paintEvent then works out all positions afresh from the widget's width. heightForWidth
 * uses the same aspect, gap and caption height as the painting, so the two have to change
 * together.
 */
#include "history/HistoryTrackpad.h"

#include "history/HistoryWidgets.h"

#include "model/RawEnum.h"
#include "model/TrackpadGesture.h"
#include "ui/kit/KeyTexts.h"
#include "ui/kit/KitStyle.h"
#include "ui/kit/SymbolImages.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace lorvo {

namespace {

// Width divided by height of the drawn surface, without the caption.
constexpr double aspect = 1.62;
constexpr double captionGap = 10;
constexpr double cornerRadius = 7;

// Rounded up to a whole unit so that the line of text is not cut. The font here must stay the one
// paintEvent sets for the caption.
double captionHeight() { return std::ceil(QFontMetricsF(KitStyle::font(11, FontWeight::regular)).height()); }

} // namespace

PlainHistoryTrackpad::PlainHistoryTrackpad(QWidget* parent) : HistoryTrackpad(parent) {
    // Fixed both ways, so a layout takes sizeHint as it is and does not stretch the picture out of
    // its aspect.
    QSizePolicy policy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAccessibleName(QStringLiteral("Trackpad, two-finger gestures"));
}

void PlainHistoryTrackpad::setGestures(const Mappings& gestures) {
    // Equal mappings cause no repaint, so callers may set them on each refresh.
    if (gestures == gestures_) return;
    gestures_ = gestures;
    update();
}

int PlainHistoryTrackpad::heightForWidth(int width) const {
    // At width 162 the surface is 100 high, and the gap of 10 and the caption height come on top.
    return static_cast<int>(std::ceil(width / aspect + captionGap + captionHeight()));
}

// Computed from the present width, so the width has to be set by the owner before the hint is of
// use.
QSize PlainHistoryTrackpad::sizeHint() const { return {width(), heightForWidth(width())}; }

void PlainHistoryTrackpad::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double w = width();
    const double h = w / aspect;
    const QRectF surface(0, 0, w, h);
    QPainterPath outline;
    outline.addRoundedRect(surface, cornerRadius, cornerRadius);
    painter.fillPath(outline, QColor(0, 0, 0, 178));
    QPainterPath deck;
    // Inset by one on each side, which leaves the darker shape beneath visible as a thin rim.
    deck.addRoundedRect(surface.adjusted(1, 1, -1, -1), cornerRadius, cornerRadius);
    painter.fillPath(deck, KitStyle::color(Palette::deck));

    const KeyboardPresentation& keyboard = KeyboardPresentation::shared();
    const QFont glyphFont = KitStyle::font(13, FontWeight::medium);
    const QFontMetricsF metrics(glyphFont);
    for (const TrackpadGesture gesture : allCases<TrackpadGesture>()) {
        const std::string name(rawValue(gesture));
        // Centres lie at a fixed distance from the edges, so the tiles keep their place at the
        // border when the width changes.
        const QPointF centre = gesture == TrackpadGesture::up     ? QPointF(w / 2, 25)
                               : gesture == TrackpadGesture::down ? QPointF(w / 2, h - 25)
                               : gesture == TrackpadGesture::left ? QPointF(28, h / 2)
                                                                  : QPointF(w - 28, h / 2);
        const auto mapping = gestures_.find(name);
        const bool vertical = gesture == TrackpadGesture::up || gesture == TrackpadGesture::down;
        // For up and left the arrow comes before the text, for down and right after it, so it is
        // on the outer side each time. Up has its centre at y 25, the arrow at 12 and the text at
        // 31.
        const bool arrowFirst = gesture == TrackpadGesture::up || gesture == TrackpadGesture::left;
        QRectF arrow(0, 0, 9, 9);
        QRectF content(0, 0, 34, 20);
        if (vertical) {
            arrow.moveCenter(centre + QPointF(0, arrowFirst ? -13 : 13));
            content.moveCenter(centre + QPointF(0, arrowFirst ? 6 : -6));
        } else {
            arrow.moveCenter(centre + QPointF(arrowFirst ? -20 : 20, 0));
            content.moveCenter(centre + QPointF(arrowFirst ? 6 : -6, 0));
        }
        paintSymbol(painter, arrow, "arrow." + name, 9, KitStyle::color(Palette::inkTertiary));
        // A swipe without a mapping keeps its arrow and gets no text.
        if (mapping == gestures_.end()) continue;
        painter.setFont(glyphFont);
        painter.setPen(KitStyle::color(Palette::ink));
        const QString text = QString::fromStdString(KeyTexts::glyphText(mapping->second, keyboard));
        // The text box is 34 wide; longer glyph texts end in an ellipsis instead of running into
        // the surface.
        painter.drawText(content, Qt::AlignCenter | Qt::TextSingleLine,
                         metrics.elidedText(text, Qt::ElideRight, content.width()));
    }

    painter.setFont(KitStyle::font(11, FontWeight::regular));
    painter.setPen(KitStyle::color(Palette::inkSecondary));
    painter.drawText(QRectF(0, h + captionGap, w, captionHeight()), Qt::AlignCenter | Qt::TextSingleLine,
                     QStringLiteral("Two-finger swipes"));
}

} // namespace lorvo
