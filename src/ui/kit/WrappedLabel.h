// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QFont>
#include <QWidget>

#include <string>

namespace lorvo {

// Plain text over as many lines as it needs: broken between words, and a word
// too long for a line (a name of 200 letters) broken inside or, where the
// label is to stay short, cut in its middle with an ellipsis (the whole text
// is then its tooltip), so that no text makes its column wider than the window.
class WrappedLabel : public QWidget {
public:
    enum class LongWords { broken, cut };

    WrappedLabel(const QFont& font, QColor color, QWidget* parent = nullptr, LongWords longWords = LongWords::broken);

    void setText(const std::string& text);
    const std::string& text() const { return text_; }
    // The text as it is laid out at the current width.
    std::string shownText() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The text with each word wider than `width` cut to it, when words are cut.
    QString fitted(double width) const;
    void refreshTooltip();

    std::string text_;
    QFont font_;
    QColor color_;
    LongWords longWords_;
};

} // namespace lorvo
