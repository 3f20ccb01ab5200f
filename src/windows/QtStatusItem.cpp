#include "windows/QtStatusItem.h"

#include "windows/MenuBarStatus.h"

#include <QCursor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>

namespace lorvo {

QtStatusItem::QtStatusItem(std::optional<PanelTone> tone) : tone_(tone.value_or(PanelTone::dark)) {
    redraw();
    if (!tone) followDesktopTone();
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

void QtStatusItem::setPanelTone(PanelTone tone) {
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

void QtStatusItem::followDesktopTone() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    QDBusMessage read = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.portal.Desktop"), QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("Read"));
    read << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme");
    auto* answer = new QDBusPendingCallWatcher(bus.asyncCall(read, 2000), this);
    QObject::connect(answer, &QDBusPendingCallWatcher::finished, this, [this, answer] {
        answer->deleteLater();
        const QDBusMessage reply = answer->reply();
        std::optional<std::uint32_t> scheme;
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
            QVariant value = reply.arguments().front();
            // The portal wraps the number in a variant, older ones twice.
            while (value.userType() == qMetaTypeId<QDBusVariant>()) value = value.value<QDBusVariant>().variant();
            bool isNumber = false;
            const uint number = value.toUInt(&isNumber);
            if (isNumber) scheme = number;
        }
        setPanelTone(panelToneFor(qgetenv("XDG_CURRENT_DESKTOP").toStdString(), scheme));
    });
}

void QtStatusItem::redraw() { tray_.setIcon(StatusImages::icon(image_, tone_, disabled_)); }

} // namespace lorvo
