#pragma once

#include "ui/kit/Palette.h"

#include <QPushButton>
#include <QWidget>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class QLabel;
class QMenu;
class QVBoxLayout;

namespace lorvo {

// The settings pages' forms: a card of rows under a caption with an optional
// footer, the row with a title, a detail and a trailing control, the status
// row, and the pop-up field of a choice among named values.

// A caption in 11-point semibold, the rounded card holding the rows, and an
// optional footer that wraps onto as many lines as it needs.
class SettingsCard : public QWidget {
public:
    static constexpr double cornerRadius = 20;
    static constexpr int spacing = 6;
    static constexpr int textInset = 12;

    explicit SettingsCard(const std::string& title, QWidget* parent = nullptr);

    // Adds a row, with a divider above it unless it is the first.
    void addRow(QWidget* row);
    void setFooter(const std::string& footer);
    QLabel* footer() const { return footer_; }
    QWidget* body() const { return body_; }

private:
    QWidget* body_;
    QVBoxLayout* rows_;
    QLabel* footer_ = nullptr;
};

// The title over its detail on the leading side, the control at its ideal size on the trailing side.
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

// A text in its ink, cut at its end, and an action at its natural size.
class SettingsStatusRow : public QWidget {
public:
    static constexpr int horizontalPadding = 12;
    static constexpr int minimumHeight = 48;

    SettingsStatusRow(QWidget* action, QWidget* parent = nullptr);
    void setText(const std::string& text, const QColor& ink);
    QLabel* label() const { return label_; }
    const QString& text() const { return text_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void elide();
    QLabel* label_;
    QString text_;
};

// The pop-up field whose face shows the current value's name, with the
// up-and-down chevron at its trailing edge; its menu checks the current entry.
class PopupField : public QPushButton {
    Q_OBJECT
public:
    static constexpr int height = 32;

    explicit PopupField(int width, QWidget* parent = nullptr);
    // The face's text and the entries, the one at `current` checked.
    void setChoices(const std::string& title, const std::vector<std::string>& entries, int current);
    const std::string& title() const { return title_; }
    QMenu* menu() const { return menu_; }

signals:
    void chosen(int index);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::string title_;
    QMenu* menu_;
};

// Sets a label's text colour.
void setLabelInk(QLabel& label, const QColor& ink);
// Plain text from UTF-8.
QString settingsText(std::string_view text);

} // namespace lorvo
