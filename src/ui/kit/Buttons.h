// SPDX-License-Identifier: MIT
#pragma once

#include "ui/kit/ControlLooks.h"

#include "ui/kit/HoverTracker.h"
#include <QAbstractButton>
#include <QProxyStyle>
#include <QPushButton>

#include <string>

class QPushButton;

namespace lorvo {

// The filled button for the main action of a card or sheet. Only hover changes
// its look (the fill brightens); pressing and disabling do not. `clicked` is its action.
class PrimaryButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit PrimaryButton(const std::string& title, QWidget* parent = nullptr);

    PrimaryButtonLook look() const { return primaryButtonLook(hover_->hovering()); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    HoverTracker* hover_;
};

// The bordered button for secondary actions, in the body font: the kit's
// plain capsule, which stands in for the desktop's bordered button.
class QuietButton : public QPushButton {
    Q_OBJECT
public:
    explicit QuietButton(const std::string& title, QWidget* parent = nullptr);
};

// The capsule look any push button can take, prominent (filled) or plain:
// the label font, a height of 32, fading when disabled and shrinking a little
// while pressed (at once under Reduce Motion).
class RoundedActionStyle : public QProxyStyle {
    Q_OBJECT
public:
    // Gives `button` the style; the two styles are shared by every button and
    // live as long as the application.
    static void apply(QPushButton& button, bool prominent);
    static RoundedActionStyle& shared(bool prominent);

    bool isProminent() const { return prominent_; }
    RoundedActionLook look(const QWidget* button, bool pressed) const;
    // How far `button` is shrunk towards its pressed scale now, from 0 to 1.
    static double pressAmount(const QWidget* button);

    void polish(QWidget* widget) override;
    void unpolish(QWidget* widget) override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override;

private:
    explicit RoundedActionStyle(bool prominent);
    bool prominent_;
};

} // namespace lorvo
