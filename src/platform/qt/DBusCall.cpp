// SPDX-License-Identifier: MIT
#include "platform/qt/DBusCall.h"

#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QObject>

namespace lorvo {

void callDBus(const QDBusConnection& bus, QObject& owner, const QDBusMessage& call, int timeoutMilliseconds,
              std::function<void(std::expected<QVariant, QString>)> answered) {
    auto* answer = new QDBusPendingCallWatcher(bus.asyncCall(call, timeoutMilliseconds), &owner);
    QObject::connect(answer, &QDBusPendingCallWatcher::finished, &owner, [answer, answered = std::move(answered)] {
        answer->deleteLater();
        const QDBusMessage reply = answer->reply();
        if (reply.type() != QDBusMessage::ReplyMessage) {
            answered(std::unexpected(reply.errorMessage()));
            return;
        }
        if (reply.arguments().isEmpty()) {
            answered(std::unexpected(QStringLiteral("The reply carries no value")));
            return;
        }
        QVariant value = reply.arguments().front();
        while (value.userType() == qMetaTypeId<QDBusVariant>()) value = value.value<QDBusVariant>().variant();
        answered(std::move(value));
    });
}

} // namespace lorvo
