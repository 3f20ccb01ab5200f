// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QWidget>

#include <string>

class QLabel;

namespace lorvo {

class ElidedLabel;

// The thin line under a row that is not its card's last: indented from the
// leading edge, full width otherwise.
class InspectorDivider : public QWidget {
public:
    explicit InspectorDivider(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A label on one line (cut at its end) and a control in a 148-point frame at
// the trailing edge; the control takes the label as its accessible name.
class InspectorRow : public QWidget {
public:
    InspectorRow(const std::string& label, bool divider, QWidget* control, QWidget* parent = nullptr);
    ElidedLabel* label() const { return label_; }
    QWidget* control() const { return control_; }
    bool hasDivider() const { return divider_ != nullptr; }

private:
    ElidedLabel* label_;
    QWidget* control_;
    InspectorDivider* divider_ = nullptr;
};

// A line of text in a colour of its own, cut at its end, with a view at its natural size after it.
class InspectorStatusRow : public QWidget {
public:
    InspectorStatusRow(const std::string& text, QColor ink, bool divider, QWidget* action, QWidget* parent = nullptr);
    ElidedLabel* text() const { return text_; }

private:
    ElidedLabel* text_;
};

// A wrapping label above content that takes the card's width.
class InspectorWideRow : public QWidget {
public:
    InspectorWideRow(const std::string& label, bool divider, QWidget* content, QWidget* parent = nullptr);
    QLabel* label() const { return label_; }
    bool hasDivider() const { return divider_ != nullptr; }

private:
    QLabel* label_;
    InspectorDivider* divider_ = nullptr;
};

} // namespace lorvo
