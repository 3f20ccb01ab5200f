// SPDX-License-Identifier: MIT
#include "windows/LayerStatusView.h"

#include "ui/kit/KeycapPainter.h"
#include "ui/kit/KitStyle.h"
#include "ui/kit/OverlaySurface.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace lorvo {
namespace {

using namespace LayerStatusLook;

// Measures and paints the rows of the layer-status overlay and supplies the panel that shows them.
// Size and drawing are worked out separately from the same constants and fonts: sizeHint adds up
// the widest text and the row heights, and paintEvent steps through the same sums from top to
// bottom. A gap or width changed in one has to change in the other, or texts are cut and rows run
// out of the view. New items come in through the panel's setItems, which hands the whole list to
// the view to resize and repaint.
QFont nameFont() { return KitStyle::font(nameFontSize, FontWeight::semibold); }
QFont statusFont() { return KitStyle::font(statusFontSize, FontWeight::medium); }

Keycap keycapFor(const LayerStatusItem& item) {
    Keycap keycap = legendKeycap(item.trigger, keycapWidth, keycapHeight, keycapLegendSize);
    keycap.isRinged = true;
    return keycap;
}

// The state's mark: a filled disc in the state's colour with a check mark,
// or the figure 1, cut out of it.
void paintStatusSymbol(QPainter& painter, const QRectF& box, LayerStatusItem::Status status) {
    const QColor fill = KitStyle::color(symbolColor(status));
    // The mark is painted over the disc in the window's background colour, which makes it look
    // like a hole.
    const QColor mark = KitStyle::color(Palette::windowBackground);
    const double diameter = symbolSize;
    const QRectF disc(box.center().x() - diameter / 2, box.center().y() - diameter / 2, diameter, diameter);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawEllipse(disc);
    if (status == LayerStatusItem::Status::on) {
        QPainterPath check;
        // The points are fractions of the diameter, so the mark scales with symbolSize: at 17 it
        // runs from (4.76, 8.84) through (7.48, 11.39) to (12.41, 6.12), counted from the disc's
        // top left corner.
        check.moveTo(disc.left() + diameter * 0.28, disc.top() + diameter * 0.52);
        check.lineTo(disc.left() + diameter * 0.44, disc.top() + diameter * 0.67);
        check.lineTo(disc.left() + diameter * 0.73, disc.top() + diameter * 0.36);
        painter.setPen(QPen(mark, diameter * 0.12, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // The disc's brush is still set here; with it drawPath would also fill the area the open
        // stroke spans.
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(check);
    } else {
        painter.setPen(mark);
        painter.setFont(KitStyle::font(diameter * 0.62, FontWeight::bold));
        painter.drawText(disc, Qt::AlignCenter, QStringLiteral("1"));
    }
}

} // namespace

LayerStatusView::LayerStatusView(std::vector<LayerStatusItem> items, QWidget* parent)
    : QWidget(parent), items_(std::move(items)) {
    setAttribute(Qt::WA_TranslucentBackground);
}

// adjustSize reads sizeHint, so the items have to be replaced first. When the new rows need the
// same size as the old ones no resize repaints the view, hence the explicit update.
void LayerStatusView::setItems(std::vector<LayerStatusItem> items) {
    items_ = std::move(items);
    updateGeometry();
    adjustSize();
    update();
}

// All rows share one height, the tallest of keycap, text block and symbol. With font heights of 17
// and 15 the texts need 17 + 2 + 15 = 34, which wins over the keycap's 28.
double LayerStatusView::rowHeight() const {
    const double texts = QFontMetricsF(nameFont()).height() + textSpacing + QFontMetricsF(statusFont()).height();
    return std::max({keycapHeight, texts, symbolSize});
}

// Only the name is capped: one that measures 400 counts as 360 and is elided when painted, while
// the status text counts in full.
double LayerStatusView::textWidth(const LayerStatusItem& item) const {
    const double name =
        std::min(maximumNameWidth, QFontMetricsF(nameFont()).horizontalAdvance(QString::fromStdString(item.name)));
    const double status = QFontMetricsF(statusFont())
                              .horizontalAdvance(QString::fromUtf8(statusText(item.status).data(),
                                                                   qsizetype(statusText(item.status).size())));
    return std::max(name, status);
}

QSize LayerStatusView::sizeHint() const {
    double text = 0;
    for (const LayerStatusItem& item : items_) text = std::max(text, textWidth(item));
    const double width =
        2 * paddingHorizontal + keycapWidth + rowSpacing + text + rowSpacing + spacerMinimum + rowSpacing + symbolSize;
    const double rows = static_cast<double>(items_.size());
    // Separators stand between rows, so three rows have two, each 1 + 2 * 8 = 17 high. Without
    // items the formula would give -17, so that case is set to 0.
    const double separators = items_.empty() ? 0 : (rows - 1) * (separatorHeight + 2 * separatorPadding);
    const double height = 2 * paddingVertical + rows * rowHeight() + separators;
    // Rounded up, as rounding down could leave the text column a fraction too narrow and elide a
    // name that should fit.
    return {static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height))};
}

void LayerStatusView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const double row = rowHeight();
    const double left = paddingHorizontal;
    const double right = width() - paddingHorizontal;
    const QFontMetricsF nameMetrics(nameFont());
    const QFontMetricsF statusMetrics(statusFont());
    double y = paddingVertical;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const LayerStatusItem& item = items_[i];
        if (i > 0) {
            y += separatorPadding;
            painter.fillRect(QRectF(left, y, right - left, separatorHeight), KitStyle::color(Palette::separator));
            y += separatorHeight + separatorPadding;
        }
        const double middle = y + row / 2;
        paintKeycap(painter, QPointF(left, middle - keycapHeight / 2), keycapFor(item));

        const double textLeft = left + keycapWidth + rowSpacing;
        const double textHeight = nameMetrics.height() + textSpacing + statusMetrics.height();
        const double textTop = middle - textHeight / 2;
        // Undoes the sum in sizeHint: everything but the text takes 123 points, so a view at its
        // hinted width leaves at least the widest text's width here.
        const double textWidthAvailable = right - symbolSize - rowSpacing - spacerMinimum - rowSpacing - textLeft;
        painter.setPen(KitStyle::color(Palette::textPrimary));
        painter.setFont(nameFont());
        painter.drawText(QRectF(textLeft, textTop, textWidthAvailable, nameMetrics.height()),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         nameMetrics.elidedText(QString::fromStdString(item.name), Qt::ElideRight, textWidthAvailable));
        painter.setPen(KitStyle::color(Palette::textSecondary));
        painter.setFont(statusFont());
        const std::string_view status = statusText(item.status);
        painter.drawText(
            QRectF(textLeft, textTop + nameMetrics.height() + textSpacing, textWidthAvailable, statusMetrics.height()),
            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
            QString::fromUtf8(status.data(), qsizetype(status.size())));
        paintStatusSymbol(painter, QRectF(right - symbolSize, middle - symbolSize / 2, symbolSize, symbolSize),
                          item.status);
        y += row;
    }
}

namespace {

class QtLayerStatusPanel final : public QtOverlay<LayerStatusPanel> {
public:
    explicit QtLayerStatusPanel(LayerStatusView* view)
        : QtOverlay(std::make_unique<OverlaySurface>(view, cornerRadius, 0)), view_(view) {}
    // The view gets its own copy of the list, since its setItems takes the vector by value.
    void setItems(const std::vector<LayerStatusItem>& items) override { view_->setItems(items); }

private:
    LayerStatusView* view_;
};

} // namespace

LayerStatusController::PanelFactory layerStatusPanels() {
    return [](const std::vector<LayerStatusItem>& items) -> std::unique_ptr<LayerStatusPanel> {
        return std::make_unique<QtLayerStatusPanel>(new LayerStatusView(items));
    };
}

} // namespace lorvo
