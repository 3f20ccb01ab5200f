// SPDX-License-Identifier: MIT
#include "ui/kit/ApplicationIconView.h"

#include "app/ApplicationIcon.h"
#include "platform/qt/QtImage.h"
#include "ui/kit/ApplicationControlLooks.h"
#include "ui/kit/KitStyle.h"
#include "ui/kit/SymbolImages.h"

#include <QPainter>
#include <QTimer>

#include <cmath>

namespace lorvo {

// Paints an application's icon or a placeholder, and fetches the icon only after a view has first
// been painted. Setting a new identifier clears the two look-up flags; the next paint draws what
// is there and queues one look-up, which stores its result and requests another paint. An icon
// that is null or not a QtImage is drawn as the placeholder.
void paintApplicationIcon(QPainter& painter, const QRectF& frame, const Image* icon) {
    const auto* image = dynamic_cast<const QtImage*>(icon);
    const ApplicationIconLook look = applicationIconLook(image != nullptr);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!look.showsPlaceholder) {
        const int side = static_cast<int>(std::ceil(std::max(frame.width(), frame.height())));
        const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
        const QPixmap pixmap = image->icon().pixmap(QSize(side, side), ratio);
        painter.drawPixmap(frame, pixmap, QRectF(QPointF(0, 0), QSizeF(pixmap.size())));
    } else {
        const QRectF inset = frame.adjusted(look.inset, look.inset, -look.inset, -look.inset);
        SymbolImages::paint(painter, inset, ApplicationIconLook::placeholderSymbol, inset.width(),
                            KitStyle::color(Palette::textSecondary));
    }
    painter.restore();
}

void ApplicationIconPicture::setApplication(const std::string& bundleID,
                                            const std::optional<std::filesystem::path>& url) {
    // Stored before the early return, so a look-up that is queued but has not run yet uses the new
    // location.
    url_ = url;
    if (bundleID == bundleID_ && (looked_ || asked_)) return;
    bundleID_ = bundleID;
    // Makes a queued look-up for the previous identifier return without effect. The previous icon
    // is kept and stays on show until the new look-up replaces it.
    ++generation_;
    looked_ = false;
    asked_ = false;
    view_.update();
}

void ApplicationIconPicture::paint(QPainter& painter, const QRectF& frame) {
    paintApplicationIcon(painter, frame, icon_.get());
    if (looked_ || asked_) return;
    // Set before queuing, so further paints in the meantime do not queue the look-up again.
    asked_ = true;
    const unsigned generation = generation_;
    // With the view as context object, Qt drops the call if the view is destroyed first.
    QTimer::singleShot(0, &view_, [this, generation] {
        if (generation != generation_) return;
        looked_ = true;
        // The result replaces the icon even when there is none: the placeholder shows again.
        icon_ = bundleID_.empty() ? nullptr : ApplicationIcon::cachedIcon(bundleID_, url_);
        view_.update();
    });
}

ApplicationIconView::ApplicationIconView(double size, QWidget* parent) : QWidget(parent), size_(size), picture_(*this) {
    setFixedSize(sizeHint());
}

QSize ApplicationIconView::sizeHint() const {
    const int side = static_cast<int>(std::ceil(size_));
    return {side, side};
}

void ApplicationIconView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The widget's side is rounded up, so a size of 21.5 gives a widget of 22 and a frame that
    // starts at 0.25.
    picture_.paint(painter, QRectF((width() - size_) / 2, (height() - size_) / 2, size_, size_));
}

} // namespace lorvo
