// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>

#include <initializer_list>
#include <string>

class QLabel;

namespace lorvo {

class InspectorCard;

// The settings pages' rows: the title over its detail on the leading side,
// the control at its ideal size on the trailing side.
class SettingsPreferenceRow : public QWidget {
public:
    static constexpr int horizontalPadding = 16;
    static constexpr int verticalPadding = 14;
    static constexpr int minimumHeight = 60;

    SettingsPreferenceRow(const std::string& title, const std::string& detail, QWidget* control,
                          QWidget* parent = nullptr);
    void setDetail(const std::string& detail);
    // Puts another control in the trailing place (the old one is deleted).
    void setControl(QWidget* control);
    QLabel* titleLabel() const { return title_; }
    QLabel* detailLabel() const { return detail_; }
    QWidget* control() const { return control_; }

private:
    QLabel* title_;
    QLabel* detail_;
    QWidget* control_;
};

// Adds `rows` to `card` with the settings' divider, inset 16 on both sides, between each two.
void addSettingsRows(InspectorCard& card, std::initializer_list<QWidget*> rows);

} // namespace lorvo
