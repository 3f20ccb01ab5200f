// SPDX-License-Identifier: MIT
#pragma once

#include "editor/MappingListState.h"

#include <QAbstractButton>
#include <QWidget>

#include <functional>
#include <vector>

class QLabel;

namespace lorvo {

class AppModel;
class ApplicationLabelButton;
class CardFrame;
class ElidedLabel;
class MappingRowView;
class SymbolView;

// A key's entry in the list: its mapping as a row, on the selection fill
// while the key is selected; a click selects the key by the model's rule, a
// secondary click opens the key's menu.
class MappingKeyEntry final : public QAbstractButton {
public:
    MappingKeyEntry(AppModel& model, QWidget* parent = nullptr);
    void setEntry(const MappingListState::KeyEntry& entry);
    const MappingListState::KeyEntry& entry() const { return entry_; }
    MappingRowView* row() const { return row_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void nextCheckState() override {}

private:
    AppModel& model_;
    MappingListState::KeyEntry entry_;
    MappingRowView* row_ = nullptr;
};

// A swipe's entry: its arrow, what it does and "Swipe up"; a click selects the swipe.
class MappingGestureEntry final : public QAbstractButton {
public:
    MappingGestureEntry(AppModel& model, QWidget* parent = nullptr);
    void setEntry(const MappingListState::GestureEntry& entry);
    const MappingListState::GestureEntry& entry() const { return entry_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void nextCheckState() override {}

private:
    AppModel& model_;
    MappingListState::GestureEntry entry_;
    SymbolView* symbol_ = nullptr;
    ElidedLabel* title_ = nullptr;
    QLabel* subtitle_ = nullptr;
};

// The entries in the adaptive grid, each row as tall as the tallest entry.
class MappingGridView final : public QWidget {
public:
    MappingGridView(AppModel& model, QWidget* parent = nullptr);
    void setEntries(const MappingListState& state);
    const std::vector<MappingKeyEntry*>& keyEntries() const { return keys_; }
    const std::vector<MappingGestureEntry*>& gestureEntries() const { return gestures_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();
    std::vector<QWidget*> items() const;
    std::vector<double> heights() const;

    AppModel& model_;
    std::vector<MappingKeyEntry*> keys_;
    std::vector<MappingGestureEntry*> gestures_;
};

// The list of the mappings and swipes defined in what is being edited: a
// header with the title, the count and "Add mapping", then the entries in a
// card, or a line saying there are none.
class MappingListView final : public QWidget {
public:
    MappingListView(AppModel& model, QWidget* parent = nullptr);

    void setState(const MappingListState& state);
    // "Add mapping": the owner opens its key chooser below `anchor`.
    std::function<void(QWidget* anchor)> onAddMapping;

    QLabel* title() const { return title_; }
    QLabel* count() const { return count_; }
    ApplicationLabelButton* addButton() const { return add_; }
    QLabel* emptyText() const { return empty_; }
    MappingGridView* grid() const { return grid_; }

private:
    AppModel& model_;
    QLabel* title_ = nullptr;
    QLabel* count_ = nullptr;
    ApplicationLabelButton* add_ = nullptr;
    CardFrame* card_ = nullptr;
    QLabel* empty_ = nullptr;
    MappingGridView* grid_ = nullptr;
};

} // namespace lorvo
