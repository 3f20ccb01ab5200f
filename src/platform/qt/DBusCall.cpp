// SPDX-License-Identifier: MIT
#include "platform/qt/DBusCall.h"

#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QObject>

namespace lorvo {

// Sends a D-Bus call and passes its outcome to one callback, as a bare value or an error text.
QVariant unwrappedDBusValue(QVariant value) {
    while (value.userType() == qMetaTypeId<QDBusVariant>()) value = value.value<QDBusVariant>().variant();
    return value;
}

void callDBus(const QDBusConnection& bus, QObject& owner, const QDBusMessage& call, int timeoutMilliseconds,
              std::function<void(std::expected<QVariant, QString>)> answered) {
    // Parented to `owner`, so a watcher still waiting is destroyed with it.
    auto* answer = new QDBusPendingCallWatcher(bus.asyncCall(call, timeoutMilliseconds), &owner);
    QObject::connect(answer, &QDBusPendingCallWatcher::finished, &owner, [answer, answered = std::move(answered)] {
        // Deferred, because the watcher is still emitting finished and its reply is read below.
        answer->deleteLater();
        const QDBusMessage reply = answer->reply();
        if (reply.type() != QDBusMessage::ReplyMessage) {
            answered(std::unexpected(reply.errorMessage()));
            return;
        }
        // A method that returns nothing also lands here, so callers get an error for it even
        // though the call succeeded.
        if (reply.arguments().isEmpty()) {
            answered(std::unexpected(QStringLiteral("The reply carries no value")));
            return;
        }
        answered(unwrappedDBusValue(reply.arguments().front()));
    });
}

} // namespace lorvo
