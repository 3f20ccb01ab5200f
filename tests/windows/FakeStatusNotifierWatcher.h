// SPDX-License-Identifier: MIT
#pragma once

#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <QString>
#include <QStringList>

namespace lorvo {

// The desktop's side of the StatusNotifier protocol: a host is there, and
// items register here. Lives on a thread of its own, so that it answers the
// calls the item makes while the main thread waits for them.
class FakeStatusNotifierWatcher : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ isHostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)

public:
    bool isHostRegistered() const { return hostRegistered; }
    int protocolVersion() const { return 0; }
    QStringList items() const {
        const QMutexLocker locked(&mutex_);
        return items_;
    }

    bool hostRegistered = true;

public slots:
    void RegisterStatusNotifierItem(const QString& service) {
        const QMutexLocker locked(&mutex_);
        items_.push_back(service);
    }
    void RegisterStatusNotifierHost(const QString&) {}

private:
    mutable QMutex mutex_;
    QStringList items_;
};

} // namespace lorvo
