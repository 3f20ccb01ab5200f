#pragma once

#include <QColor>
#include <QFont>
#include <QWidget>

#include <string>

namespace lorvo {

// Plain text over as many lines as it needs: broken between words, and
// inside a word too long for a line (a name of 200 letters), so that no text
// makes its column wider than the window.
class WrappedLabel : public QWidget {
public:
    WrappedLabel(QFont font, QColor color, QWidget* parent = nullptr);

    void setText(const std::string& text);
    const std::string& text() const { return text_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::string text_;
    QFont font_;
    QColor color_;
};

} // namespace lorvo
