// SPDX-License-Identifier: MIT
#pragma once

#include "history/HistoryMainColumn.h"
#include "history/ProfileHistoryBrowser.h"

#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;

namespace lorvo {

class HistoryDetailColumn;
class KeyboardPresentation;
class Scheduler;

// The history page's main column: the header with the version's time, its
// subtitle and "Back to editing"; under a divider, one of the three messages
// or the scrolling detail area above the restore bar.
class HistoryMainColumnView final : public QWidget {
public:
    // `openHelp` opens the issue tracker; none when the build names no usable address.
    HistoryMainColumnView(ProfileHistoryBrowser& browser, std::function<void()> openHelp,
                          KeyboardPresentation& keyboard, Scheduler& scheduler, QWidget* parent = nullptr);

    void refresh();

    // The content of the scrolling detail area: the saved version's preview and its card.
    HistoryDetailColumn* detailColumn() const { return detail_; }
    QScrollArea* detailArea() const { return detailArea_; }
    // The restore bar's status line, whose accessible name also carries announcements.
    QLabel* statusLabel() const { return status_; }
    QPushButton* restoreButton() const { return restore_; }
    QPushButton* backButton() const { return back_; }
    QWidget* helpLink() const { return help_; }
    // The message shown, or none while the versions are.
    std::optional<HistoryContent> shownMessage() const { return shownMessage_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* makeMessageView();
    QWidget* makeVersionsView(KeyboardPresentation& keyboard, Scheduler& scheduler);

    ProfileHistoryBrowser& browser_;
    std::function<void()> openHelp_;
    QLabel* title_ = nullptr;
    QLabel* subtitle_ = nullptr;
    QPushButton* back_ = nullptr;
    QStackedWidget* content_ = nullptr;
    QLabel* messageSymbol_ = nullptr;
    QLabel* messageTitle_ = nullptr;
    QLabel* messageText_ = nullptr;
    QWidget* help_ = nullptr;
    QScrollArea* detailArea_ = nullptr;
    HistoryDetailColumn* detail_ = nullptr;
    QLabel* statusSymbol_ = nullptr;
    QLabel* status_ = nullptr;
    QPushButton* restore_ = nullptr;
    std::optional<HistoryContent> shownMessage_;
};

} // namespace lorvo
