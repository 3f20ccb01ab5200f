/*
 * Wraps the permission view in a window that the permission controller can drive through an
 * interface, and offers a factory that makes such windows on demand. The view supplies the title
 * and, through the layout, the size; the window passes on an accepted close to its owner.
 */
#include "windows/OnboardingWindow.h"

#include "windows/EditorWindow.h"
#include "windows/PermissionView.h"

#include <QCloseEvent>
#include <QLayout>

namespace lorvo {
namespace {

class OnboardingWindow final : public EditorWindow, public PermissionWindow {
public:
    OnboardingWindow(AppModel& model, const PermissionServices& services, std::function<void()> onOpenSettings) {
        auto* view = new PermissionView(model, services, std::move(onOpenSettings));
        setCentralWidget(view);
        setWindowTitle(QString::fromStdString(view->content().windowTitle()));
        setWindowFlag(Qt::WindowMinimizeButtonHint, false);
        setWindowFlag(Qt::WindowMaximizeButtonHint, false);
        applyChrome(*this);
        // Its size is the content's, and follows it when a text takes another line.
        layout()->setSizeConstraint(QLayout::SetFixedSize);
    }

    void centre() override {
        // Centring needs the final size, so the window is fitted to its content first.
        adjustSize();
        centreOnScreen();
    }
    void bringForward() override { showInFront(); }
    void performClose() override { close(); }

protected:
    void closeEvent(QCloseEvent* event) override {
        // The base class goes first, since it may refuse the close. The owner is told last, and
        // nothing here touches the window afterwards.
        EditorWindow::closeEvent(event);
        if (event->isAccepted() && onWillClose) onWillClose(this);
    }
};

} // namespace

PermissionWindowController::WindowFactory permissionWindows(AppModel& model, const PermissionServices& services,
                                                            std::function<void()> onOpenSettings) {
    // The model and the services are held by reference and must outlive the factory. The callback
    // is copied for each window, so the factory can be called again.
    return [&model, &services, onOpenSettings = std::move(onOpenSettings)]() -> std::unique_ptr<PermissionWindow> {
        return std::make_unique<OnboardingWindow>(model, services, onOpenSettings);
    };
}

} // namespace lorvo
