// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>

namespace lorvo {

// A padded panel with a rounded, lightly shaded background; the drawn
// keyboard places its whole board on one. An elevated deck casts a soft
// shadow below it onto its parent.
class Deck : public QWidget {
public:
    Deck(QWidget* content, double padding, double cornerRadius, bool isElevated, QWidget* parent = nullptr);

    QWidget* content() const { return content_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* content_;
    double cornerRadius_;
};

} // namespace lorvo
