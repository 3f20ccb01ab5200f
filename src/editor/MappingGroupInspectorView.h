// SPDX-License-Identifier: MIT
#pragma once

#include "editing/MappingGroupInspector.h"

#include <QWidget>

class QPushButton;
class QVBoxLayout;

namespace lorvo {

class InspectorCard;
class KeyboardPresentation;

// The inspector of several selected keys: one row per key with its keycap
// and mapping, the copy and paste buttons, and how to change the selection.
class MappingGroupInspectorView : public QWidget {
public:
    MappingGroupInspectorView(AppModel& model, KeyboardPresentation& keyboard, QWidget* parent = nullptr);

    void refresh();
    QPushButton* copyButton() const { return copy_; }
    QPushButton* pasteButton() const { return paste_; }
    QPushButton* pasteToOriginalKeysButton() const { return pasteToOriginal_; }

private:
    MappingGroupInspector inspector_;
    InspectorCard* card_;
    QVBoxLayout* rows_;
    QPushButton* copy_;
    QPushButton* paste_;
    QPushButton* pasteToOriginal_;
};

} // namespace lorvo
