// SPDX-License-Identifier: MIT
#include "history/ProfileHistoryPage.h"

#include "app/BundleInfo.h"
#include "history/HistoryMainColumn.h"
#include "history/HistoryMainColumnView.h"
#include "history/HistoryRowButton.h"
#include "history/HistorySidebar.h"
#include "history/HistoryTexts.h"
#include "history/HistoryWidgets.h"
#include "ui/kit/Alerts.h"
#include "ui/kit/KitStyle.h"
#include "ui/kit/LocaleHistoryCalendar.h"
#include "ui/kit/LongWords.h"
#include "ui/kit/ViewText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>

namespace lorvo {

namespace {

// A window-modal message box with plain texts: its heading and, under it, the message.
QMessageBox* messageBox(QWidget* page, QMessageBox::Icon icon, const std::string& heading, const std::string& message) {
    // The box is a child of the page and deletes itself when closed, so callers never delete it.
    // They add the buttons, connect `finished` and open it.
    auto* box = new QMessageBox(page);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->setIcon(icon);
    setAlertTexts(*box, heading, message);
    Alerts::fitToTitle(*box);
    return box;
}

} // namespace

ProfileHistoryPage::ProfileHistoryPage(AppModel& model, const UUID& profileID, std::function<void()> onClose,
                                       ProfileHistory history, HistoryPageServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
    setMinimumSize(minimumWidth, minimumHeight);
    fillBackground(*this, Palette::windowBackground);
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, KitStyle::color(Palette::ink));
    palette.setColor(QPalette::Highlight, KitStyle::color(Palette::accent));
    setPalette(palette);

    // Without an announcer in the services the page uses its own, which speaks through the status
    // label set as its target further down, before `appear()` runs.
    Announcer& announcer = services_.announcer ? *services_.announcer : announcer_;
    view_ = std::make_unique<ProfileHistoryView>(
        model, profileID, std::move(onClose), std::move(history),
        ProfileHistoryBrowser::Services{services_.mainLoop, services_.calendar, announcer, services_.keyboard});

    std::function<void()> openHelp;
    // With no usable address `openHelp` stays empty, and the main column receives an empty
    // function.
    if (const auto address = historyHelpAddress(services_.helpAddress)) {
        openHelp = [this, url = *address] { services_.workspace.openURL(url, [](bool) {}); };
    }
    QHBoxLayout* row = horizontalStack(this, {}, 0);
    sidebar_ = new HistorySidebar(browser(), this);
    main_ = new HistoryMainColumnView(browser(), std::move(openHelp), services_.keyboard, services_.mainLoop, this);
    row->addWidget(sidebar_);
    row->addWidget(main_, 1);
    announcer_.setTarget(main_->statusLabel());

    // While the page is shown, Escape only leaves it.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // The shortcut works only while focus is in the page or its child widgets. A message box is a
    // window of its own, so Escape there answers the box instead of closing the page.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(escape, &QShortcut::activated, this, [this] { browser().close(); });

    // Connected only now because `refresh()` uses both `sidebar_` and `main_`. `appear()` comes
    // last, so that the changes it reports reach finished widgets.
    browser().onChange = [this] { refresh(); };
    keyboardObservation_.emplace(services_.keyboard.observe([this](KeyboardPresentation::Field) { refresh(); }));
    browser().appear();
}

// Cuts each path by which a signal or callback could still reach the page or its browser during
// teardown.
ProfileHistoryPage::~ProfileHistoryPage() {
    // The dialogs answer a browser that is about to go.
    if (confirmation_) confirmation_->disconnect(this);
    if (alert_) alert_->disconnect(this);
    browser().onChange = nullptr;
    keyboardObservation_.reset();
}

// Returns a page without a parent, so the caller has to give it one or delete it. The calendar is
// static because the browser keeps only a reference to it.
ProfileHistoryPage* ProfileHistoryPage::forApplication(AppModel& model, const UUID& profileID,
                                                       std::function<void()> onClose, ProfileHistory history,
                                                       Workspace& workspace, KeyboardPresentation& keyboard) {
    // Read once: the locale and time zone of the session.
    static const LocaleHistoryCalendar calendar = LocaleHistoryCalendar::system();
    auto* page = new ProfileHistoryPage(model, profileID, std::move(onClose), std::move(history),
                                        HistoryPageServices{model.controller().scheduler(), calendar, workspace,
                                                            BundleInfo::main().issueTracker, nullptr, keyboard});
    return page;
}

void ProfileHistoryPage::showEvent(QShowEvent* event) {
    // The focus move waits for the next turn of the event loop. The page is the timer's context,
    // so nothing runs if it is destroyed first.
    QWidget::showEvent(event);
    // The list takes the keyboard, so that the arrows move through the versions at once.
    QTimer::singleShot(0, this, [this] {
        const auto& value = browser().focusedVersion();
        if (!value) return;
        if (HistoryRowButton* row = sidebar_->row(*value)) row->setFocus(Qt::OtherFocusReason);
    });
}

// Brings both columns in line with the browser. If the sidebar's refresh triggers a change, the
// nested call only sets `refreshAgain_` and returns; the outer loop finishes `main_`, then runs
// both columns a second time.
void ProfileHistoryPage::refresh() {
    // A change made while the widgets follow the state (a row taking focus)
    // is shown by the call already running, in one more pass.
    if (refreshing_) {
        refreshAgain_ = true;
        return;
    }
    refreshing_ = true;
    do {
        // Cleared before the widgets refresh, not after, or a request made during this pass would
        // be lost.
        refreshAgain_ = false;
        sidebar_->refresh();
        main_->refresh();
    } while (refreshAgain_);
    refreshing_ = false;
    // Dialogs open once the state settled, never inside the browser's own call.
    QTimer::singleShot(0, this, [this] { showDialogs(); });
}

// Matches the open boxes to the browser's state: opens what is wanted and not yet shown, and
// closes a confirmation whose pending restore is gone.
void ProfileHistoryPage::showDialogs() {
    ProfileHistoryBrowser& browser = this->browser();
    if (const auto dialog = browser.restoreDialog(); dialog && !confirmation_) {
        QMessageBox* box = messageBox(this, QMessageBox::Question, dialog->title, dialog->message);
        QPushButton* restore = box->addButton(viewText(HistoryTexts::confirmButton), QMessageBox::AcceptRole);
        box->addButton(viewText(HistoryTexts::cancelButton), QMessageBox::RejectRole);
        box->setDefaultButton(restore);
        // Any ending other than the restore button, Escape included, counts as cancelling. The
        // pointer is cleared first, so that a later pass can open a new box.
        QObject::connect(box, &QMessageBox::finished, this, [this, box, restore] {
            const bool confirmed = box->clickedButton() == restore;
            confirmation_ = nullptr;
            if (confirmed) {
                this->browser().confirmRestore();
            } else {
                this->browser().cancelRestore();
            }
        });
        confirmation_ = box;
        // `open()` returns at once; the answer arrives through `finished`.
        box->open();
    } else if (!browser.pendingRestore() && confirmation_) {
        // Disconnected before closing, because `close()` also ends in `finished`, and the handler
        // would then call `cancelRestore()` for a restore no longer pending.
        confirmation_->disconnect(this);
        confirmation_->close();
        confirmation_ = nullptr;
    }
    // Tested apart from the confirmation, so one pass can close that box and show the failure.
    if (browser.restoreError() && !alert_) {
        QMessageBox* box =
            messageBox(this, QMessageBox::Warning, std::string(HistoryTexts::failureTitle), *browser.restoreError());
        box->setWindowTitle(viewText(HistoryTexts::failureTitle));
        box->addButton(viewText(HistoryTexts::failureButton), QMessageBox::RejectRole);
        QObject::connect(box, &QMessageBox::finished, this, [this] {
            alert_ = nullptr;
            this->browser().dismissRestoreError();
        });
        alert_ = box;
        box->open();
    }
}

} // namespace lorvo
