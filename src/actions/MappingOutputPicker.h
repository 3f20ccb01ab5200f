// SPDX-License-Identifier: MIT
#pragma once

#include "actions/MappingOutput.h"

#include <QAbstractButton>
#include <QWidget>

#include <array>
#include <functional>

namespace lorvo {

// One button of the output picker: the kind's symbol over its title, on the
// selected fill while it is the selection. Checked while selected, so that
// assistive technology reports it; a click never checks it by itself.
class MappingOutputPickerButton final : public QAbstractButton {
public:
    static constexpr double buttonHeight = 52;
    static constexpr double cornerRadius = 12;
    static constexpr double symbolSize = 15;
    static constexpr double spacing = 5;

    explicit MappingOutputPickerButton(MappingOutput output, QWidget* parent = nullptr);

    MappingOutput output() const { return output_; }
    void setSelected(bool selected);
    bool isSelected() const { return isChecked(); }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void nextCheckState() override {}
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    MappingOutput output_;
    // Focus that came from the keyboard shows a ring; a window's first focus does not.
    bool keyboardFocus_ = false;
};

// The row of four buttons at the top of the mapping inspector. It holds no
// state of its own: a click writes its kind through `onSelect` (also when it
// is the selected one), and the host shows the selection with `setSelection`.
class MappingOutputPicker final : public QWidget {
public:
    static constexpr double padding = 4;
    static constexpr double spacing = 4;
    static constexpr double cornerRadius = 16;

    explicit MappingOutputPicker(QWidget* parent = nullptr);

    void setSelection(MappingOutput selection);
    MappingOutput selection() const { return selection_; }
    MappingOutputPickerButton* button(MappingOutput output) const;

    std::function<void(MappingOutput)> onSelect;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    MappingOutput selection_ = MappingOutput::key;
    std::array<MappingOutputPickerButton*, 4> buttons_{};
};

} // namespace lorvo
