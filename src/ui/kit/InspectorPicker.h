// SPDX-License-Identifier: MIT
#pragma once

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QMenu>

namespace lorvo {

// The face of every pop-up choice: the current value's name, cut in its
// middle when it does not fit, and an up-and-down chevron at the trailing
// edge, on a rounded field 32 points high.
class PopupFieldLabel : public QWidget {
public:
    explicit PopupFieldLabel(std::string title, QWidget* parent = nullptr);
    void setTitle(std::string title);
    const std::string& title() const { return title_; }
    // The title as drawn at the current width.
    QString shownTitle() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRectF titleRect() const;
    std::string title_;
};

// One entry of a pop-up choice; `choose` runs when it is picked.
struct PickerOption {
    std::string title;
    bool isChecked = false;
    std::function<void()> choose;
};

struct PickerSection {
    std::optional<std::string> header;
    std::vector<PickerOption> options;
};

// A pop-up choice: a click opens a menu of the sections' entries, the
// current one checked; picking one runs its `choose`. The face shows the
// title its owner gives, the current value's name.
class InspectorPicker : public QAbstractButton {
public:
    explicit InspectorPicker(std::string title, QWidget* parent = nullptr);

    void setTitle(std::string title);
    const std::string& title() const { return face_->title(); }
    void setSections(std::vector<PickerSection> sections);
    // The menu while it is open.
    QMenu* menu() const { return menu_; }
    // Opens the menu below the field without waiting for it to close.
    void openMenu();
    PopupFieldLabel* face() const { return face_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    PopupFieldLabel* face_;
    std::vector<PickerSection> sections_;
    QPointer<QMenu> menu_;
};

} // namespace lorvo
