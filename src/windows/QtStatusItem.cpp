// SPDX-License-Identifier: MIT
#include "windows/QtStatusItem.h"

#include "platform/qt/DBusCall.h"
#include "windows/MenuBarStatus.h"
#include "windows/X11TrayTone.h"

#include <QCursor>
#include <QDBusConnection>
#include <QDBusMessage>

#include <optional>

namespace lorvo {
namespace {

// Allowed for each call on its own. Following the colour scheme takes two calls in turn, so the
// tone can settle up to about four seconds after the start.
constexpr int busTimeoutMilliseconds = 2000;

} // namespace

// A given tone is kept and the desktop is not asked; without one the icon starts as unknown and is
// redrawn once an answer comes. The icon is set before show because a tray icon without one has
// nothing to display.
QtStatusItem::QtStatusItem(std::optional<PanelTone> tone) : tone_(tone.value_or(PanelTone::unknown)) {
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
    // An unchanged value ends here, as in the other setters, so repeated updates do not send the
    // same icon to the tray again.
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
    // One point in size rather than none, so the anchor is still a real rectangle: a pointer at
    // 1200, 10 gives 1200, 10, 1, 1.
    return {double(pointer.x()), double(pointer.y()), 1, 1};
}

void QtStatusItem::followDesktopTone() {
    // Without a session bus no StatusNotifier host can be asked for, which leaves the X11 tray.
    if (!QDBusConnection::sessionBus().isConnected()) {
        followTrayTone();
        return;
    }
    // Qt shows the item to a StatusNotifier host where one is registered,
    // else in the X11 tray.
    QDBusMessage hosted = QDBusMessage::createMethodCall(
        QStringLiteral("org.kde.StatusNotifierWatcher"), QStringLiteral("/StatusNotifierWatcher"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    // Get takes the interface first and the property's name second.
    hosted << QStringLiteral("org.kde.StatusNotifierWatcher") << QStringLiteral("IsStatusNotifierHostRegistered");
    callDBus(QDBusConnection::sessionBus(), *this, hosted, busTimeoutMilliseconds,
             [this](const std::expected<QVariant, QString>& host) {
                 // An error or a timeout counts as no host, just like the answer false, and leads
                 // to the tray's tone.
                 if (host && host->toBool())
                     followSchemeTone();
                 else
                     followTrayTone();
             });
}

void QtStatusItem::followTrayTone() {
    // An unknown result is dropped, so it does not overwrite a tone already in use.
    if (const PanelTone tone = xembedTrayTone(); tone != PanelTone::unknown) setPanelTone(tone);
}

void QtStatusItem::followSchemeTone() {
    QDBusMessage read = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.portal.Desktop"), QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("Read"));
    read << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme");
    callDBus(QDBusConnection::sessionBus(), *this, read, busTimeoutMilliseconds,
             [this](const std::expected<QVariant, QString>& value) {
                 std::optional<std::uint32_t> scheme;
                 // Zero is a valid answer as well as what toUInt returns on failure, so the flag
                 // and not the number tells whether a scheme was read.
                 bool isNumber = false;
                 const uint number = value ? value->toUInt(&isNumber) : 0;
                 if (isNumber) scheme = number;
                 // Called even when the portal gave nothing: the scheme is then none, and the
                 // desktop's name is all there is to go by.
                 setPanelTone(panelToneFor(qgetenv("XDG_CURRENT_DESKTOP").toStdString(), scheme));
             });
}

// The one place that sets the tray's icon, always from all three stored values, so the order in
// which the setters are called does not matter.
void QtStatusItem::redraw() { tray_.setIcon(StatusImages::icon(image_, tone_, disabled_)); }

} // namespace lorvo
