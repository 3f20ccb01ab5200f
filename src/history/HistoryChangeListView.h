// SPDX-License-Identifier: MIT
#pragma once

#include "history/HistoryVersionCard.h"
#include "history/ProfileHistoryBrowser.h"

#include <QWidget>

#include <optional>
#include <vector>

namespace lorvo {

// The change list of the version card as one painted widget: each row is
// laid out from its kind, and its texts are made and drawn only once it lies
// in the visible part, so a version with hundreds of changes costs the rows
// on screen. A row that inspects a key reacts to clicks; every cut text shows
// its whole in a tooltip.
class HistoryChangeListView final : public QWidget {
public:
    explicit HistoryChangeListView(ProfileHistoryBrowser& browser, QWidget* parent = nullptr);

    // Shows the selected version's changes as the browser has them now.
    void refresh();
    std::size_t rowCount() const { return kinds_.size(); }
    // A row as the card shows it, made when first asked for after a refresh.
    const HistoryChangeRow& row(std::size_t index) const;
    // How many rows have been made since the last refresh.
    std::size_t rowsMade() const { return rowsMade_; }
    // A row's rectangle in the view.
    QRectF rowRect(std::size_t index) const;
    std::optional<std::size_t> rowAt(QPointF point) const;
    // How many rows the last paint drew.
    std::size_t rowsPainted() const { return rowsPainted_; }
    // What a row says to accessibility: its headline and detail (a key row's summary).
    QString accessibleText(std::size_t index) const;
    // A button row's action, as a click runs it.
    void activate(std::size_t index);
    // The button row with keyboard focus while the list has it: the arrows
    // move it, Space and Return choose it.
    std::optional<std::size_t> focusedRow() const { return focused_; }

    bool hasHeightForWidth() const override { return false; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    std::optional<std::size_t> nextButton(std::optional<std::size_t> from, bool forward) const;
    void focusRow(std::optional<std::size_t> index);
    // The text drawn at a point of a row, with the rectangle it was given.
    struct TextSpot {
        QRectF rect;
        std::string text;
        QFont font;
    };
    std::vector<TextSpot> textSpots(std::size_t index) const;
    double rowHeight(HistoryChangeKind kind) const;
    void paintRow(QPainter& painter, std::size_t index);

    ProfileHistoryBrowser& browser_;
    std::vector<HistoryChangeKind> kinds_;
    mutable std::vector<std::optional<HistoryChangeRow>> rows_;
    mutable std::size_t rowsMade_ = 0;
    std::vector<double> tops_; // each row's top, then the list's height
    std::optional<std::size_t> pressed_;
    std::optional<std::size_t> focused_;
    std::size_t rowsPainted_ = 0;
};

} // namespace lorvo
