// SPDX-License-Identifier: MIT
#pragma once

#include "ui/kit/ControlLooks.h"

#include "ui/kit/HoverTracker.h"
#include <QAbstractButton>
#include <QSlider>
#include <QWidget>

#include <optional>
#include <string>

namespace lorvo {

class ControlTransition;

// A small switch tinted prominent, its label hidden and given to assistive
// technology. `isOn` is the checked state: `toggled` writes it back.
class AppSwitch : public QAbstractButton {
    Q_OBJECT
public:
    explicit AppSwitch(const std::string& label, QWidget* parent = nullptr);

    bool isOn() const { return isChecked(); }
    void setOn(bool on) { setChecked(on); }
    SwitchLook look() const { return appSwitchLook(isChecked(), isEnabled()); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void checkStateSet() override;
    void nextCheckState() override;

private:
    void moveKnob();

    ControlTransition* knob_;
};

// A small slider over a closed range of doubles in steps, tinted prominent,
// its label hidden and given to assistive technology.
class AppSlider : public QSlider {
    Q_OBJECT
public:
    AppSlider(const std::string& label, double lower, double upper, double step, QWidget* parent = nullptr);

    double doubleValue() const { return steps_.value(value()); }
    // Takes the nearest step; values outside the range go to its ends.
    void setDoubleValue(double value);
    const SliderSteps& steps() const { return steps_; }
    QSize sizeHint() const override;

signals:
    void doubleValueChanged(double value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SliderSteps steps_;
};

// A row of the editor's sidebar: an optional leading view, the title cut at
// its end on one line, a flexible space and an optional trailing view, over a
// rounded fill. The row is one button: `clicked` is its action, which never
// runs while it is disabled. The title is also the row's help text.
class SidebarRow : public QAbstractButton {
    Q_OBJECT
public:
    SidebarRow(std::string title, QWidget* leading = nullptr, QWidget* trailing = nullptr, QWidget* parent = nullptr);

    void setTitle(const std::string& title);
    const std::string& title() const { return title_; }
    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    void setMuted(bool muted);
    void setDestructive(bool destructive);
    void setRowHeight(double height);
    void setCornerRadius(double radius);

    SidebarRowState state() const;
    SidebarRowLook look() const { return sidebarRowLook(state()); }
    QWidget* leading() const { return leading_; }
    QWidget* trailing() const { return trailing_; }
    // Where the title is drawn, in the row's coordinates.
    QRectF titleRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void refresh();
    RowSlots parts() const;

    std::string title_;
    QWidget* leading_;
    QWidget* trailing_;
    bool selected_ = false;
    bool muted_ = false;
    bool destructive_ = false;
    HoverTracker* hover_;
    double height_ = SidebarRowLook::standardHeight;
    double cornerRadius_ = SidebarRowLook::standardCornerRadius;
};

// The sidebar's row that adds something: muted, with a plus before its
// title. While disabled it shows `reason` as its tooltip and hint.
class SidebarAddRow : public SidebarRow {
    Q_OBJECT
public:
    explicit SidebarAddRow(const std::string& title, std::optional<std::string> reason = std::nullopt,
                           QWidget* parent = nullptr);

    void setReason(std::optional<std::string> reason);
    SidebarAddRowHelp help() const { return sidebarAddRowHelp(isEnabled(), reason_); }

protected:
    void changeEvent(QEvent* event) override;

private:
    void refreshHelp();
    std::optional<std::string> reason_;
};

// A full-width row at the foot of a list: an optional leading view and the
// title, brightening and filling while the pointer is over it. `clicked` is its action.
class FooterRow : public QAbstractButton {
    Q_OBJECT
public:
    FooterRow(std::string title, double height, QWidget* leading = nullptr, QWidget* parent = nullptr);

    FooterRowLook look() const { return footerRowLook(hover_->hovering()); }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    RowSlots parts() const;
    void refresh();

    std::string title_;
    double height_;
    QWidget* leading_;
    HoverTracker* hover_;
};

// A list section's title with an optional detail at the trailing edge.
class SectionHeader : public QWidget {
public:
    static constexpr double spacing = 6;
    static constexpr double horizontalMargin = 10;

    explicit SectionHeader(std::string title, std::optional<std::string> detail = std::nullopt,
                           QWidget* parent = nullptr);
    void setDetail(std::optional<std::string> detail);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::string title_;
    std::optional<std::string> detail_;
};

// The application's mark, `size` points square; the application's icon when
// the mark is missing. Decoration only: hidden from assistive technology.
class AppMark : public QWidget {
public:
    explicit AppMark(double size, QWidget* parent = nullptr);
    // Whether the mark itself is drawn (not the application icon standing in).
    static bool hasMark();
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double size_;
};

// A chip that shows one state of a cycle: a symbol and an optional detail.
// It does not change itself: its user changes state on `clicked` and sets the
// new one. Only a change of `isOn` animates.
class CycleChip : public QAbstractButton {
    Q_OBJECT
public:
    CycleChip(const std::string& symbol, std::optional<std::string> detail, bool isOn, QWidget* parent = nullptr);

    void setState(const std::string& symbol, std::optional<std::string> detail, bool isOn);
    bool isOn() const { return on_; }
    CycleChipLook look() const { return cycleChipLook(on_, hover_->hovering()); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::string symbol_;
    std::optional<std::string> detail_;
    bool on_;
    HoverTracker* hover_;
    ControlTransition* onAmount_;
};

} // namespace lorvo
