// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QWidget>

#include <string>

namespace lorvo {

// One symbol image drawn centred in a fixed box, in one colour.
class SymbolView : public QWidget {
public:
    SymbolView(std::string symbol, double size, QColor color, double width = 0, QWidget* parent = nullptr);

    void setSymbol(std::string symbol);
    void setColor(QColor color);
    const std::string& symbol() const { return symbol_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::string symbol_;
    double size_;
    QColor color_;
    double width_;
};

} // namespace lorvo
