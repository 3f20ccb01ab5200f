// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>

namespace lorvo {

// The panel look of the editor's sidebar and inspector: the content clipped
// to a rounded rectangle of radius 8 with a 0.5-point hairline edge at 60 %
// opacity drawn inside it, over the content.
class WindowPanel : public QWidget {
public:
    static constexpr double cornerRadius = 8;
    static constexpr double borderWidth = 0.5;
    static constexpr double borderOpacity = 0.6;

    explicit WindowPanel(QWidget* content, QWidget* parent = nullptr);
    QWidget* content() const { return content_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* content_;
    QWidget* border_;
};

} // namespace lorvo
