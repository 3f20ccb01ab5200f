// SPDX-License-Identifier: MIT
#pragma once

#include "editing/AppModel.h"
#include "history/ProfileHistoryView.h"
#include "history/QtAnnouncer.h"
#include "platform/Scheduler.h"
#include "platform/Workspace.h"
#include "ui/kit/HistoryCalendar.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>

class QMessageBox;

namespace lorvo {

class HistoryMainColumnView;
class HistorySidebar;

// What the history page uses besides the model.
struct HistoryPageServices {
    Scheduler& mainLoop;
    const HistoryCalendar& calendar;
    // Opens the help link in the user's browser.
    Workspace& workspace;
    // The issue tracker's address as the build fixed it; the link is offered
    // only for an http or https address.
    std::string helpAddress;
    // Where the restore announcement goes; none: the restore bar's status line.
    Announcer* announcer = nullptr;
    // The keyboard the preview draws, with its shape and legends.
    KeyboardPresentation& keyboard;
};

// The history page the editor window shows in place of the layer page while
// the user looks through one profile's saved versions: the version list on
// the left, the main column on the right, the restore confirmation and the
// failure alert. `onClose` leaves the page ("Back to editing", Escape); the
// host removes the page then, with deleteLater, since the call comes from
// inside one of its buttons. The model outlives the page.
class ProfileHistoryPage final : public QWidget {
public:
    ProfileHistoryPage(AppModel& model, const UUID& profileID, std::function<void()> onClose, ProfileHistory history,
                       HistoryPageServices services, QWidget* parent = nullptr);
    ~ProfileHistoryPage() override;

    // The page as the application shows it: dates in the system's locale and
    // time zone, the model's main loop and the build's issue tracker. (The
    // editor root slides it in.)
    static ProfileHistoryPage* forApplication(AppModel& model, const UUID& profileID, std::function<void()> onClose,
                                              ProfileHistory history, Workspace& workspace,
                                              KeyboardPresentation& keyboard);

    static constexpr int minimumWidth = 900;
    static constexpr int minimumHeight = 620;

    ProfileHistoryView& view() { return *view_; }
    ProfileHistoryBrowser& browser() { return view_->browser(); }
    HistorySidebar* sidebar() const { return sidebar_; }
    HistoryMainColumnView* mainColumn() const { return main_; }
    // The open confirmation or alert, or null.
    QMessageBox* confirmation() const { return confirmation_; }
    QMessageBox* alert() const { return alert_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    void showDialogs();

    HistoryPageServices services_;
    QtAnnouncer announcer_;
    std::unique_ptr<ProfileHistoryView> view_;
    HistorySidebar* sidebar_ = nullptr;
    HistoryMainColumnView* main_ = nullptr;
    // The preview's legends and key names follow the keyboard layout.
    std::optional<KeyboardPresentation::Observation> keyboardObservation_;
    QPointer<QMessageBox> confirmation_;
    QPointer<QMessageBox> alert_;
    bool refreshing_ = false;
    bool refreshAgain_ = false;
};

} // namespace lorvo
