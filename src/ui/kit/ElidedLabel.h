// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QFont>
#include <QWidget>

#include <string>

namespace lorvo {

// One line of plain text, cut at its end with an ellipsis when it does not
// fit; the whole text is then its tooltip. User text never reads as markup here.
class ElidedLabel : public QWidget {
public:
    ElidedLabel(const QFont& font, QColor color, QWidget* parent = nullptr);

    void setText(const std::string& text);
    const std::string& text() const { return text_; }
    void setColor(QColor color);
    // Whether the text is cut at the current width.
    bool isElided() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refreshTooltip();

    std::string text_;
    QFont font_;
    QColor color_;
};

} // namespace lorvo
