// SPDX-License-Identifier: MIT
#pragma once

#include "history/HistoryVersionList.h"
#include "history/ProfileHistoryBrowser.h"

#include <QAbstractButton>

#include <functional>

namespace lorvo {

// One row of the version list: its symbol, title and subtitle on a rounded
// background while selected, with a focus ring while it has the list's
// focus. The subtitle wraps, so the row's height follows its width.
class HistoryRowButton final : public QAbstractButton {
public:
    explicit HistoryRowButton(QWidget* parent = nullptr);

    void setRow(const HistoryRow& row);
    const HistoryRow& row() const { return row_; }

    // Up and down arrows, handled here so that the scroll area around the
    // rows does not take them for scrolling.
    std::function<void(ProfileHistoryBrowser::MoveDirection)> onMove;
    // The row received keyboard focus.
    std::function<void()> onFocus;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    struct Geometry {
        QRectF symbol;
        QRectF title;
        QRectF subtitle;
        double height = 0;
    };
    Geometry geometry(double width) const;

    HistoryRow row_;
};

} // namespace lorvo
