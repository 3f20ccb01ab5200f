// SPDX-License-Identifier: MIT
#pragma once

#include "editor/KeyChooserState.h"
#include "ui/kit/KeyboardPresentation.h"

#include <QAbstractButton>
#include <QFrame>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>

class QLabel;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;

namespace lorvo {

class PopupFieldLabel;

// One key of the chooser's grid: its live legend on a rounded cell, filled
// while it is the chosen key; its display name is its tooltip.
class KeyChooserCell : public QAbstractButton {
public:
    KeyChooserCell(std::string key, const std::string& label, bool isSelected, QWidget* parent = nullptr);
    const std::string& key() const { return key_; }
    bool isSelected() const { return selected_; }
    // The legend as drawn: shrunk to 0.6 of its size before it is cut.
    QFont shownFont() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::string key_;
    bool selected_;
};

// The searchable grid of the key catalogue: a search field, then the keys
// of every group that matches, or a line saying that none does. A click on
// a key hands its name to `onChoose`; the chooser itself changes nothing else.
class KeyChooser : public QWidget {
public:
    // `height`: the groups scroll inside exactly that height; none: they take what they need.
    KeyChooser(KeyboardPresentation& keyboard, int columns, std::optional<int> height, bool isSource,
               QWidget* parent = nullptr);

    void setSelection(std::string selection);
    const std::string& selection() const { return selection_; }
    std::function<void(const std::string& key)> onChoose;

    QLineEdit* searchField() const { return search_; }
    QLabel* noMatchLabel() const { return noMatch_; }
    QScrollArea* scrollArea() const { return scroll_; }

protected:
    // Escape empties a search first; with no search it is left to the window (Deselect).
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuild();

    KeyboardPresentation& keyboard_;
    KeyChooserState state_;
    int columns_;
    std::string selection_;
    QLineEdit* search_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* groups_ = nullptr;
    QVBoxLayout* groupsLayout_ = nullptr;
    QLabel* noMatch_ = nullptr;
    KeyboardPresentation::Observation keyboardChanges_;
};

// A key chooser in a popover below a field: 300 points wide with 10 of
// padding, eight columns in a 170-point scrolling list. It closes when the
// user clicks outside it.
class KeyChooserPopover : public QFrame {
public:
    // `isSource`: the modifier and trigger keys are offered too (the key to edit).
    KeyChooserPopover(KeyboardPresentation& keyboard, QWidget* anchor, bool isSource = false);
    KeyChooser* chooser() const { return chooser_; }
    // Shows it below the anchor.
    void present();

private:
    QWidget* anchor_;
    KeyChooser* chooser_;
};

// A small pop-up field naming one key by its display name; a click opens a
// key chooser whose choices are written at once, the popover staying open.
class CompactKeyField : public QAbstractButton {
public:
    explicit CompactKeyField(KeyboardPresentation& keyboard, QWidget* parent = nullptr);

    void setSelection(std::string key);
    const std::string& selection() const { return selection_; }
    std::function<void(const std::string& key)> onChoose;
    bool isPresented() const { return popover_ != nullptr && popover_->isVisible(); }
    KeyChooserPopover* popover() const { return popover_; }
    PopupFieldLabel* face() const { return face_; }
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void present();

    KeyboardPresentation& keyboard_;
    std::string selection_;
    PopupFieldLabel* face_;
    QPointer<KeyChooserPopover> popover_;
};

} // namespace lorvo
