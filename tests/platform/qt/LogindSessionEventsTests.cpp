// SPDX-License-Identifier: MIT
#include "platform/qt/LogindSessionEvents.h"

#include "QtTestApplication.h"
#include "support/AnnouncingProcess.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QObject>

#include <unistd.h>

namespace lorvo {
namespace {

// A private session bus of the test's own.
class PrivateBus {
public:
    // Empty when the daemon announced no address, in which case the tests skip themselves. The
    // reference points into the process object and lasts as long as this bus.
    const std::optional<std::string>& address() const { return daemon_.announced(); }

private:
    // With --nofork the daemon stays in the process that was started, and --print-address makes it
    // write its address to a descriptor, from which the address is learned.
    AnnouncingProcess daemon_{"/usr/bin/dbus-daemon", {"--session", "--nofork", "--nopidfile", "--print-address={fd}"}};
};

const QString managerPath = QStringLiteral("/org/freedesktop/login1");
// The one session the fake knows. Signals sent from a different path belong to somebody else and
// must produce no event.
const QString sessionPath = QStringLiteral("/org/freedesktop/login1/session/_32");

// The login manager's object, as much of it as the source uses.
class FakeManager : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
public:
    // Lets a test wait until the source's request has reached the manager.
    int sessionLookups = 0;
    bool answersWithText = false; // a broken manager's reply
public slots:
    // Exported to the bus by its name and signature, so both have to match what the source calls.
    // Whatever the id, the answer is the same session; the id is only kept for the test to
    // compare.
    QDBusObjectPath GetSession(const QString& id) {
        ++sessionLookups;
        lastSessionID = id;
        if (answersWithText) {
            // Stops Qt from sending the return value as the reply. The only answer is then the
            // message built by hand on the next line, which carries the path as a plain string
            // instead of the D-Bus object path type.
            setDelayedReply(true);
            connection().send(message().createReply(sessionPath));
        }
        return QDBusObjectPath(sessionPath);
    }

public:
    QString lastSessionID;
};

class FakeSession : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Session")
    Q_PROPERTY(bool Active READ active)
public:
    bool active() const { return active_; }
    // Set directly by setActive(). The property has no change signal of its own, so the fake sends
    // PropertiesChanged itself.
    bool active_ = true;
};

// The fake login manager on its own connection to the private bus.
class FakeLoginManager {
public:
    explicit FakeLoginManager(const std::string& address)
        : bus_(QDBusConnection::connectToBus(QString::fromStdString(address), QStringLiteral("fake-logind"))) {
        // The chain stops at the first step that fails and leaves ok_ false, which the tests
        // assert before they use the fake.
        ok_ = bus_.isConnected() && bus_.registerService(QStringLiteral("org.freedesktop.login1")) &&
              bus_.registerObject(managerPath, &manager, QDBusConnection::ExportAllSlots) &&
              bus_.registerObject(sessionPath, &session, QDBusConnection::ExportAllProperties);
    }
    ~FakeLoginManager() {
        bus_.unregisterObject(managerPath);
        bus_.unregisterObject(sessionPath);
        // bus_ still refers to the connection at this point, so it closes only when that member
        // goes. The name is released here, and a later fake can connect under it again.
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-logind"));
    }
    bool ok() const { return ok_; }

    // The one signal serves both ends of a sleep: true comes before it and becomes willSleep,
    // false comes after it and becomes didWake.
    void prepareForSleep(bool starting) {
        auto signal = QDBusMessage::createSignal(managerPath, QStringLiteral("org.freedesktop.login1.Manager"),
                                                 QStringLiteral("PrepareForSleep"));
        signal << starting;
        bus_.send(signal);
    }
    void sessionSignal(const char* name, const QString& path = sessionPath) {
        bus_.send(QDBusMessage::createSignal(path, QStringLiteral("org.freedesktop.login1.Session"),
                                             QString::fromUtf8(name)));
    }
    void setActive(bool active, bool withValue = true) {
        // Changed before the signal goes out, so a source that answers the signal by reading the
        // property gets the new value.
        session.active_ = active;
        auto signal = QDBusMessage::createSignal(sessionPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                 QStringLiteral("PropertiesChanged"));
        QVariantMap changed;
        QStringList invalidated;
        // PropertiesChanged may carry the new value or only name the property as invalidated. In
        // the second form the receiver has to ask for the value.
        if (withValue) {
            changed.insert(QStringLiteral("Active"), active);
        } else {
            invalidated << QStringLiteral("Active");
        }
        // The standard order of arguments: the interface, the changed values, then the invalidated
        // names.
        signal << QStringLiteral("org.freedesktop.login1.Session") << changed << invalidated;
        bus_.send(signal);
    }

    FakeManager manager;
    FakeSession session;

private:
    QDBusConnection bus_;
    bool ok_ = false;
};

using Kind = SystemEventKind;

TEST(LogindSessionEvents, TurnsTheLoginManagersSignalsIntoEvents) {
    testApplication();
    PrivateBus bus;
    if (!bus.address()) GTEST_SKIP() << "dbus-daemon could not start";
    FakeLoginManager logind(*bus.address());
    ASSERT_TRUE(logind.ok());

    std::vector<SystemEvent> events;
    std::vector<std::string> failures;
    LogindSessionEvents source(*bus.address());
    source.start({[&](const SystemEvent& event) { events.push_back(event); },
                  [&](const std::string& reason) { failures.push_back(reason); }});
    // This shows only that the lookup arrived. The reply and the subscriptions that follow it
    // still need the event loop, hence the wait below; signals sent too early would be lost.
    ASSERT_TRUE(spinUntil([&] { return logind.manager.sessionLookups == 1; }));
    EXPECT_EQ(logind.manager.lastSessionID, "auto");
    // Let the source read the session's state and subscribe to it.
    spinUntil([] { return false; }, std::chrono::milliseconds(200));

    logind.prepareForSleep(true);
    logind.prepareForSleep(false);
    logind.sessionSignal("Lock");
    logind.sessionSignal("Lock", QStringLiteral("/org/freedesktop/login1/session/_99")); // another session
    logind.sessionSignal("Unlock");
    logind.setActive(true); // unchanged: no event
    logind.setActive(false);
    logind.setActive(true, false); // only invalidated: read back
    // Eight signals, six events: the other session's Lock and the unchanged Active give none. The
    // order is part of the comparison.
    const std::vector<SystemEvent> expected = {
        {Kind::willSleep, "PrepareForSleep"},     {Kind::didWake, "PrepareForSleep"},
        {Kind::screenIsLocked, "Lock"},           {Kind::screenIsUnlocked, "Unlock"},
        {Kind::sessionDidResignActive, "Active"}, {Kind::sessionDidBecomeActive, "Active"},
    };
    ASSERT_TRUE(spinUntil([&] { return events.size() >= expected.size(); }));
    // Six events have arrived by now. The extra time lets a surplus seventh come in, which the
    // comparison would then catch.
    spinUntil([] { return false; }, std::chrono::milliseconds(100));
    EXPECT_EQ(events, expected);
    EXPECT_TRUE(failures.empty());
}

TEST(LogindSessionEvents, ABusWithoutAWorkingLoginManagerIsReported) {
    testApplication();
    PrivateBus bus;
    if (!bus.address()) GTEST_SKIP() << "dbus-daemon could not start";
    std::vector<std::string> failures;
    LogindSessionEvents source(*bus.address());
    // No one owns the login manager's name on this bus yet, so the lookup fails and the reason has
    // to name the service.
    source.start({{}, [&](const std::string& reason) { failures.push_back(reason); }});
    ASSERT_TRUE(spinUntil([&] { return !failures.empty(); }));
    EXPECT_NE(failures[0].find("org.freedesktop.login1"), std::string::npos) << failures[0];

    FakeLoginManager broken(*bus.address());
    ASSERT_TRUE(broken.ok());
    // Set before the next source starts, so that its first lookup already gets the wrong type of
    // reply.
    broken.manager.answersWithText = true;
    // A list of its own, because the first source is still alive and writes to the other one.
    std::vector<std::string> misanswered;
    LogindSessionEvents answeredWithText(*bus.address());
    answeredWithText.start({{}, [&](const std::string& reason) { misanswered.push_back(reason); }});
    ASSERT_TRUE(spinUntil([&] { return !misanswered.empty(); }));
    EXPECT_NE(misanswered[0].find("not a session path"), std::string::npos) << misanswered[0];

    std::vector<std::string> unreachable;
    LogindSessionEvents nowhere(std::string("unix:path=/nonexistent/lorvo-bus"));
    nowhere.start({{}, [&](const std::string& reason) { unreachable.push_back(reason); }});
    // The event loop was not run after start(), so an unreachable bus has to be reported within
    // the call, and only once.
    ASSERT_EQ(unreachable.size(), 1u);
    EXPECT_FALSE(unreachable[0].empty());
}

} // namespace
} // namespace lorvo

#include "LogindSessionEventsTests.moc"
