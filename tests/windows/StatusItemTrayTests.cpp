// SPDX-License-Identifier: MIT
// The status item in a real tray: a StatusNotifier watcher of the test's own
// on a private session bus, under a virtual X server (xvfb-run). The item
// registers with the watcher, publishes its tooltip and icon over D-Bus and
// hears the host's click. Without a watcher (and without an X tray) the
// desktop shows no item.
#include "windows/QtStatusItem.h"

#include "FakeStatusNotifierWatcher.h"

#include "support/AnnouncingProcess.h"
#include "support/TestApplication.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QThread>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>

namespace lorvo {

namespace {

const QString watcherService = QStringLiteral("org.kde.StatusNotifierWatcher");

bool spinUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done() && std::chrono::steady_clock::now() < deadline)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

class StatusItemTray : public ::testing::Test {
protected:
    // The bus and the application are the process's: both are made once,
    // the bus first, so that the application's session bus is the private one.
    static void SetUpTestSuite() {
        if (std::getenv("LORVO_TRAY_WITHOUT_BUS")) {
            setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
        } else {
            bus() = std::make_unique<AnnouncingProcess>(
                "/usr/bin/dbus-daemon",
                std::vector<std::string>{"--session", "--nofork", "--nopidfile", "--print-address={fd}"});
            if (bus()->announced()) setenv("DBUS_SESSION_BUS_ADDRESS", bus()->announced()->c_str(), 1);
        }
        application() = test::newTestApplication();
    }
    static void TearDownTestSuite() {
        delete application();
        application() = nullptr;
        bus().reset();
    }
    static std::unique_ptr<AnnouncingProcess>& bus() {
        static std::unique_ptr<AnnouncingProcess> process;
        return process;
    }
    static QApplication*& application() {
        static QApplication* instance = nullptr;
        return instance;
    }

    void SetUp() override {
        if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs a display: runs under xvfb-run";
    }

    // Starts the watcher on its own thread and connection.
    bool startWatcher() {
        watcherThread_.start();
        watcher_ = new FakeStatusNotifierWatcher;
        watcher_->moveToThread(&watcherThread_);
        connection_ = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(
            QString::fromStdString(*bus()->announced()), QStringLiteral("status-notifier-watcher")));
        return connection_->isConnected() && connection_->registerService(watcherService) &&
               connection_->registerObject(QStringLiteral("/StatusNotifierWatcher"), watcher_,
                                           QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties);
    }
    void TearDown() override {
        if (connection_) {
            connection_->unregisterObject(QStringLiteral("/StatusNotifierWatcher"));
            connection_->unregisterService(watcherService);
            connection_.reset();
            QDBusConnection::disconnectFromBus(QStringLiteral("status-notifier-watcher"));
        }
        watcherThread_.quit();
        watcherThread_.wait();
        delete watcher_;
    }

    // A call to the item from the watcher's connection, answered while the main loop runs.
    std::optional<QDBusMessage> callItem(const QDBusMessage& message) {
        auto pending = std::make_shared<QDBusPendingCallWatcher>(connection_->asyncCall(message));
        if (!spinUntil([&] { return pending->isFinished(); })) return std::nullopt;
        return pending->reply();
    }

    QThread watcherThread_;
    FakeStatusNotifierWatcher* watcher_ = nullptr;
    std::unique_ptr<QDBusConnection> connection_;
};

TEST_F(StatusItemTray, RegistersWithTheWatcherShowsItsToolTipAndHearsTheClick) {
    if (std::getenv("LORVO_TRAY_WITHOUT_BUS")) GTEST_SKIP() << "the run without a bus";
    ASSERT_TRUE(bus()->announced()) << "no private bus";
    ASSERT_TRUE(startWatcher());

    QtStatusItem item;
    int clicks = 0;
    item.onActivated = [&] { ++clicks; };
    item.setToolTip("Lorvo is active");
    EXPECT_TRUE(item.isShownByDesktop());
    ASSERT_TRUE(spinUntil([&] { return !watcher_->items().isEmpty(); })) << "the item never registered";
    const QString service = watcher_->items().front();

    auto property = [&](const char* name) {
        QDBusMessage get =
            QDBusMessage::createMethodCall(service, QStringLiteral("/StatusNotifierItem"),
                                           QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        get << QStringLiteral("org.kde.StatusNotifierItem") << QString::fromUtf8(name);
        return callItem(get);
    };

    // The tooltip: (icon name, pixmaps, title, text).
    const std::optional<QDBusMessage> tip = property("ToolTip");
    ASSERT_TRUE(tip && tip->type() == QDBusMessage::ReplyMessage) << (tip ? tip->errorMessage().toStdString() : "");
    const QDBusArgument tipStruct = tip->arguments().front().value<QDBusVariant>().variant().value<QDBusArgument>();
    QString iconName, title, text;
    tipStruct.beginStructure();
    tipStruct >> iconName;
    tipStruct.beginArray();
    while (!tipStruct.atEnd()) {
        int width = 0, height = 0;
        QByteArray bytes;
        tipStruct.beginStructure();
        tipStruct >> width >> height >> bytes;
        tipStruct.endStructure();
    }
    tipStruct.endArray();
    tipStruct >> title >> text;
    tipStruct.endStructure();
    EXPECT_TRUE(title == "Lorvo is active" || text == "Lorvo is active")
        << title.toStdString() << " / " << text.toStdString();

    // The icon as pixmaps: our drawing at several sizes, not empty.
    const std::optional<QDBusMessage> icon = property("IconPixmap");
    ASSERT_TRUE(icon && icon->type() == QDBusMessage::ReplyMessage);
    const QDBusArgument pixmaps = icon->arguments().front().value<QDBusVariant>().variant().value<QDBusArgument>();
    int sizes = 0;
    bool inked = false;
    pixmaps.beginArray();
    while (!pixmaps.atEnd()) {
        int width = 0, height = 0;
        QByteArray bytes;
        pixmaps.beginStructure();
        pixmaps >> width >> height >> bytes;
        pixmaps.endStructure();
        ++sizes;
        EXPECT_EQ(bytes.size(), width * height * 4);
        for (int i = 0; i < bytes.size(); i += 4) inked = inked || static_cast<unsigned char>(bytes[i]) != 0;
    }
    pixmaps.endArray();
    EXPECT_GE(sizes, 1);
    EXPECT_TRUE(inked) << "every pixel is transparent";

    // The host's click.
    QDBusMessage activate =
        QDBusMessage::createMethodCall(service, QStringLiteral("/StatusNotifierItem"),
                                       QStringLiteral("org.kde.StatusNotifierItem"), QStringLiteral("Activate"));
    activate << 300 << 10;
    ASSERT_TRUE(callItem(activate));
    EXPECT_TRUE(spinUntil([&] { return clicks == 1; }));
    // A StatusNotifierItem does not know its place: the panel opens at the pointer.
    EXPECT_EQ(item.anchor().width, 1);
}

TEST_F(StatusItemTray, WithoutATrayTheItemIsNotShown) {
    if (!std::getenv("LORVO_TRAY_WITHOUT_BUS")) GTEST_SKIP() << "the run without a bus";
    QtStatusItem item;
    EXPECT_FALSE(item.isShownByDesktop());
    // It keeps its state for when a tray comes.
    item.setImage(StatusItemImage::warning);
    item.setToolTip("Lorvo needs input access");
    EXPECT_EQ(item.trayIcon().toolTip().toStdString(), "Lorvo needs input access");
}

// An X11 tray of the test's own: a window of one colour that owns the tray
// selection of screen 0, naming its icons' colour or not.
class FakeXEmbedTray {
public:
    FakeXEmbedTray(std::uint32_t background, std::optional<std::array<std::uint32_t, 3>> ink)
        : connection_(xcb_connect(nullptr, nullptr)) {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        window_ = xcb_generate_id(connection_);
        const std::uint32_t values[] = {background};
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 200, 24, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL, values);
        xcb_map_window(connection_, window_);
        if (ink) {
            const std::uint32_t colors[12] = {(*ink)[0], (*ink)[1], (*ink)[2]};
            xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window_, atom("_NET_SYSTEM_TRAY_COLORS"),
                                XCB_ATOM_CARDINAL, 32, 12, colors);
        }
        xcb_set_selection_owner(connection_, window_, atom("_NET_SYSTEM_TRAY_S0"), XCB_CURRENT_TIME);
        std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    }
    ~FakeXEmbedTray() {
        xcb_destroy_window(connection_, window_);
        xcb_disconnect(connection_);
    }
    FakeXEmbedTray(const FakeXEmbedTray&) = delete;
    FakeXEmbedTray& operator=(const FakeXEmbedTray&) = delete;

private:
    xcb_atom_t atom(const char* name) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return found;
    }

    xcb_connection_t* connection_;
    xcb_window_t window_ = 0;
};

// The item reads the X11 tray it docks in: the colour the tray names for its
// icons, else the tray's background; with no tray it cannot tell and keeps
// the outlined images.
TEST_F(StatusItemTray, AnX11TrayTellsTheToneByItsIconColourOrItsBackground) {
    if (!std::getenv("LORVO_TRAY_WITHOUT_BUS")) GTEST_SKIP() << "the run without a bus";
    {
        QtStatusItem item;
        EXPECT_EQ(item.panelTone(), PanelTone::unknown);
    }
    const struct {
        const char* name;
        std::uint32_t background;
        std::optional<std::array<std::uint32_t, 3>> ink;
        PanelTone tone;
    } cases[] = {
        {"a default light tray", 0xEDEDED, std::nullopt, PanelTone::light},
        {"a dark tray", 0x2B2B2B, std::nullopt, PanelTone::dark},
        {"a light tray that asks for white icons", 0xEDEDED, std::array<std::uint32_t, 3>{65535, 65535, 65535},
         PanelTone::dark},
        {"a dark tray that asks for black icons", 0x2B2B2B, std::array<std::uint32_t, 3>{0, 0, 0}, PanelTone::light},
    };
    for (const auto& c : cases) {
        FakeXEmbedTray tray(c.background, c.ink);
        QtStatusItem item;
        EXPECT_EQ(item.panelTone(), c.tone) << c.name;
    }
}

} // namespace
} // namespace lorvo
