// SPDX-License-Identifier: MIT
#include "shell/ApplicationHost.h"

#include "actions/ApplicationPickerSheet.h"
#include "actions/MacActionEditorView.h"
#include "actions/ShippedIcons.h"
#include "app/ApplicationCatalogue.h"
#include "app/ApplicationIcon.h"
#include "app/BackgroundWork.h"
#include "app/BundleInfo.h"
#include "app/ControllerProfileSync.h"
#include "app/MacActionRunner.h"
#include "editor/ApplicationContextStrip.h"
#include "engine/TrackpadContacts.h"
#include "platform/hid/EmulatedHIDUtil.h"
#include "platform/hid/EmulatedToolRunner.h"
#include "platform/hid/HIDUserKeyMapping.h"
#include "platform/linux/AutostartLoginItem.h"
#include "platform/linux/DesktopApplicationBundles.h"
#include "platform/linux/DesktopReduceMotionSetting.h"
#include "platform/linux/DesktopWorkspace.h"
#include "platform/linux/EvdevEventSystem.h"
#include "platform/linux/FileBookmarks.h"
#include "platform/linux/FileLog.h"
#include "platform/linux/FileUserDefaults.h"
#include "platform/linux/InputDeviceAccess.h"
#include "platform/linux/InputThread.h"
#include "platform/linux/InstalledFiles.h"
#include "platform/linux/InstanceChannel.h"
#include "platform/linux/LibevdevKernel.h"
#include "platform/linux/ShortcutsFolder.h"
#include "platform/linux/SpawnedChildProcess.h"
#include "platform/linux/SpawnedProgramLauncher.h"
#include "platform/linux/SystemDescription.h"
#include "platform/linux/ThreadSerialQueue.h"
#include "platform/linux/UdevKeyboardHotplugSource.h"
#include "platform/linux/UdevKeyboardMonitor.h"
#include "platform/linux/X11Desktop.h"
#include "platform/linux/X11RunningApplications.h"
#include "platform/linux/XDGDirectory.h"
#include "platform/linux/XkbKeyboardLayouts.h"
#include "platform/qt/LogindSessionEvents.h"
#include "platform/qt/QtFilePanels.h"
#include "platform/qt/QtModifierKeys.h"
#include "platform/qt/QtPasteboard.h"
#include "platform/qt/QtScheduler.h"
#include "platform/qt/ThemeIcons.h"
#include "platform/sim/EncodedBookmarks.h"
#include "platform/sim/InMemoryLog.h"
#include "platform/sim/InMemoryLoginItem.h"
#include "platform/sim/InMemoryUserDefaults.h"
#include "platform/sim/RecordingWorkspace.h"
#include "platform/sim/ScriptedChildProcess.h"
#include "platform/sim/SimAccessibility.h"
#include "platform/sim/SimClock.h"
#include "platform/sim/SimRunningApplications.h"
#include "platform/sim/SimSystemEvents.h"
#include "platform/sim/SimTouchDevices.h"
#include "platform/sim/SimWindowServer.h"
#include "platform/sim/SimulatedHIDSystem.h"
#include "shell/FeedbackPanelWindow.h"
#include "shell/InstallationProfileStore.h"
#include "shell/InstallationSyncSetup.h"
#include "shell/MappingOutputEditor.h"
#include "shell/ProblemReportAlertBox.h"
#include "shell/ProfileStoreOpening.h"
#include "shell/QuitSignals.h"
#include "ui/kit/Alerts.h"
#include "ui/kit/KeyboardPresentation.h"
#include "ui/kit/KitStyle.h"
#include "ui/kit/LongWords.h"
#include "ui/kit/ReduceMotion.h"

#include <QApplication>
#include <QMessageBox>

namespace lorvo {

// Chooses real or simulated platform services at launch and hands them to the delegate as
// callbacks. Parts owns them all: the constructor fills it, delegateHost wraps it in lambdas, and
// connect adds the controller callbacks that need it. Those lambdas hold Parts by reference and
// the controller gets raw pointers into it, so the host must outlive the delegate. In a normal
// launch the objects of the key path are made and destroyed on the input thread, and other code
// reaches them through that thread. The alert for a store that failed to open works without a
// host.
struct ApplicationHost::Parts {
    QApplication& application;
    LaunchOptions options;
    // Empty when the path cannot be found. The shipped icon, the login item and the Shortcuts tool
    // are all located from it.
    std::optional<std::filesystem::path> executable = InstalledFiles::executablePath();

    // Declared ahead of what is built on it. Members are destroyed in reverse order, so the
    // scheduler is still there when the monitor, the catalogue and the reporter go.
    QtScheduler scheduler;
    std::shared_ptr<Log> log;
    // The launch's defaults suite, which the delegate and the keyboard
    // pictures share (the pictures keep the stored shape in it).
    std::shared_ptr<UserDefaults> defaults;
    std::unique_ptr<KeyboardPresentation> keyboard;
    // One mapping for the emulated tool and whichever event system is made, so that what the tool
    // sets is what the event system works with.
    std::shared_ptr<HIDUserKeyMapping> userKeyMapping = std::make_shared<HIDUserKeyMapping>();
    std::shared_ptr<EmulatedToolRunner> tools = std::make_shared<EmulatedToolRunner>();
    // Used in both modes: the trackpad is built over these devices with either event system.
    SimTouchDevices touchDevices;

    // The keyboards: the kernel's in a normal launch, the simulated server's in a preview.
    std::unique_ptr<UdevKeyboardMonitor> keyboardMonitor;
    // Handed by reference to the event system on the input thread, so it is declared earlier and
    // outlives it.
    LibevdevKernel kernel;
    // In a normal launch the key path lives on the input thread: the event
    // system, the keyboards it watches and the trackpad the monitor asks.
    std::unique_ptr<InputThread> inputThread;
    std::unique_ptr<UdevKeyboardMonitor> inputKeyboards;
    std::unique_ptr<EvdevEventSystem> evdev;
    SimClock simClock;
    std::unique_ptr<SimWindowServer> simServer;
    std::unique_ptr<TrackpadContacts> trackpad;

    std::shared_ptr<Workspace> workspace;
    // The files that actions open, as the runner and the action editor both read them.
    std::shared_ptr<const Bookmarks> bookmarks;
    // The installed and running applications the pickers offer, one for the process.
    std::unique_ptr<ApplicationCatalogue> catalogue;
    // In both modes the same object also serves as one of the system event sources below.
    std::shared_ptr<FrontmostApplicationSource> frontmost;
    SystemEventObserver::Sources systemEvents;

    QtFilePanels panels;
    std::shared_ptr<QtPasteboard> pasteboard = std::make_shared<QtPasteboard>();
    QtModifierKeys modifierKeys;
    DesktopApplicationBundles applications;
    std::unique_ptr<ProblemReporter> reporter;
    // Declared last and so destroyed first, while the scheduler it listens on still exists. Stays
    // null unless connect manages to open a channel.
    std::unique_ptr<InstanceChannel> channel;

    Parts(QApplication& app, const LaunchOptions& launch) : application(app), options(launch) {}
    bool preview() const { return options.uiPreview; }
};

namespace {

// No suite means the standard one. Each call makes a new object, even for a name asked before, so
// code that must share a suite has to share the pointer.
std::shared_ptr<UserDefaults> suiteDefaults(std::optional<std::string_view> suite, const std::shared_ptr<Log>& log) {
    const std::string name(suite.value_or(UserDefaults::standardSuiteName));
    if (const auto folder = FileUserDefaults::defaultDirectory())
        return std::make_shared<FileUserDefaults>(*folder, name, log);
    // No home folder: settings last as long as the process.
    return std::make_shared<InMemoryUserDefaults>();
}

// The application strip names the application in front by what its desktop
// entry says (read as data, never run), and picks applications from the
// process's catalogue. The workspace, the entries and the catalogue outlive every window.
void installStripServices(Workspace& workspace, const ApplicationBundles& applications,
                          ApplicationCatalogue& catalogue) {
    ApplicationContextStrip::Services services;
    // The catalogue is captured by reference and looked up when a picker opens, so the strip's
    // services need it for as long as a strip can be used.
    services.picker = [&catalogue](const std::string& subtitle,
                                   std::function<void(const std::filesystem::path&)> choose,
                                   QWidget* parent) -> QDialog* {
        return new ApplicationPickerSheet(ApplicationPicker::Catalogue::over(catalogue), subtitle, std::move(choose),
                                          parent);
    };
    // Any gap on the way, be it no location, no readable entry or no name, gives nullopt and
    // leaves the fallback to the strip.
    services.applicationName = [&workspace, &applications](const std::string& id) -> std::optional<std::string> {
        const auto location = workspace.urlForApplication(id);
        if (!location) return std::nullopt;
        const auto bundle = applications.bundle(*location);
        if (!bundle) return std::nullopt;
        // An empty name counts as a missing one: a display name of "" with a bundle name of
        // "Files" gives "Files".
        if (bundle->displayName && !bundle->displayName->empty()) return bundle->displayName;
        if (bundle->bundleName && !bundle->bundleName->empty()) return bundle->bundleName;
        return std::nullopt;
    };
    // Set on the class, not on one strip, so every strip made later draws on the same services.
    ApplicationContextStrip::setServices(std::move(services));
}

} // namespace

ApplicationHost::ApplicationHost(QApplication& application, const LaunchOptions& options)
    : parts_(std::make_unique<Parts>(application, options)) {
    Parts& p = *parts_;
    // Registered under the tool's own path and before the modes part, so both launches run the
    // emulation in place of a program.
    p.tools->install(std::string(EmulatedHIDUtil::executablePath), std::make_shared<EmulatedHIDUtil>(p.userKeyMapping));

    if (p.preview()) {
        p.log = std::make_shared<InMemoryLog>();
        // Runs on the simulated clock, not on the Qt scheduler that the rest of the preview uses.
        p.simServer =
            std::make_unique<SimWindowServer>(p.simClock, std::make_shared<SimulatedHIDSystem>(), p.userKeyMapping);
        // Takes the server by reference, so the server has to be made first.
        p.trackpad = std::make_unique<TrackpadContacts>(p.touchDevices, *p.simServer);
        p.workspace = std::make_shared<RecordingWorkspace>();
        p.bookmarks = std::make_shared<EncodedBookmarks>();
        p.catalogue = std::make_unique<ApplicationCatalogue>(
            p.scheduler,
            ApplicationCatalogue::Dependencies{PickableApplication::Environment::current(),
                                               std::make_shared<SimRunningApplications>(), detachedThreads()});
        // Held in a local of its concrete type because it fills two places: the frontmost source
        // and the third system event source.
        auto frontmost = std::make_shared<SimFrontmostApplication>();
        p.frontmost = frontmost;
        p.systemEvents = {std::make_shared<SimSystemEventSource>(), std::make_shared<SimSystemEventSource>(), frontmost,
                          std::make_shared<SimKeyboardHotplug>()};
    } else {
        p.log = std::make_shared<FileLog>(FileLog::defaultDirectory());
        // Reports on the main scheduler, for the hotplug source below. The event system gets a
        // monitor of its own on the input thread, so neither is used from two threads.
        p.keyboardMonitor = std::make_unique<UdevKeyboardMonitor>(p.scheduler, p.log);
        p.inputThread = std::make_unique<InputThread>();
        // Made on the input thread, where they live.
        p.inputThread->call(
            [&p] {
                // The input thread's loop, not p.scheduler: what is built on it here gets its
                // events on that thread.
                Scheduler& loop = p.inputThread->loop();
                p.inputKeyboards = std::make_unique<UdevKeyboardMonitor>(loop, p.log);
                // Takes the monitor just made by reference, which fixes the order here and the
                // reverse order in the destructor.
                p.evdev =
                    std::make_unique<EvdevEventSystem>(loop, p.kernel, *p.inputKeyboards, p.userKeyMapping, p.log);
                // The watchdog asks the thread since when it has been busy. The raw pointer holds
                // because the destructor removes the event system before the thread.
                p.evdev->startWatchdog(InputWatchdog::defaultTimeout,
                                       [thread = p.inputThread.get()] { return thread->busySince(); });
                p.trackpad = std::make_unique<TrackpadContacts>(p.touchDevices, *p.evdev);
            },
            Duration::max());

        // The installed applications as the workspace knows them, asked afresh
        // for each look-up so that a rescan counts; the workspace is made after
        // the window list it activates windows through.
        auto madeWorkspace = std::make_shared<std::weak_ptr<DesktopWorkspace>>();
        // Shares a box that is still empty here and is filled once the workspace exists; until
        // then, and after the workspace is gone, the answer is null. The box holds a weak pointer
        // because the workspace owns the window list, which owns this function: a shared one would
        // close the circle and keep all of them alive.
        const auto installed = [madeWorkspace]() -> std::shared_ptr<const DesktopApplicationIndex> {
            if (auto alive = madeWorkspace->lock()) return alive->index();
            return nullptr;
        };
        // Made before the workspace, which takes it as an option and would otherwise have nothing
        // to activate windows through.
        auto windows = std::make_shared<X11RunningApplications>(resolverOver(installed), X11Desktop::defaultDisplay());
        DesktopWorkspace::Options workspaceOptions;
        workspaceOptions.launcher = std::make_shared<SpawnedProgramLauncher>();
        workspaceOptions.iconLoader = &loadThemeIcon;
        // Gives the scan for installed applications a queue of its own, apart from the main
        // scheduler.
        workspaceOptions.scanQueue = std::make_shared<ThreadSerialQueue>(p.log);
        workspaceOptions.windows = windows;
        auto workspace = std::make_shared<DesktopWorkspace>(p.scheduler, std::move(workspaceOptions));
        *madeWorkspace = workspace;
        p.workspace = workspace;
        // One desktop object serves as the frontmost source and as two of the system event
        // sources, so they all follow the same connection.
        auto desktop =
            std::make_shared<X11Desktop>(p.scheduler, desktopEntryResolver(installed), X11Desktop::defaultDisplay());
        p.frontmost = desktop;
        p.bookmarks = std::make_shared<FileBookmarks>();
        // Gets the same window list as the workspace, so the pickers and window activation agree
        // on what is running.
        p.catalogue = std::make_unique<ApplicationCatalogue>(
            p.scheduler, ApplicationCatalogue::Dependencies{PickableApplication::Environment::current(), windows,
                                                            detachedThreads()});
        // Filled by position, in the same order as in the preview branch: session events first,
        // keyboard hotplug last. Swapping entries could go unnoticed where one object fits two
        // places.
        p.systemEvents = {std::make_shared<LogindSessionEvents>(), desktop, desktop,
                          std::make_shared<UdevKeyboardHotplugSource>(p.scheduler, *p.keyboardMonitor)};
    }

    // A preview works on its own suite, so that nothing it does reaches the user's settings.
    p.defaults = suiteDefaults(p.options.previewSuiteName(), p.log);
    // Keeps its stored shape in p.defaults, so the suite has to be chosen before this line.
    p.keyboard = std::make_unique<KeyboardPresentation>(
        p.defaults, std::shared_ptr<KeyboardLayouts>(XkbKeyboardLayouts::make(p.scheduler, p.log)), p.scheduler);

    // The Shortcuts are Lorvo's own here: their icon comes with Lorvo.
    ApplicationIcon::install(p.workspace,
                             shippedApplicationIcons(InstalledFiles::sharedFile("icons/shortcuts.svg", p.executable)));
    ReduceMotion::install(std::make_shared<DesktopReduceMotionSetting>());
    // Passes plain references into services that the strip class keeps, so it comes after both
    // branches, when the workspace and the catalogue exist.
    installStripServices(*p.workspace, p.applications, *p.catalogue);

    // Version and model are handed over as functions, leaving it to the reporter when to read
    // them.
    ProblemEnvironment environment{BundleInfo::main(), [] { return SystemDescription::operatingSystemVersion(); },
                                   [] { return SystemDescription::machineModel(); }, &localeTimeText};
    // The opener holds its own share of the workspace, so a report under way keeps it alive
    // without going through Parts.
    p.reporter = std::make_unique<ProblemReporter>(
        p.scheduler, p.log, std::move(environment),
        [workspace = p.workspace](const std::string& url, std::function<void(bool)> completion) {
            workspace->openURL(url, [completion = std::move(completion)](bool opened) { completion(opened); });
        },
        p.pasteboard);
    // Modal: exec runs an event loop of its own and returns once the alert is answered.
    p.reporter->onAlert = [](const ProblemReportAlert& alert) { problemReportAlertBox(alert)->exec(); };
}

ApplicationHost::~ApplicationHost() {
    Parts& p = *parts_;
    // A preview has no input thread, and its parts go by ordinary member destruction.
    if (!p.inputThread) return;
    // What lives on the input thread goes there (the controller, and the
    // monitor with it, went before), then the thread.
    p.inputThread->call(
        [&p] {
            // The reverse of the making: the trackpad refers to the event system, which refers to
            // the keyboards.
            p.trackpad.reset();
            p.evdev.reset();
            p.inputKeyboards.reset();
        },
        Duration::max());
    // Only now, with nothing left that lives on it. Left to member destruction, the thread would
    // still be running while other parts went.
    p.inputThread.reset();
}

// This and the accessors below read parts the constructor has filled; the references are good for
// as long as the host.
Scheduler& ApplicationHost::scheduler() { return parts_->scheduler; }
KeyboardPresentation& ApplicationHost::keyboard() { return *parts_->keyboard; }
Workspace& ApplicationHost::workspace() { return *parts_->workspace; }
std::shared_ptr<Log> ApplicationHost::log() { return parts_->log; }

AppDelegateHost ApplicationHost::delegateHost(ShellWindowFactories windows) {
    Parts& p = *parts_;
    AppDelegateHost host;
    host.scheduler = &p.scheduler;
    // Both sides of the comparison are optional, so in a normal launch no suite equals no suite
    // and the shared object is returned. The delegate and the keyboard pictures then see one set
    // of values; a different suite gets an object of its own.
    host.userDefaults = [&p](std::optional<std::string_view> suite) {
        // The launch's suite is the one the keyboard pictures read their shape from.
        if (suite == p.options.previewSuiteName()) return p.defaults;
        return suiteDefaults(suite, p.log);
    };
    host.openProfileStore =
        [](const UserDefaults& defaults) -> std::expected<std::shared_ptr<ProfileStore>, ProfileStoreOpeningFailure> {
        // A failure passes through unchanged, which lets make return it to the caller for the
        // alert.
        auto store = makeDefaultProfileStore(defaults);
        if (!store) return std::unexpected(store.error());
        return std::shared_ptr<ProfileStore>(std::move(*store));
    };
    // Called from AppDelegate::make, after the store is open and before a controller exists. The
    // shared pieces are filled first, then those that differ between a preview and a normal
    // launch.
    host.controllerServices = [&p](std::shared_ptr<AppPreferences> preferences, std::shared_ptr<ProfileStore> store) {
        LorvoController::Services services;
        services.scheduler = &p.scheduler;
        services.log = p.log;
        services.preferences = std::move(preferences);
        services.profileStore = std::move(store);
        // Over the preview's store: unavailable sync.
        services.sync =
            makeProfileSync(p.scheduler, services.profileStore, installationSyncSetup(p.scheduler, p.log), p.log);
        services.tools = p.tools;
        // A raw pointer, like the event system below: Parts keeps the ownership, so the controller
        // has to be gone before the host is.
        services.trackpad = p.trackpad.get();
        services.systemEvents = p.systemEvents;
        services.frontmost = p.frontmost;
        services.feedbackPanels = FeedbackPanelWindow::factory();
        if (p.preview()) {
            services.accessibility = std::make_shared<SimAccessibility>(true);
            // Kept in memory, so switching the login item in a preview leaves the user's autostart
            // folder alone.
            services.loginItem = std::make_shared<InMemoryLoginItem>();
            services.events = p.simServer.get();
            services.hidSystem = p.simServer->hidSystem();
            // The child process is scripted, with an empty script, and the workspace is the
            // recording one, so trying an action in a preview starts no program.
            services.actions = MacActionRunner::Dependencies{
                p.workspace, p.bookmarks, "/usr/bin/lorvo-shortcuts",
                [] {
                    return std::make_unique<ScriptedChildProcess>(ScriptedChildProcess::Script{},
                                                                  std::make_shared<ScriptedChildProcess::Launches>());
                },
                detachedThreads()};
        } else {
            // Access is judged by having the event system open the keyboard nodes, so the answer
            // follows the device permissions at the time of asking.
            services.accessibility =
                std::make_shared<InputDeviceAccess>([evdev = p.evdev.get()] { return evdev->openKeyboardNodes(); });
            // The folder is XDG_CONFIG_HOME, or .config in the home folder when the variable gives
            // none.
            services.loginItem = std::make_shared<AutostartLoginItem>(xdgBaseDirectory("XDG_CONFIG_HOME", ".config"),
                                                                      p.executable, appDisplayName());
            // Set only here; a preview leaves it at its default. The controller needs it together
            // with the event system below, which lives on that thread.
            services.inputThread = p.inputThread.get();
            services.events = p.evdev.get();
            services.hidSystem = p.evdev->hidSystem();
            // The factory makes a new child process on each call, so actions do not share one.
            services.actions = MacActionRunner::Dependencies{
                p.workspace, p.bookmarks, MacActionRunner::defaultShortcutsToolPath(p.executable),
                [] { return std::make_unique<SpawnedChildProcess>(); }, detachedThreads()};
        }
        return services;
    };
    host.editingPlatform = [&p] {
        return EditingPlatform{p.panels, *p.pasteboard, *p.frontmost, p.modifierKeys, p.applications};
    };
    // The updater factory returns null, so no updater is behind the controller. The controller is
    // made all the same, because the delegate opens the settings window only when it has one.
    host.makeUpdates = [&p] {
        return std::make_unique<UpdateController>(
            p.log, BundleInfo::main(), [](UpdaterDelegate&) -> std::unique_ptr<Updater> { return nullptr; },
            [&p] { return p.scheduler.wallNow(); });
    };
    host.modelCreated = [&p](AppModel& model) {
        // Held through a shared pointer so that the closure below can be copied. Once this
        // function returns, the closure has the only share, and its reset ends the observation.
        // The callback refers to the model, so the observation must not outlast it; handing it to
        // the model ties the two together.
        auto observation = std::make_shared<KeyboardPresentation::Observation>(
            p.keyboard->observe([&model](KeyboardPresentation::Field) { model.keyboardPresentationDidChange(); }));
        model.setKeyboardObserver(Subscription([observation]() mutable { observation.reset(); }));
    };
    host.windows = std::move(windows);
    host.applyDarkAppearance = [&p] { KitStyle::applyDarkAppearance(p.application); };
    host.activate = [] {
        if (QWidget* window = QApplication::activeWindow()) window->activateWindow();
    };
    // Tool windows do not count, so with only such a panel on screen reopen still brings up the
    // editor or the permission window.
    host.hasVisibleWindows = [] {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible() && !window->windowFlags().testFlag(Qt::Tool)) return true;
        return false;
    };
    // Whether the link opened is not looked at; the delegate's call expects no answer.
    host.openURL = [&p](const std::string& url) { p.workspace->openURL(url, [](bool) {}); };
    host.reportProblem = [&p](const std::string& status) { p.reporter->reportProblem(status); };
    host.quit = &quitApplication;
    return host;
}

// Belongs between make and finishLaunching: the controller must exist, and what its start reports
// should already find these callbacks. They are different ones from those startNormally sets, so
// neither overwrites the other.
void ApplicationHost::connect(AppDelegate& delegate) {
    Parts& p = *parts_;
    LorvoController& controller = delegate.controller();
    controller.onKeyboardTypeChanged = [&p](std::uint32_t type) { p.keyboard->keyboardTypeReported(type); };
    controller.onKeyboardSetChanged = [&p] { p.keyboard->keyboardsChanged(); };
    // Tests for the real event system; in a preview the callback stays unset.
    if (p.evdev) {
        controller.onSessionActiveChanged = [&p](bool active) {
            // The controller's report is passed on to the input thread, where the event system
            // lives. The flag is copied, as the lambda runs after this one may have returned.
            p.inputThread->send([&p, active] { p.evdev->setSessionActive(active); });
        };
    }
    // The mapping inspectors' output section: the action editor over the
    // runner's Shortcut list and the process's catalogue, which outlive every window.
    MappingOutputEditor::install(MacActionEditorView::servicesOf(p.scheduler, p.workspace, p.bookmarks,
                                                                 controller.actionRunner(), *p.catalogue,
                                                                 shortcuts::ShortcutsFolder::defaultFolder()));

    // A later launch on the same data folder asks this one to quit over the
    // channel (it then opens the database itself); a preview never takes part.
    const auto storeFolder = defaultProfileStoreFolder();
    // Each step may come up empty: no store folder, no channel folder, or a channel that does not
    // open. The launch then goes on without a channel.
    if (!p.preview() && storeFolder) {
        if (const auto folder = InstanceChannel::defaultFolder(*storeFolder)) {
            if (auto channel = InstanceChannel::open(*folder)) {
                p.channel = std::move(*channel);
                // Listens on the main scheduler, so quitting starts on the main thread. Requests
                // other than quit are ignored. The channel is stored in Parts first and so stays
                // open after connect returns.
                p.channel->listen(p.scheduler, [](InstanceRequest request) {
                    if (request == InstanceRequest::quit) quitApplication();
                });
            }
        }
    }
}

namespace {
constexpr int storeAlertWidth = 520;
} // namespace

std::unique_ptr<QMessageBox> storeOpeningAlert(const ProfileStoreOpeningFailure& failure) {
    // This alert comes up when make has failed, before finishLaunching could set the dark look, so
    // it is applied here. Without a QApplication instance the step is skipped.
    if (auto* application = qobject_cast<QApplication*>(QCoreApplication::instance()))
        KitStyle::applyDarkAppearance(*application);
    auto box = std::make_unique<QMessageBox>(QMessageBox::Critical, QString::fromStdString(appDisplayName()),
                                             QString::fromStdString(failure.messageText));
    box->setObjectName(QStringLiteral("storeOpeningAlert"));
    // Plain text, so that a path or a system message with characters such as < is shown as written
    // and not read as markup.
    box->setTextFormat(Qt::PlainText);
    // The cause in the words of what failed, a paragraph of its own.
    setAlertMessage(*box, failure.detailText.empty() ? failure.informativeText
                                                     : failure.informativeText + "\n\n" + failure.detailText);
    box->addButton(QString::fromStdString(failure.buttonTitle), QMessageBox::AcceptRole);
    // Wide enough for the database's path on a line of the message.
    Alerts::fitToTitle(*box, storeAlertWidth);
    // Returned unshown, so a caller can inspect the box or choose when to run it.
    return box;
}

// Blocks until the alert is answered. The temporary box lives to the end of the whole expression,
// so it outlasts exec.
void showStoreOpeningAlert(const ProfileStoreOpeningFailure& failure) { storeOpeningAlert(failure)->exec(); }

} // namespace lorvo
