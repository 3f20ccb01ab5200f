// SPDX-License-Identifier: MIT
#pragma once

#include "ui/kit/HoverTracker.h"
#include "ui/kit/InspectorBlockLooks.h"

#include <QAbstractButton>
#include <QPointer>

#include <functional>
#include <optional>
#include <string>

#include <QMessageBox>

namespace lorvo {

// The full-width button at the foot of the inspector. Without a question it
// runs its action on a press; with one it asks first, offering its own
// title as the destructive answer and "Cancel".
class InspectorDestructiveButton : public QAbstractButton {
public:
    InspectorDestructiveButton(std::string title, std::optional<std::string> confirm, std::function<void()> action,
                               QWidget* parent = nullptr);

    DestructiveButtonLook look() const { return destructiveButtonLook(hover_->hovering()); }
    bool isConfirming() const { return confirmation_ != nullptr; }
    // The open question, while there is one.
    QMessageBox* confirmation() const { return confirmation_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void press();

    std::string title_;
    std::optional<std::string> confirm_;
    std::function<void()> action_;
    HoverTracker* hover_;
    QPointer<QMessageBox> confirmation_;
};

} // namespace lorvo
