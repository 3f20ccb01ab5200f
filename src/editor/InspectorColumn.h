// SPDX-License-Identifier: MIT
#pragma once

#include "editor/InspectorColumnState.h"
#include "platform/Subscription.h"
#include "ui/kit/KeyboardPresentation.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <string>

class QScrollArea;
class QVBoxLayout;

namespace lorvo {

class AppModel;
class InspectorDestructiveButton;

// The editor's right-hand column: a header naming the selection, the
// inspector that fits it in a scrolling body, and at the foot the one
// destructive button when there is something to remove. A new identity (key,
// swipe, application or layer) gets a fresh inspector; otherwise the shown
// one redraws in place. Redraws are gathered into one per turn of the loop.
class InspectorColumn : public QWidget {
public:
    static constexpr int width = 320;

    InspectorColumn(AppModel& model, KeyboardPresentation& keyboard, QWidget* parent = nullptr);
    ~InspectorColumn() override;

    void refresh();
    const std::string& identity() const { return identity_; }
    QWidget* inspector() const { return inspector_; }
    QWidget* header() const { return header_; }
    InspectorDestructiveButton* destructiveButton() const { return destructive_; }
    QScrollArea* body() const { return scroll_; }

protected:
    // Clicks on the column's empty space stay here: behind it the page would
    // take them as a click beside the keyboard and clear the selection.
    void mousePressEvent(QMouseEvent* event) override;

private:
    void scheduleRefresh();
    void showHeader(const InspectorColumnState::Header& header);
    void showDestructive(const std::optional<InspectorColumnState::Destructive>& destructive);
    QWidget* makeInspector(InspectorColumnState::Kind kind);

    AppModel& model_;
    KeyboardPresentation& keyboard_;
    Subscription modelChanges_;
    KeyboardPresentation::Observation keyboardChanges_;
    bool refreshPending_ = false;

    QWidget* header_ = nullptr;
    QVBoxLayout* headerLayout_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QVBoxLayout* bodyLayout_ = nullptr;
    QWidget* foot_ = nullptr;
    QVBoxLayout* footLayout_ = nullptr;

    std::string identity_;
    QWidget* inspector_ = nullptr;
    std::function<void()> refreshInspector_;
    std::optional<InspectorColumnState::Header> shownHeader_;
    std::optional<InspectorColumnState::Destructive> shownDestructive_;
    bool destructiveShown_ = false;
    InspectorDestructiveButton* destructive_ = nullptr;
};

} // namespace lorvo
