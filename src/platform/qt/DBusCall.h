// SPDX-License-Identifier: MIT
#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>
#include <QVariant>

#include <expected>
#include <functional>

class QObject;

namespace lorvo {

// Sends `call` over `bus` without waiting. `answered` gets, on `owner`'s
// thread, the reply's first value unwrapped from the variants around it
// (properties and the desktop portal wrap their values, older portals
// twice), or a message: the error's, for an error reply or no answer within
// `timeoutMilliseconds`. It is never called once `owner` is gone.
void callDBus(const QDBusConnection& bus, QObject& owner, const QDBusMessage& call, int timeoutMilliseconds,
              std::function<void(std::expected<QVariant, QString>)> answered);

// `value` without the variants around it, however many there are.
QVariant unwrappedDBusValue(QVariant value);

} // namespace lorvo
