// SPDX-License-Identifier: MIT
#pragma once

#include "history/HistoryPreview.h"
#include "history/HistoryVersionCard.h"
#include "history/ProfileHistoryBrowser.h"
#include "ui/kit/KeyboardPresentation.h"

#include <QSizeF>
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace lorvo {

class HistoryChangeListView;
class HistoryPickersRow;
class KeyboardLayoutView;
class Scheduler;
class TrackpadView;

// The scrolled detail column of the history page: the pickers, the saved
// version's read-only keyboard with its changed keys, its trackpad, the key
// line and the version card with the change list. A click on its empty
// background clears the selected key.
class HistoryDetailColumn final : public QWidget {
public:
    // `scheduler` times the trackpad's swipe preview.
    HistoryDetailColumn(ProfileHistoryBrowser& browser, KeyboardPresentation& keyboard, Scheduler& scheduler,
                        QWidget* parent = nullptr);

    // The size of the detail area around the column, which sets the keyboard's width.
    void setAreaSize(QSizeF size);
    QSizeF areaSize() const { return areaSize_; }
    void refresh();

    HistoryPickersRow* pickers() const { return pickers_; }
    KeyboardLayoutView* keyboardView() const { return keyboard_; }
    TrackpadView* trackpad() const { return trackpad_; }
    QWidget* keyLine() const { return keyLine_; }
    QLabel* keyLineName() const { return keyName_; }
    QLabel* keyLineMapping() const { return keyMapping_; }
    QLabel* keyLineSource() const { return keySource_; }
    QWidget* card() const { return card_; }
    QLabel* cardTitle() const { return cardTitle_; }
    QLabel* cardBadge() const { return cardBadge_; }
    QLabel* cardBody() const { return cardBody_; }
    HistoryChangeListView* changeList() const { return changeList_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* makeKeyLine();
    QWidget* makeCard();
    void refreshKeyLine();
    void refreshCard();
    void placeColumn();

    ProfileHistoryBrowser& browser_;
    KeyboardPresentation& keyboardPresentation_;
    QSizeF areaSize_{1000, 600};
    QVBoxLayout* column_ = nullptr;
    HistoryPickersRow* pickers_ = nullptr;
    KeyboardLayoutView* keyboard_ = nullptr;
    TrackpadView* trackpad_ = nullptr;
    QWidget* keyLine_ = nullptr;
    QLabel* keyPrompt_ = nullptr;
    QWidget* changedLegend_ = nullptr;
    QLabel* keyName_ = nullptr;
    QLabel* keyArrow_ = nullptr;
    QLabel* keyMapping_ = nullptr;
    QLabel* keySource_ = nullptr;
    QWidget* card_ = nullptr;
    QLabel* cardTitle_ = nullptr;
    QLabel* cardBadge_ = nullptr;
    QWidget* cardNotice_ = nullptr;
    QLabel* cardNoticeSymbol_ = nullptr;
    QLabel* cardBody_ = nullptr;
    HistoryChangeListView* changeList_ = nullptr;
};

} // namespace lorvo
