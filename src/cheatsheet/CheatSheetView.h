// SPDX-License-Identifier: MIT
#pragma once

#include "cheatsheet/CheatSheetContent.h"
#include "cheatsheet/CheatSheetController.h"
#include "platform/Subscription.h"

#include <QWidget>

class QLabel;

namespace lorvo {

class KeyboardLayoutView;
class TrackpadView;

// The cheat sheet's content: the shown layer's trigger, name and count of
// mapped keys, the keyboard with its legends, its swipes when it has any, and
// what the other keys do, in the legends of `keyboard`. Redrawn from the model
// on every change it announces.
class CheatSheetView : public QWidget {
public:
    CheatSheetView(AppModel& model, KeyboardPresentation& keyboard, CheatSheetRequest request,
                   QWidget* parent = nullptr);

    void refresh();
    const CheatSheetContent& content() const { return content_; }

private:
    class Header;

    AppModel& model_;
    KeyboardPresentation& presentation_;
    CheatSheetRequest request_;
    CheatSheetContent content_;
    Header* header_;
    KeyboardLayoutView* keyboard_;
    TrackpadView* trackpad_;
    QWidget* legend_;
    QLabel* legendDetail_;
    Subscription modelChanges_;
};

// The panels the cheat-sheet controller shows, as frameless overlay windows;
// the model and `keyboard` outlive every panel.
CheatSheetController::PanelFactory cheatSheetPanels(AppModel& model, KeyboardPresentation& keyboard);

} // namespace lorvo
