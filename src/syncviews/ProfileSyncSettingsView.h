// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Subscription.h"
#include "syncviews/ProfileSyncSettingsPage.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QLabel;
class QVBoxLayout;

namespace lorvo {

class AppSwitch;
class HistoryCalendar;
class PickerBusyIndicator;
class ProfileSyncConflictView;
class ProfileSyncController;
class QuietButton;

// The content of the settings window's Sync page: the switch with the sync
// status, the review before connecting, the last sync, waiting changes, the
// conflicts and what stays on this computer. It shows what its page decides and
// redraws whenever the controller publishes a change; each control calls the
// one controller operation the page names.
class ProfileSyncSettingsView : public QWidget {
    Q_OBJECT
public:
    // Opens a section of the sync help page.
    using OpenHelp = std::function<void(const std::string& section)>;

    // `calendar` writes the last-sync date; none: the user's locale and time
    // zone. Without `openHelp` no "Open Help" is offered.
    explicit ProfileSyncSettingsView(ProfileSyncController& sync,
                                     std::shared_ptr<const HistoryCalendar> calendar = nullptr,
                                     QWidget* parent = nullptr, OpenHelp openHelp = nullptr);
    ~ProfileSyncSettingsView() override;

    const ProfileSyncSettingsPage& page() const { return page_; }
    // The open conflict sheet; none while no sheet is open.
    ProfileSyncConflictView* sheet() const;

protected:
    // The settings window closed under its sheet: the sheet goes with it.
    void hideEvent(QHideEvent* event) override;
    // Shown: the sync server setting is read again.
    void showEvent(QShowEvent* event) override;

private:
    void build();
    // "Open Help" for the section the page names; shown only with a way to open it.
    QWidget* helpButton(QWidget* parent);
    void redraw();
    void redrawSoon();
    void showConflicts(const std::vector<ProfileSyncSettingsContent::ConflictRow>& rows);
    void showReview(const ProfileSyncSettingsContent::Review& review);
    void openSheet(const UUID& id);
    void sheetClosed();

    ProfileSyncController* sync_;
    std::shared_ptr<const HistoryCalendar> calendar_;
    OpenHelp openHelp_;
    std::optional<std::string> helpSection_;
    ProfileSyncSettingsPage page_;
    Subscription subscription_;

    QLabel* statusLine_ = nullptr;
    PickerBusyIndicator* progress_ = nullptr;
    AppSwitch* switch_ = nullptr;
    QWidget* cancelChecking_ = nullptr;
    QWidget* unavailable_ = nullptr;
    QWidget* noServer_ = nullptr;
    QWidget* messageHelp_ = nullptr;
    QWidget* reviewCard_ = nullptr;
    QLabel* reviewFirstLine_ = nullptr;
    QWidget* reviewLines_ = nullptr;
    QVBoxLayout* reviewLinesLayout_ = nullptr;
    std::vector<std::string> shownPreview_;
    QWidget* message_ = nullptr;
    QLabel* messageLabel_ = nullptr;
    QWidget* lastSyncRow_ = nullptr;
    QLabel* lastSynced_ = nullptr;
    QuietButton* syncNow_ = nullptr;
    QWidget* reviewConnectionBox_ = nullptr;
    QuietButton* reviewConnection_ = nullptr;
    QWidget* waitingCard_ = nullptr;
    QWidget* conflictCard_ = nullptr;
    QVBoxLayout* conflictRowsLayout_ = nullptr;
    std::vector<ProfileSyncSettingsContent::ConflictRow> shownRows_;
    QPointer<ProfileSyncConflictView> sheet_;
    bool redrawPending_ = false;
};

} // namespace lorvo
