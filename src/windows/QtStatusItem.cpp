#include "windows/QtStatusItem.h"

#include <QCursor>

namespace lorvo {

QtStatusItem::QtStatusItem(StatusImages::PanelTone tone) : tone_(tone) {
    redraw();
    QObject::connect(&tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // The panel stands in for a menu: either button opens it.
        if (reason != QSystemTrayIcon::Trigger && reason != QSystemTrayIcon::Context) return;
        if (onActivated) onActivated();
    });
    tray_.show();
}

QtStatusItem::~QtStatusItem() { tray_.hide(); }

bool QtStatusItem::isShownByDesktop() const { return QSystemTrayIcon::isSystemTrayAvailable(); }

void QtStatusItem::setImage(StatusItemImage image) {
    if (image == image_) return;
    image_ = image;
    redraw();
}

void QtStatusItem::setDisabledLook(bool disabled) {
    if (disabled == disabled_) return;
    disabled_ = disabled;
    redraw();
}

void QtStatusItem::setToolTip(const std::string& text) {
    const QString shown = QString::fromStdString(text);
    if (tray_.toolTip() != shown) tray_.setToolTip(shown);
}

void QtStatusItem::setPanelTone(StatusImages::PanelTone tone) {
    if (tone == tone_) return;
    tone_ = tone;
    redraw();
}

OverlayRect QtStatusItem::anchor() const {
    // An XEmbed icon knows its place; a StatusNotifierItem does not, and the
    // click that activated it happened under the pointer.
    const QRect icon = tray_.geometry();
    if (icon.isValid() && !icon.isEmpty())
        return {double(icon.x()), double(icon.y()), double(icon.width()), double(icon.height())};
    const QPoint pointer = QCursor::pos();
    return {double(pointer.x()), double(pointer.y()), 1, 1};
}

void QtStatusItem::redraw() { tray_.setIcon(StatusImages::icon(image_, tone_, disabled_)); }

} // namespace lorvo
