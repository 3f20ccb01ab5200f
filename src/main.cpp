// SPDX-License-Identifier: MIT
// The `lorvo` executable: the application object, the delegate over this
// desktop's services, and the main loop.
#include "app/BundleInfo.h"
#include "model/Profile.h"
#include "shell/AppDelegate.h"
#include "shell/ApplicationHost.h"
#include "shell/LaunchOptions.h"
#include "shell/LaunchTimes.h"
#include "shell/MainMenu.h"
#include "shell/PreviewSnapshot.h"
#include "shell/QuitSignals.h"
#include "shell/ShellWindowFactories.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <optional>

int main(int argc, char** argv) {
    using namespace lorvo;
    // Read before Qt takes its own arguments out; whatever is unknown is ignored.
    const LaunchOptions options = LaunchOptions::parse(argc, argv);
    const char* timesFile = std::getenv("LORVO_LAUNCH_TIMES");
    const std::optional<LaunchTimes> times =
        timesFile && *timesFile ? std::optional<LaunchTimes>(LaunchTimes(timesFile)) : std::nullopt;
    if (times) times->mark("main");

    QApplication application(argc, argv);
    QApplication::setApplicationName("lorvo");
    QApplication::setApplicationDisplayName(QString::fromStdString(appDisplayName()));
    QApplication::setDesktopFileName("app.lorvo");
    // Lorvo runs on in the background when its last window closes.
    QApplication::setQuitOnLastWindowClosed(false);
    installQuitSignals([](int) { quitApplication(); });

    ApplicationHost host(application, options);

    std::vector<Menu> menus;
    AppDelegate* delegate = nullptr;
    DelegateCommands commands = [&delegate](MenuCommand command, int tag) {
        if (delegate) delegate->perform(command, tag);
    };
    AppDelegateHost delegateHost =
        host.delegateHost(makeShellWindowFactories([&menus]() -> const std::vector<Menu>& { return menus; }, commands,
                                                   host.workspace(), host.keyboard(), host.log()));
    delegateHost.installMainMenu = [&menus] {
        std::vector<std::string> presets;
        for (const Profile& preset : Profile::presets()) presets.push_back(preset.name);
        menus = mainMenu(appDisplayName(), presets);
    };
    const auto hasVisibleWindows = delegateHost.hasVisibleWindows;

    auto made = AppDelegate::make(options, std::move(delegateHost));
    if (!made) {
        // Said where it was started from too, before the alert waits for its answer.
        const ProfileStoreOpeningFailure& failure = made.error();
        std::fprintf(stderr, "lorvo: %s. %s%s%s\n", failure.messageText.c_str(), failure.informativeText.c_str(),
                     failure.detailText.empty() ? "" : " ", failure.detailText.c_str());
        showStoreOpeningAlert(failure);
        return failure.exitStatus;
    }
    delegate = made->get();
    host.connect(*delegate);
    QObject::connect(&application, &QCoreApplication::aboutToQuit, [delegate] { delegate->terminate(); });
    delegate->finishLaunching();
    if (times) {
        // The tap runs, or the missing access is known and its retry set.
        times->mark("permissionKnown");
        bool shown = false;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (!window->isVisible() || window->windowFlags().testFlag(Qt::Tool)) continue;
            times->markFirstPaintAndQuit(*window);
            shown = true;
        }
        if (!shown) QTimer::singleShot(0, &application, [] { QApplication::quit(); });
    }

    // The preview's panel opens on the turn after the launch, as a click would open it.
    if (options.uiPreview) QCoreApplication::sendPostedEvents();
    if (options.uiPreview && !hasVisibleWindows()) {
        std::fprintf(stderr, "lorvo: the window this preview asks for is not part of this build yet\n");
        return 1;
    }
    if (const char* snapshot = std::getenv("LORVO_PREVIEW_SNAPSHOT"); snapshot && *snapshot && options.uiPreview)
        snapshotAndQuit(snapshot);

    const int status = QApplication::exec();
    delegate->terminate();
    return status;
}
