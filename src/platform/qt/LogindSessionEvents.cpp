// SPDX-License-Identifier: MIT
#include "platform/qt/LogindSessionEvents.h"

#include "platform/qt/DBusCall.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <atomic>

namespace lorvo {
namespace {

// Turns the login manager's D-Bus signals into system events. start() picks the bus and creates
// the one Receiver, whose begin() subscribes to the sleep signal and asks for the session. That
// answer leads to watchSession(), which subscribes to the session's own signals and reads whether
// it starts out active. Events reach the handlers through deliver(), while connection and session
// lookup errors go through fail(). Changes of Active pass through activeChanged() first, which
// compares them with the last known value so that repeats stay silent.
const QString managerPath = QStringLiteral("/org/freedesktop/login1");
const QString managerInterface = QStringLiteral("org.freedesktop.login1.Manager");
const QString sessionInterface = QStringLiteral("org.freedesktop.login1.Session");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
constexpr int callTimeoutMilliseconds = 5000;

} // namespace

class LogindSessionEvents::Receiver final : public QObject {
    Q_OBJECT

public:
    Receiver(QDBusConnection bus, Handlers handlers, bool privateBus)
        : bus_(std::move(bus)), handlers_(std::move(handlers)), privateBus_(privateBus) {}
    ~Receiver() override {
        // Qt keeps a named connection open until it is disconnected by name. The system bus is
        // shared with the rest of the process, so it is left alone.
        if (privateBus_) QDBusConnection::disconnectFromBus(bus_.name());
    }

    void begin() {
        if (!bus_.isConnected()) return fail(bus_.lastError().message());
        // Subscribed before the session lookup and independent of it: sleep and wake still arrive
        // when GetSession fails.
        bus_.connect(QString::fromUtf8(service), managerPath, managerInterface, QStringLiteral("PrepareForSleep"), this,
                     SLOT(prepareForSleep(bool)));
        QDBusMessage call = QDBusMessage::createMethodCall(QString::fromUtf8(service), managerPath, managerInterface,
                                                           QStringLiteral("GetSession"));
        // The session this process belongs to, or else this user's graphical session.
        call << QStringLiteral("auto");
        // Capturing `this` relies on the receiver being the call's owner: the callback is dropped
        // once it is destroyed.
        callDBus(bus_, *this, call, callTimeoutMilliseconds, [this](const std::expected<QVariant, QString>& session) {
            if (!session) return fail(session.error());
            // Checked because value<QDBusObjectPath>() on another type would quietly give an empty
            // path.
            if (session->metaType() != QMetaType::fromType<QDBusObjectPath>())
                return fail(QStringLiteral("GetSession answered %1, not a session path")
                                .arg(QString::fromUtf8(session->metaType().name())));
            watchSession(session->value<QDBusObjectPath>().path());
        });
    }

    // NOLINTNEXTLINE(readability-redundant-access-specifiers): moc reads the slots mark
public slots:
    void prepareForSleep(bool starting) {
        deliver(starting ? SystemEventKind::willSleep : SystemEventKind::didWake, "PrepareForSleep");
    }
    void lock() { deliver(SystemEventKind::screenIsLocked, "Lock"); }
    void unlock() { deliver(SystemEventKind::screenIsUnlocked, "Unlock"); }
    // The signal covers every interface at the session's path, hence the filter. It carries a new
    // value in `changed`, or just the property's name in `invalidated`, in which case the value
    // has to be fetched.
    void propertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList& invalidated) {
        if (interface != sessionInterface) return;
        if (const auto active = changed.find(QStringLiteral("Active")); active != changed.end()) {
            activeChanged(unwrappedDBusValue(*active).toBool());
        } else if (invalidated.contains(QStringLiteral("Active"))) {
            readActive(true);
        }
    }

private:
    void watchSession(const QString& path) {
        session_ = path;
        const QString name = QString::fromUtf8(service);
        bus_.connect(name, path, sessionInterface, QStringLiteral("Lock"), this, SLOT(lock()));
        bus_.connect(name, path, sessionInterface, QStringLiteral("Unlock"), this, SLOT(unlock()));
        // Qt matches the slot by its signature text, so these parameter types must stay in step
        // with the signal's arguments and the slot's declaration.
        bus_.connect(name, path, propertiesInterface, QStringLiteral("PropertiesChanged"), this,
                     SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
        // Comes after the subscriptions, so a change during the read is signalled rather than
        // lost.
        readActive(false);
    }

    // Reads the Active property: as the state the session starts in, or, when
    // a change was signalled without its value, as that change.
    void readActive(bool asChange) {
        QDBusMessage call =
            QDBusMessage::createMethodCall(QString::fromUtf8(service), session_, propertiesInterface, "Get");
        call << sessionInterface << QStringLiteral("Active");
        callDBus(bus_, *this, call, callTimeoutMilliseconds,
                 [this, asChange](const std::expected<QVariant, QString>& value) {
                     // A failed read is not reported and leaves active_ as it was; if still unset,
                     // the next signalled value counts as a change.
                     if (!value) return;
                     const bool active = value->toBool();
                     if (asChange) return activeChanged(active);
                     // A change signalled meanwhile is newer than this answer.
                     if (!changeSeen_) active_ = active;
                 });
    }

    void activeChanged(bool active) {
        changeSeen_ = true;
        // An unset active_ equals neither true nor false, so a first signalled value is delivered.
        // With true stored, another true stops here and false goes out as sessionDidResignActive.
        if (active_ == active) return;
        active_ = active;
        deliver(active ? SystemEventKind::sessionDidBecomeActive : SystemEventKind::sessionDidResignActive, "Active");
    }

    void deliver(SystemEventKind kind, const char* name) {
        if (handlers_.onEvent) handlers_.onEvent(SystemEvent{kind, name});
    }
    void fail(const QString& message) {
        if (handlers_.onFailure) handlers_.onFailure(message.toStdString());
    }

    QDBusConnection bus_;
    Handlers handlers_;
    bool privateBus_;
    QString session_;
    // Unset until a read or a signal supplies the first value; a starting state that was read is
    // stored without an event.
    std::optional<bool> active_;
    bool changeSeen_ = false;
};

LogindSessionEvents::LogindSessionEvents(std::optional<std::string> busAddress) : busAddress_(std::move(busAddress)) {}

LogindSessionEvents::~LogindSessionEvents() = default;

void LogindSessionEvents::start(Handlers handlers) {
    // One receiver serves for the object's lifetime: a repeated start() is ignored, its handlers
    // included, even after a failure.
    if (receiver_) return;
    static std::atomic<int> connections = 0;
    QDBusConnection bus = busAddress_
                              ? QDBusConnection::connectToBus(QString::fromStdString(*busAddress_),
                                                              QStringLiteral("lorvo-login-%1").arg(++connections))
                              : QDBusConnection::systemBus();
    receiver_ = std::make_unique<Receiver>(bus, std::move(handlers), busAddress_.has_value());
    // onFailure can run inside this call when the bus is not connected; receiver_ is already set
    // by then.
    receiver_->begin();
}

} // namespace lorvo

#include "LogindSessionEvents.moc"
