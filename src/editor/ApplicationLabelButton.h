// SPDX-License-Identifier: MIT
#pragma once

#include "ui/kit/Palette.h"

#include <QAbstractButton>

#include <string>

namespace lorvo {

// A symbol and a text side by side in the application control style (the
// veil under the pointer, the press that shrinks it): the page's "Add
// mapping" and the strip's "Add app". It keeps its own size; the whole
// rounded rectangle takes the click.
class ApplicationLabelButton final : public QAbstractButton {
public:
    struct Look {
        std::string symbol;
        std::string title;
        double fontSize = 12;
        double spacing = 5;
        double horizontalPadding = 6;
        double verticalPadding = 4;
        double cornerRadius = 12;
        const PaletteColor* ink = &Palette::textSecondary;
    };

    explicit ApplicationLabelButton(Look look, QWidget* parent = nullptr);

    const Look& look() const { return look_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    Look look_;
};

} // namespace lorvo
